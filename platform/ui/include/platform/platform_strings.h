#pragma once

// The platform's own string resources: the prompts its dialogs show, in the
// three languages, apart from any program's or library's table.

#include "platform/export.h"
#include "platform/string_table.h"

namespace platform {

// Prompts of the dialog data exchange.
inline constexpr unsigned AFX_IDP_PARSE_INT = 61712;
inline constexpr unsigned AFX_IDP_PARSE_REAL = 61713;
inline constexpr unsigned AFX_IDP_PARSE_INT_RANGE = 61714;   // %1 to %2
inline constexpr unsigned AFX_IDP_PARSE_REAL_RANGE = 61715;  // %1 to %2
inline constexpr unsigned AFX_IDP_PARSE_STRING_SIZE = 61716; // %1 characters
inline constexpr unsigned AFX_IDP_PARSE_RADIO_BUTTON = 61717;
inline constexpr unsigned AFX_IDP_PARSE_BYTE = 61718;
inline constexpr unsigned AFX_IDP_PARSE_UINT = 61719;
inline constexpr unsigned AFX_IDP_PARSE_DATETIME = 61720;

// The printing texts (%1 and %2 are filled in).
inline constexpr unsigned AFX_IDS_PRINTONPORT = 0xF040;      // on %1 (the port)
inline constexpr unsigned AFX_IDS_ONEPAGE = 0xF041;
inline constexpr unsigned AFX_IDS_TWOPAGE = 0xF042;
inline constexpr unsigned AFX_IDS_PRINTPAGENUM = 0xF043;     // page %1
inline constexpr unsigned AFX_IDS_PREVIEWPAGEDESC = 0xF044;  // page %1, pages %1-%2
inline constexpr unsigned AFX_IDS_PRINTDEFAULTEXT = 0xF045;
inline constexpr unsigned AFX_IDS_PRINTDEFAULT = 0xF046;
inline constexpr unsigned AFX_IDS_PRINTFILTER = 0xF047;
inline constexpr unsigned AFX_IDS_PRINTCAPTION = 0xF048;
inline constexpr unsigned AFX_IDS_PRINTTOFILE = 0xF049;      // to %1 (the file)
inline constexpr unsigned AFX_IDP_FAILED_TO_START_PRINT = 0xF106;
// The status dialog's labels.
inline constexpr unsigned IDS_PRINT_STATUS_PRINTING = 23100;
inline constexpr unsigned IDS_PRINT_STATUS_ONTHE = 23101;
inline constexpr unsigned IDS_PRINT_STATUS_CANCEL = 23102;

QZ_EXPORT const ResourceModule& PlatformModule();

// The prompt in the active language with %1 and %2 replaced.
QZ_EXPORT std::string FormatPrompt(unsigned id, const std::string& first = {}, const std::string& second = {});

}  // namespace platform
