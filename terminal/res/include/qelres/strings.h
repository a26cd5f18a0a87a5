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

// Texts of the pane's context menu (menu 3).
inline constexpr std::uint32_t kPaneMenuSplit = 14001;
inline constexpr std::uint32_t kPaneMenuHorizontal = 14002;
inline constexpr std::uint32_t kPaneMenuVertical = 14003;
inline constexpr std::uint32_t kPaneMenuDeletePane = 14004;
inline constexpr std::uint32_t kPaneMenuZoom = 14005;
inline constexpr std::uint32_t kPaneMenuFind = 14006;
inline constexpr std::uint32_t kPaneMenuPrint = 14007;
inline constexpr std::uint32_t kPaneMenuOption = 14008;

// The tick panes: the histogram's title and its last trade by side (none,
// at the bid, at the ask), the time-and-sales heading by tick mode.
inline constexpr std::uint32_t kHistogramTitle = 12914;
inline constexpr std::uint32_t kHistogramTrade = 12921;
inline constexpr std::uint32_t kHistogramTradeBid = 12922;
inline constexpr std::uint32_t kHistogramTradeAsk = 12923;
inline constexpr std::uint32_t kTimeSaleTicks = 12924;
inline constexpr std::uint32_t kTimeSaleMinutes = 12925;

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

// Adds the terminal's strings in its three languages to the program's table;
// once per process, later calls do nothing.
QZ_EXPORT void RegisterProgramStrings();

}  // namespace qelres
