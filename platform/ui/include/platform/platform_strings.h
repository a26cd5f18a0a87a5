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

QZ_EXPORT const ResourceModule& PlatformModule();

// The prompt in the active language with %1 and %2 replaced.
QZ_EXPORT std::string FormatPrompt(unsigned id, const std::string& first = {}, const std::string& second = {});

}  // namespace platform
