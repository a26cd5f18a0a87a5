#pragma once

// The texts of the portfolio's cells, printed pages and status bar. Numbers
// are written in the C locale whatever the user's.

#include <cstdint>
#include <string>

#include "platform/export.h"

struct tagQZIQuoteSymbol;

namespace qel {

// The display code followed by "(name)", the name's 32 bytes without the
// trailing blanks; empty without a symbol.
QZ_EXPORT std::string SymbolText(const tagQZIQuoteSymbol* symbol);
// "%.*f" of the magnitude with commas between groups of three digits before
// the point, and "-" in front when negative.
QZ_EXPORT std::string FormatMoney(double value, int decimals);
QZ_EXPORT std::string FormatQuantity(std::int64_t value);
// The local date "%Y/%m/%d"; empty for a date not above 0.
QZ_EXPORT std::string FormatDate(std::int32_t date);
// A status bar pane: the text up to the first "X", then the total with two
// decimals unless it is 0.
QZ_EXPORT std::string StatusPaneText(const std::string& templ, double total);

}  // namespace qel
