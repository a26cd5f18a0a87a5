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
