/*
 * Holds the tick panes' texts in one constant table and hands it out as a span. Each row pairs an
 * id with its English, traditional Chinese and simplified Chinese text, in that order.
 */
#include "tick_pane_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

// The format rows must keep the same conversions in the same order in every language: the
// histogram trade rows take two integers for the time, then two strings.
constexpr platform::StringEntry kStrings[] = {
    {kHistogramTitle, "PVH", "價量分佈", "价量分布"},
    {kHistogramTrade, " %02d:%02d Price:%s Vol:%s", " %02d:%02d 價:%s 量:%s", " %02d:%02d 价:%s 量:%s"},
    {kHistogramTradeBid, " %02d:%02d Price:%s Vol:%s Bid", " %02d:%02d 價:%s 量:%s 內盤",
     " %02d:%02d 价:%s 量:%s 内盘"},
    {kHistogramTradeAsk, " %02d:%02d Price:%s Vol:%s Ask", " %02d:%02d 價:%s 量:%s 外盤",
     " %02d:%02d 价:%s 量:%s 外盘"},
    {kTimeSaleTicks, "(T&S:1)", "(明細:1)", "(明细:1)"},
    {kTimeSaleMinutes, "(T&S:2)", "(明細:2)", "(明细:2)"},
    {kTickChartTicks, "Tick Chart:1", "分時圖:1", "分时图:1"},
    {kTickChartMinutes, "Tick Chart:2", "分時圖:2", "分时图:2"},
    {kTickChartValues, "Price:%s Volume:%s", "價:%s 單量:%s", "价:%s 单量:%s"},
    {kTickChartValuesBid, "Price:%s Volume:%s Bid", "價:%s 單量:%s 內盤", "价:%s 单量:%s 内盘"},
    {kTickChartValuesAsk, "Price:%s Volume:%s Ask", "價:%s 單量:%s 外盤", "价:%s 单量:%s 外盘"},
    {kTickChartMinuteValues, "Price:%s Volume:%s", "價:%s 成交量:%s", "价:%s 成交量:%s"},
    {kTickChartMenuShowVolume, "Show Volume", "顯示成交量", "显示成交量"},
};

}  // namespace

// The table has static storage, so the span stays valid after the return.
std::span<const platform::StringEntry> TickPaneStrings() { return kStrings; }

}  // namespace qelres
