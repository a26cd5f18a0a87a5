/*
 * Builds the program's string table from twelve groups. The quote field, chart and pane texts are
 * defined here, and the other nine come as spans from functions of their own files.
 * RegisterProgramStrings hands each group to platform::ProgramModule(), after which a text is
 * looked up by id and language. It has to run before the first lookup, and since the groups share
 * one table, their ids have to be distinct across files.
 */
#include "qelres/strings.h"

#include <mutex>

#include "bar_strings.h"
#include "board_strings.h"
#include "color_strings.h"
#include "option_strings.h"
#include "portfolio_strings.h"
#include "quote_strings.h"
#include "platform/string_table.h"
#include "session_strings.h"
#include "shell_strings.h"
#include "tick_pane_strings.h"

namespace qelres {
namespace {

// Quote fields: "name,alignment,width template"; alignment 0 left, 1 centred,
// 2 right.
constexpr platform::StringEntry kQuoteFieldStrings[] = {
    {12100, "Time,2,99/99 24:99", "時間,2,99/99 24:99", "时间,2,99/99 24:99"},
    {12101, "Symbol Name,0,Symbol Name", "商品名稱,0,商品名稱", "商品名称,0,商品名称"},
    {12102, "Symbol ID,0,KKKK", "商品代碼,0,KKKK", "商品代码,0,KKKK"},
    {12103, "Last,2,X99.9999", "最新價,2,X99.9999", "最新价,2,X99.9999"},
    {12104, "Bid,2,99.9999", "買進,2,99.9999", "买进,2,99.9999"},
    {12105, "Ask,2,99.9999", "賣出,2,99.9999", "卖出,2,99.9999"},
    {12106, "Open,2,99.9999", "開盤,2,99.9999", "开盘,2,99.9999"},
    {12107, "High,2,99.9999", "最高,2,99.9999", "最高,2,99.9999"},
    {12108, "Low,2,99.9999", "最低,2,99.9999", "最低,2,99.9999"},
    {12109, "PreClose,2,99.9999", "昨日收盤,2,99.9999", "昨日收盘,2,99.9999"},
    {12110, "Volume,2,9999", "單量,2,9999", "单量,2,9999"},
    {12111, "Total Volume,2,999999", "總量,2,999999", "总量,2,999999"},
    {12112, "OI,2,999999", "空盤量,2,999999", "空盘量,2,999999"},
    {12113, "Bid Size,2,9999", "買量,2,9999", "买量,2,9999"},
    {12114, "Ask Size,2,9999", "賣量,2,9999", "卖量,2,9999"},
    {12115, "Change,2,+99.99", "漲跌,2,+99.99", "涨跌,2,+99.99"},
    {12116, "Change Ratio,2,+9.99%", "漲跌幅,2,+9.99%", "涨跌幅,2,+9.99%"},
    {12117, "ATVolume,2,999999", "外盤量,2,999999", "外盘量,2,999999"},
    {12118, "BTVolume,2,999999", "內盤量,2,999999", "内盘量,2,999999"},
    {12119, "BARatio,2,100/100", "買賣氣,2,100/100", "买卖气,2,100/100"},
    {12120, "HLRatio,2,+99.99", "振幅,2,+99.99", "振幅,2,+99.99"},
    {12121, "PreVolume,2,999999", "昨日總量,2,999999", "昨日总量,2,999999"},
    {12122, "AvgPrice,2,99.9999", "均價,2,99.9999", "均价,2,99.9999"},
    {12123, "Last 1,2,99.9999", "前一,2,99.9999", "前一,2,99.9999"},
    {12124, "Last 2,2,99.9999", "前二,2,99.9999", "前二,2,99.9999"},
    {12125, "Last 3,2,99.9999", "前三,2,99.9999", "前三,2,99.9999"},
    {12126, "Last 4,2,99.9999", "前四,2,99.9999", "前四,2,99.9999"},
    {12127, "Contrib,0,KKKK", "銀行,0,KKKK", "银行,0,KKKK"},
    {12128, "Spot,2,X99.9999/99", "現貨報價,2,X99.9999/99", "现货报价,2,X99.9999/99"},
};

// The sample of text extents: one letter, or one double-byte character.
constexpr platform::StringEntry kChartStrings[] = {
    {12033, "X", "中", "中"},
    // The history chart's title, bar values and texts without bars.
    {12300, "Daily chart", "日線圖", "日线图"},
    {12301, "Weekly chart", "週線圖", "周线图"},
    {12302, "Monthly chart", "月線圖", "月线图"},
    {12303, "O:%s H:%s L:%s C:%s Vol:%s", "開:%s 高:%s 低:%s 收:%s 量:%s", "开:%s 高:%s 低:%s 收:%s 量:%s"},
    {12500, "Please connect with Host", "請連線至主機", "请连接主机"},
    {12501, "Download data fails", "資料下載失敗", "数据下载失败"},
    {12502, "Downloading data, Please wait...", "資料下載中，請稍候...", "数据下载中，请稍候..."},
    // Its context menu.
    {23500, "Chart", "圖表", "图表"},
    {23501, "&All Data", "全部資料(&A)", "全部数据(&A)"},
    {23502, "&Grid", "格線(&G)", "网格(&G)"},
    {23503, "&Inspector", "游標資料(&I)", "光标数据(&I)"},
    {23504, "&Daily", "日線(&D)", "日线(&D)"},
    {23505, "&Weekly", "週線(&W)", "周线(&W)"},
    {23506, "&Monthly", "月線(&M)", "月线(&M)"},
    {23507, "&Volume", "成交量(&V)", "成交量(&V)"},
    {23508, "&RSI", "&RSI", "&RSI"},
    {23509, "&KD (Slow)", "&KD (慢速)", "&KD (慢速)"},
    {23510, "&MACD", "&MACD", "&MACD"},
    // Indicator legends and titles.
    {12304, "  %1MA: %2", "  %1日: %2", "  %1日: %2"},
    {12305, "%%K: %s", "%%K: %s", "%%K: %s"},
    {12306, "%%D: %s", "%%D: %s", "%%D: %s"},
    {12307, "Dif: %s", "Dif: %s", "Dif: %s"},
    {12308, "EMA(Dif): %s", "EMA(Dif): %s", "EMA(Dif): %s"},
    {12309, "Dif-EMA(Dif): %s", "Dif-EMA(Dif): %s", "Dif-EMA(Dif): %s"},
    {12400, "Volume", "成交量", "成交量"},
    {12401, "RSI", "RSI", "RSI"},
    {12402, "KD(%1)", "KD(%1)", "KD(%1)"},
    {12403, "MACD(%d,%d,%d)", "MACD(%d,%d,%d)", "MACD(%d,%d,%d)"},
};

// Messages and the pane's context menu.
constexpr platform::StringEntry kPaneStrings[] = {
    {kMsgSymbolNotFound, "Symbol not found", "找不到商品", "找不到商品"},
    {kPaneMenuSplit, "&Split", "分割(&S)", "分割(&S)"},
    {kPaneMenuHorizontal, "&Horizontal", "水平(&H)", "水平(&H)"},
    {kPaneMenuVertical, "&Vertical", "垂直(&V)", "垂直(&V)"},
    {kPaneMenuDeletePane, "&Delete Pane", "刪除窗格(&D)", "删除窗格(&D)"},
    {kPaneMenuZoom, "&Zoom", "縮放(&Z)", "缩放(&Z)"},
    {kPaneMenuFind, "&Find...", "尋找(&F)...", "查找(&F)..."},
    {kPaneMenuPrint, "&Print", "列印(&P)", "打印(&P)"},
    {kPaneMenuOption, "&Option...", "選項(&O)...", "选项(&O)..."},
};

}  // namespace

// May be called from several places and threads, so a user of the strings can call it first
// without knowing whether another already has. The tests rely on this: each of them begins with
// the call.
void RegisterProgramStrings() {
  // Static, so that all calls share the one flag; a flag made anew in each call would add the
  // groups again every time.
  static std::once_flag once;
  // A thread that arrives while another is still adding waits here until that one is done, so the
  // groups are in place whenever the function returns normally. If the lambda threw, the flag
  // would stay unset and the next call would start over from the first group.
  std::call_once(once, [] {
    // Field id 3 has string id 12100 + 3 = 12103, "Last,2,X99.9999": the name Last, right aligned,
    // as wide as X99.9999. The last field, 28, is 12128. A comma parts the three pieces, so none
    // of the names contains one. Translations change the name, and for 12101 the template too, but
    // keep the alignment.
    platform::ProgramModule().AddStrings(kQuoteFieldStrings);
    platform::ProgramModule().AddStrings(ColorStrings());
    // These rows use two placeholder styles: %1 and %2 in 12304 and 12402, printf-style %s and %d
    // in the others. In the printf-style rows %% stands for one percent sign, so "%%K: %s" with 50
    // gives "%K: 50". A translation has to keep the style and order of its row.
    platform::ProgramModule().AddStrings(kChartStrings);
    platform::ProgramModule().AddStrings(ShellStrings());
    platform::ProgramModule().AddStrings(SessionStrings());
    platform::ProgramModule().AddStrings(PortfolioStrings());
    // The pane menu's ids run on from 14001 to 14008, and the quote grid's menu adds its own rows
    // to them with QuoteStrings below.
    platform::ProgramModule().AddStrings(kPaneStrings);
    platform::ProgramModule().AddStrings(BoardStrings());
    platform::ProgramModule().AddStrings(QuoteStrings());
    platform::ProgramModule().AddStrings(TickPaneStrings());
    platform::ProgramModule().AddStrings(OptionStrings());
    // A new group needs its line in this list; without it the texts compile but cannot be looked
    // up.
    platform::ProgramModule().AddStrings(BarStrings());
  });
}

}  // namespace qelres
