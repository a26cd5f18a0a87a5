#pragma once

#include <cstdint>

#include "platform/export.h"

namespace qelres {

// String ids of the terminal's own table.
inline constexpr std::uint32_t kQuoteFieldFirst = 12100;  // + field id 0..28
inline constexpr int kQuoteFieldCount = 29;
// Colour schemes 1 to 4 by name: "White palette" and on.
inline constexpr std::uint32_t kColorSchemeNameFirst = 12902;

// Messages.
inline constexpr std::uint32_t kMsgSymbolNotFound = 12016;
inline constexpr std::uint32_t kMsgNoWebBrowser = 12080;

// The host session: the connection status dialog's titles (14, 15) and
// texts, the login's outcomes and the messages about the connection.
inline constexpr std::uint32_t kStatusTitleHost2 = 14;
inline constexpr std::uint32_t kStatusTitleHost1 = 15;
inline constexpr std::uint32_t kMsgGatewayFailed = 12006;
inline constexpr std::uint32_t kMsgWaitTimeOut = 12008;
inline constexpr std::uint32_t kMsgHostSystemError = 12011;
inline constexpr std::uint32_t kMsgUserNameError = 12012;
inline constexpr std::uint32_t kMsgPasswordError = 12013;
inline constexpr std::uint32_t kMsgServiceExpired = 12014;
inline constexpr std::uint32_t kMsgConnectionLostStatus = 12018;
inline constexpr std::uint32_t kMsgConnectOk = 12019;
inline constexpr std::uint32_t kStatusYes = 12021;
inline constexpr std::uint32_t kMsgRepeatedLoginStatus = 12022;
inline constexpr std::uint32_t kMsgDisconnectNow = 12023;
inline constexpr std::uint32_t kMsgWaitingResponse = 12024;
inline constexpr std::uint32_t kMsgRepeatedLogin = 12025;
inline constexpr std::uint32_t kMsgConnectionLost = 12026;
inline constexpr std::uint32_t kMsgHostShutdown = 12027;
inline constexpr std::uint32_t kMsgConnectionSettings = 12036;
inline constexpr std::uint32_t kMsgFromHost = 12083;
inline constexpr std::uint32_t kStatusCaption = 23300;  // template 211's caption
inline constexpr std::uint32_t kStatusCancel = 23301;
// The symbol database's download and replacement, and its status dialog (221).
inline constexpr std::uint32_t kMsgDeleteFileError = 7;
inline constexpr std::uint32_t kMsgSymbolDownloadFailed = 10;
inline constexpr std::uint32_t kMsgSymbolDownloaded = 13;
inline constexpr std::uint32_t kMsgSymbolUpdateAsk = 16;
inline constexpr std::uint32_t kSymbolStatusCaption = 24200;
inline constexpr std::uint32_t kSymbolStatusLastUpdate = 24201;
inline constexpr std::uint32_t kSymbolStatusState = 24202;
inline constexpr std::uint32_t kSymbolStatusClose = 24203;
inline constexpr std::uint32_t kMsgSymbolNotReplaced = 24204;

// Texts of the pane's context menu (menu 3).
inline constexpr std::uint32_t kPaneMenuSplit = 14001;
inline constexpr std::uint32_t kPaneMenuHorizontal = 14002;
inline constexpr std::uint32_t kPaneMenuVertical = 14003;
inline constexpr std::uint32_t kPaneMenuDeletePane = 14004;
inline constexpr std::uint32_t kPaneMenuZoom = 14005;
inline constexpr std::uint32_t kPaneMenuFind = 14006;
inline constexpr std::uint32_t kPaneMenuPrint = 14007;
inline constexpr std::uint32_t kPaneMenuOption = 14008;

// Texts of the quote grid's context menu (menu 7) beyond those of menu 3.
inline constexpr std::uint32_t kQuoteMenuInsert = 23200;
inline constexpr std::uint32_t kQuoteMenuDeleteSymbol = 23201;
inline constexpr std::uint32_t kQuoteMenuAlert = 23202;
// The tick panes: the histogram's title and its last trade by side (none,
// at the bid, at the ask), the time-and-sales heading by tick mode.
inline constexpr std::uint32_t kHistogramTitle = 12914;
inline constexpr std::uint32_t kHistogramTrade = 12921;
inline constexpr std::uint32_t kHistogramTradeBid = 12922;
inline constexpr std::uint32_t kHistogramTradeAsk = 12923;
inline constexpr std::uint32_t kTimeSaleTicks = 12924;
inline constexpr std::uint32_t kTimeSaleMinutes = 12925;
// The tick chart: its title by tick mode, the selected record's values (by
// side in tick mode, the minute's in minute mode), and "Show Volume" of its
// context menu (menu 8).
inline constexpr std::uint32_t kTickChartTicks = 12910;
inline constexpr std::uint32_t kTickChartMinutes = 12911;
inline constexpr std::uint32_t kTickChartValues = 12915;
inline constexpr std::uint32_t kTickChartValuesBid = 12916;
inline constexpr std::uint32_t kTickChartValuesAsk = 12917;
inline constexpr std::uint32_t kTickChartMinuteValues = 12918;
inline constexpr std::uint32_t kTickChartMenuShowVolume = 24400;
// The history chart: its title's period names (+ period 0..2), the bar's
// values, the texts without bars, and its context menu (menu 6).
inline constexpr std::uint32_t kChartPeriodName = 12300;
inline constexpr std::uint32_t kChartBarValues = 12303;
inline constexpr std::uint32_t kChartConnectHost = 12500;
inline constexpr std::uint32_t kChartDownloadFails = 12501;
inline constexpr std::uint32_t kChartDownloading = 12502;
inline constexpr std::uint32_t kChartMenuChart = 23500;
inline constexpr std::uint32_t kChartMenuAllData = 23501;
inline constexpr std::uint32_t kChartMenuGrid = 23502;
inline constexpr std::uint32_t kChartMenuInspector = 23503;
inline constexpr std::uint32_t kChartMenuDaily = 23504;
inline constexpr std::uint32_t kChartMenuWeekly = 23505;
inline constexpr std::uint32_t kChartMenuMonthly = 23506;
inline constexpr std::uint32_t kChartMenuVolume = 23507;
inline constexpr std::uint32_t kChartMenuRsi = 23508;
inline constexpr std::uint32_t kChartMenuKd = 23509;
inline constexpr std::uint32_t kChartMenuMacd = 23510;

// Texts of the shell's small dialogs: the wait dialog (210) and the system
// warning (218).
inline constexpr std::uint32_t kWaitMessage = 21001;
inline constexpr std::uint32_t kWarningCaption = 21800;
inline constexpr std::uint32_t kWarningLine1 = 21801;
inline constexpr std::uint32_t kWarningLine2 = 21802;
inline constexpr std::uint32_t kWarningLine3 = 21803;
inline constexpr std::uint32_t kWarningDontShow = 21804;
inline constexpr std::uint32_t kWarningContinue = 21805;
inline constexpr std::uint32_t kWarningCancel = 21806;
// The About box (201).
inline constexpr std::uint32_t kAboutCaption = 23800;
inline constexpr std::uint32_t kAboutName = 23801;
inline constexpr std::uint32_t kAboutCopyright1 = 23802;
inline constexpr std::uint32_t kAboutCopyright2 = 23803;
inline constexpr std::uint32_t kAboutCopyright3 = 23804;
inline constexpr std::uint32_t kAboutCredit = 23805;
inline constexpr std::uint32_t kAboutVersion = 23806;
inline constexpr std::uint32_t kAboutOk = 23807;

// Adds the terminal's strings in its three languages to the program's table;
// once per process, later calls do nothing.
QZ_EXPORT void RegisterProgramStrings();

}  // namespace qelres
