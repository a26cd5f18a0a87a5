#pragma once

// Resource, window and control ids of the main window's bars.

#include "platform/command_ids.h"
#include "platform/win_types.h"

namespace qelbars {

// Tool bar resources (buttons and their 16 x 15 image strips).
inline constexpr int IDR_BOARD_BAR = 1001;        // screens 800 pixels wide or more
inline constexpr int IDR_BOARD_BAR_SMALL = 1002;  // narrower screens: the first eight buttons
inline constexpr int IDR_PANE_BAR = 1008;
inline constexpr int IDR_WEB_BAR = 1004;
inline constexpr int IDR_PORT_BAR = 1006;

// The boxes in the bars.
inline constexpr platform::UINT IDC_SEARCH_BOX = 10009;
inline constexpr platform::UINT IDC_ADDRESS_BOX = 10045;
inline constexpr platform::UINT IDC_SYMBOL_BOX = 11305;

// Window ids.
inline constexpr platform::UINT IDW_BOARD_BAR = platform::AFX_IDW_TOOLBAR;
inline constexpr platform::UINT IDW_PANE_BAR = platform::AFX_IDW_TOOLBAR;
inline constexpr platform::UINT IDW_WEB_BAR = platform::AFX_IDW_TOOLBAR + 255;
inline constexpr platform::UINT IDW_PORT_BAR = platform::AFX_IDW_TOOLBAR + 254;
inline constexpr platform::UINT IDW_MAIN_STATUS_BAR = 1003;
inline constexpr platform::UINT IDW_WEB_STATUS_BAR = 1005;
inline constexpr platform::UINT IDW_PORT_STATUS_BAR = 1007;
inline constexpr platform::UINT IDW_TICKER = 101;
inline constexpr platform::UINT ID_TICKER_PANE = 12002;

// A combo box's selection changed: the code in the high word of WM_COMMAND.
inline constexpr unsigned CBN_SELCHANGE = 1;

}  // namespace qelbars
