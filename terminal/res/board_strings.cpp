/*
 * Holds the price board view's texts in English, Traditional and Simplified Chinese, keyed by the
 * ids of qelres/board_strings.h.
 */
#include "board_strings.h"

#include "qelres/board_strings.h"

namespace qelres {
namespace {

// The Chinese labels keep the English access letter in brackets, as &Left becomes 左(&L), so one
// key works in all three languages.
constexpr platform::StringEntry kBoardStrings[] = {
    {kBoardPrintFooter, "Qel real-time quote service", "Qel 即時報價服務", "Qel 实时报价服务"},
    {kSelectAreaCaption, "Select substitutive Browsing Area", "選擇替代瀏覽區", "选择替代浏览区"},
    {kSelectAreaGroup, "Substitutive Browsing Area", "替代瀏覽區", "替代浏览区"},
    {kSelectAreaLeft, "&Left", "左(&L)", "左(&L)"},
    {kSelectAreaUp, "&Up", "上(&U)", "上(&U)"},
    {kSelectAreaRight, "&Right", "右(&R)", "右(&R)"},
    {kSelectAreaDown, "&Down", "下(&D)", "下(&D)"},
    {kSelectAreaOk, "OK", "確定", "确定"},
    {kSelectAreaCancel, "Cancel", "取消", "取消"},
};

}  // namespace

std::span<const platform::StringEntry> BoardStrings() { return kBoardStrings; }

}  // namespace qelres
