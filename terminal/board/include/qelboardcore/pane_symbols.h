#pragma once

// The text a user sees for a symbol code and the symbol a typed text names,
// and how a pane's kind follows the symbol it is given. All read the running
// store; none needs a window.

#include <string>

#include "platform/export.h"
#include "platform/bool.h"
#include "tessary/symbol_records.h"

namespace qel {

// "" for a code that is neither page nor quote; pages by number ("%d", or
// "%04d" with `fourDigits`), 'A' pages with a leading point (012A: ".120"),
// else the quote's extended code without trailing blanks.
QZ_EXPORT const std::string& GetSymbolDisplayText(std::string* out, const char* code, BOOL fourDigits);

// Null for an empty text or one longer than 10 characters, or when nothing fits.
QZ_EXPORT const tagQZIPageSymbol* FindPageSymbolByText(const char* text);
QZ_EXPORT const tagQZIQuoteSymbol* FindQuoteSymbolByText(const char* text);

// Whether a pane can show `code`, adapting its sub-mode and mode: kinds 2-6
// take any known symbol; a quote without a page, or the history chart with a
// quote, gives the history chart; a page gives the information page, keeping
// the sub-mode only on a page of kind 3.
QZ_EXPORT BOOL CheckPaneSymbol(const char* code, int* subMode, int* mode);

// True for a code of the pages shown without being recorded in a history.
QZ_EXPORT bool IsTransientPage(const char* code);

}  // namespace qel
