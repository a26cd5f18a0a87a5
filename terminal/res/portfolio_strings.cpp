// What the portfolio tells of its file and its records.
#include "portfolio_strings.h"

namespace qelres {
namespace {

constexpr platform::StringEntry kPortfolioStrings[] = {
    {12585, "The portfolio file could not be read in full.\nIt was kept as %s.",
     "無法完整讀取投資組合檔案。\n原檔已保存為 %s。", "无法完整读取投资组合文件。\n原文件已保存为 %s。"},
    {12586, "The portfolio file %s could not be read in full or set aside.\nThe portfolio will not be saved over it.",
     "無法完整讀取投資組合檔案 %s，也無法另存。\n投資組合的變更不會覆寫此檔案。",
     "无法完整读取投资组合文件 %s，也无法另存。\n投资组合的变更不会覆写此文件。"},
    {12587, "One symbol cannot hold more than 2147483647 shares.", "單一商品的持有股數不可超過 2147483647。",
     "单一商品的持有股数不可超过 2147483647。"},
};

}  // namespace

std::span<const platform::StringEntry> PortfolioStrings() { return kPortfolioStrings; }

}  // namespace qelres
