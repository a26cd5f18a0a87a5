// What the portfolio tells of its file and its records.
#include "portfolio_strings.h"

namespace qelres {
namespace {

// Rows need not be in id order: 12585 to 12587 stand after 23914 and the tests still find them by
// id. Rows 11301 to 11304 and 11306 hold two texts parted by a newline, the longer description
// mostly first, so a translation has to keep that newline. Placeholders must match across the
// languages of a row: %d in 12052 and 12581, %s in 12585 and 12586. A row that lost one or changed
// its type would no longer fit the arguments its caller formats in. 2147483647 in 12587 is the
// largest signed 32-bit value.
constexpr platform::StringEntry kPortfolioStrings[] = {
    {11301, "Insert transaction record\nInsert record (Ins)", "新增交易記錄\n新增記錄 (Ins)", "新增交易记录\n新增记录 (Ins)"},
    {11302, "Delete transaction record\nDelete record (Del)", "刪除交易記錄\n刪除記錄 (Del)", "删除交易记录\n删除记录 (Del)"},
    {11303, "Modify transaction record\nModify record (Enter)", "修改交易記錄\n修改記錄 (Enter)", "修改交易记录\n修改记录 (Enter)"},
    {11304, "Delete balanced transaction record\nPack", "刪除已結清的交易記錄\n整理", "删除已结清的交易记录\n整理"},
    {11306, "Print transaction record\nPrint transaction record (Ctrl+P)", "列印交易記錄\n列印交易記錄 (Ctrl+P)",
     "打印交易记录\n打印交易记录 (Ctrl+P)"},
    {11310, "Realized Sum: XXXXXXXXXXXXXXX", "已實現盈虧合計: XXXXXXXXXXXXXXX", "已实现盈亏合计: XXXXXXXXXXXXXXX"},
    {11311, "Unrealized Sum: XXXXXXXXXXXXXXX", "未實現盈虧合計: XXXXXXXXXXXXXXX", "未实现盈亏合计: XXXXXXXXXXXXXXX"},
    {12052, "Page %d", "第 %d 頁", "第 %d 页"},
    {12091, "Fails to set up Portfolio.", "無法建立投資組合。", "无法建立投资组合。"},
    {12560, "Symbol ID", "商品代碼", "商品代码"},
    {12561, "Date", "日期", "日期"},
    {12562, "Buy/Sell", "買/賣", "买/卖"},
    {12563, "Quantity", "股數", "股数"},
    {12564, "Price", "成交價", "成交价"},
    {12565, "Fee", "手續費", "手续费"},
    {12566, "Cost", "實付金額", "实付金额"},
    {12567, "Revenue", "實收金額", "实收金额"},
    {12568, "Memo", "附註", "附注"},
    {12569, "Buy", "買", "买"},
    {12570, "Sell", "賣", "卖"},
    {12571, "Symbol ID", "商品代碼", "商品代码"},
    {12572, "Quantity", "現持股數", "现持股数"},
    {12573, "Cost", "實付金額", "实付金额"},
    {12574, "Avg. Cost", "平均成本", "平均成本"},
    {12575, "Market Price", "市場股價", "市场股价"},
    {12576, "Market Value", "市值", "市值"},
    {12577, "Realized", "已實現盈虧", "已实现盈亏"},
    {12578, "Unrealized", "未實現盈虧", "未实现盈亏"},
    {12579, "All Symbol", "所有商品", "所有商品"},
    {12580, "Do you want to delete this record ?", "是否刪除此筆記錄 ?", "是否删除此笔记录 ?"},
    {12581, "Too Many symbols (at most  %d symbols).", "商品太多 (最多 %d 種商品)。", "商品太多 (最多 %d 种商品)。"},
    {12582, "Do you want to pack records ?\nSystem will delete balanced records.", "是否整理記錄 ?\n系統將刪除已結清的記錄。",
     "是否整理记录 ?\n系统将删除已结清的记录。"},
    {12583, "Detail of portfolio", "投資組合明細", "投资组合明细"},
    {12584, "Summary of portfolio", "投資組合總表", "投资组合总表"},
    {23900, "Nothing fits on a page of this size: the portfolio was not printed.",
     "此紙張大小容不下任何內容: 投資組合未列印。", "此纸张大小容不下任何内容: 投资组合未打印。"},
    {23901, "Add Transaction Record", "新增交易記錄", "新增交易记录"},
    {23902, "&Date:", "日期(&D):", "日期(&D):"},
    {23903, "&Symbol:", "商品(&S):", "商品(&S):"},
    {23904, "Buy", "買進", "买进"},
    {23905, "Sell", "賣出", "卖出"},
    {23906, "&Quantity:", "股數(&Q):", "股数(&Q):"},
    {23907, "&Price:", "成交價(&P):", "成交价(&P):"},
    {23908, "&Fee:", "手續費(&F):", "手续费(&F):"},
    {23909, "Sum &Total:", "總金額(&T):", "总金额(&T):"},
    {23910, "&Memo:", "附註(&M):", "附注(&M):"},
    {23911, "Fee Setting", "手續費設定", "手续费设定"},
    {23912, "Fee ( 1/1000 ):", "手續費 ( 1/1000 ):", "手续费 ( 1/1000 ):"},
    {23913, "OK", "確定", "确定"},
    {23914, "Cancel", "取消", "取消"},
    {12585, "The portfolio file could not be read in full.\nIt was kept as %s.",
     "無法完整讀取投資組合檔案。\n原檔已保存為 %s。", "无法完整读取投资组合文件。\n原文件已保存为 %s。"},
    {12586, "The portfolio file %s could not be read in full or set aside.\nThe portfolio will not be saved over it.",
     "無法完整讀取投資組合檔案 %s，也無法另存。\n投資組合的變更不會覆寫此檔案。",
     "无法完整读取投资组合文件 %s，也无法另存。\n投资组合的变更不会覆写此文件。"},
    {12587, "One symbol cannot hold more than 2147483647 shares.", "單一商品的持有股數不可超過 2147483647。",
     "单一商品的持有股数不可超过 2147483647。"},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the life of the program, and
// callers neither own nor free it. The span takes its length from the array, so a new row is
// picked up without any other change. A row becomes visible to lookups only once
// RegisterProgramStrings has added the group to the program's table.
std::span<const platform::StringEntry> PortfolioStrings() { return kPortfolioStrings; }

}  // namespace qelres
