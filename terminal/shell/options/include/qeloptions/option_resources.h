#pragma once

// The options sheet's page templates (203, 204, 206, 214, 215), their
// controls and strings, in the program's resources.

#include "platform/export.h"
#include "platform/string_table.h"

namespace qel {

inline constexpr int IDD_CONNECT_PAGE = 203;
inline constexpr int IDD_FONT_COLOR_PAGE = 204;
inline constexpr int IDD_QUOTE_PAGE = 206;
inline constexpr int IDD_TA_PARAM_PAGE = 214;
inline constexpr int IDD_TA_COMB_PAGE = 215;

// Connect.
inline constexpr int IDC_HOST_NAME = 541;
inline constexpr int IDC_USER_NAME = 542;
inline constexpr int IDC_PASSWORD = 543;
inline constexpr int IDC_CONFIRM_PASSWORD = 544;
inline constexpr int IDC_SYMBOL_DB_HOST = 545;
inline constexpr int IDC_HOST_NAME2 = 546;
// Font/Color.
inline constexpr int IDC_FONT_FACE = 671;
inline constexpr int IDC_FONT_SIZE = 672;
inline constexpr int IDC_COLOR_SCHEME = 673;
inline constexpr int IDC_LINE_SPACING = 651;
inline constexpr int IDC_FONT_BOLD = 721;
inline constexpr int IDC_FONT_SAMPLE = 722;
inline constexpr int IDC_COLOR_SETTINGS = 581;
inline constexpr int kBoldBitmap = 52;
// Indicators.
inline constexpr int IDC_FIRST_INDICATOR = 671;
inline constexpr int IDC_SECOND_INDICATOR = 672;
// TA Param: 541 to 552 for the twelve periods.
inline constexpr int IDC_TA_FIRST = 541;
// Quotes Setting.
inline constexpr int IDC_QUOTE_LISTS = 671;
inline constexpr int IDC_QUOTE_FIELDS = 701;
inline constexpr int IDC_QUOTE_EDIT = 581;
inline constexpr int IDC_QUOTE_DELETE = 582;
inline constexpr int IDC_QUOTE_UP = 583;
inline constexpr int IDC_QUOTE_DOWN = 584;

// Strings.
inline constexpr unsigned kStrOptionCaption = 12004;
inline constexpr unsigned kMsgPasswordMismatch = 12030;
inline constexpr unsigned kMsgFontInvalid = 12031;
inline constexpr unsigned kStrFontSample = 12032;
inline constexpr unsigned kMsgFieldBlank = 12037;
inline constexpr unsigned kMsgNoFieldChecked = 12082;
inline constexpr unsigned kStrIndicatorFirst = 12420;  // 12420 (None) to 12424 MACD
inline constexpr unsigned kStrCurrentColors = 12901;   // then the schemes, 12902 on

// The program's resources, where the pages' are registered on first use.
QZ_EXPORT platform::ModuleHandle OptionResources();

}  // namespace qel
