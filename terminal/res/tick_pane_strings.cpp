#include "tick_pane_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

constexpr platform::StringEntry kStrings[] = {
    {kHistogramTitle, "PVH", "價量分佈", "价量分布"},
    {kHistogramTrade, " %02d:%02d Price:%s Vol:%s", " %02d:%02d 價:%s 量:%s", " %02d:%02d 价:%s 量:%s"},
    {kHistogramTradeBid, " %02d:%02d Price:%s Vol:%s Bid", " %02d:%02d 價:%s 量:%s 內盤",
     " %02d:%02d 价:%s 量:%s 内盘"},
    {kHistogramTradeAsk, " %02d:%02d Price:%s Vol:%s Ask", " %02d:%02d 價:%s 量:%s 外盤",
     " %02d:%02d 价:%s 量:%s 外盘"},
    {kTimeSaleTicks, "(T&S:1)", "(明細:1)", "(明细:1)"},
    {kTimeSaleMinutes, "(T&S:2)", "(明細:2)", "(明细:2)"},
};

}  // namespace

std::span<const platform::StringEntry> TickPaneStrings() { return kStrings; }

}  // namespace qelres
