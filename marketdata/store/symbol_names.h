#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "tessary/symbol_records.h"

// Item names of pages and quotes carry their filter fields, so that the
// store can build its tables from the names alone.
namespace tessary {

// Every character one of the code alphabet.
bool InCodeAlphabet(const char* code, int length);
bool IsZeroCode(const char* code);
bool IsAllDigits(const char* code);

// The kind tag of a quote kind ("frex", "metl", "indx", "xrat"), or null.
const char* KindTag(std::uint16_t quoteKind);

// The names without their prefix: page id, extended id, group code, and
// ",n" per sector as long as the name stays within the container's 32
// characters (sectors that do not fit are only left out of the name).
QZ_EXPORT std::string PageItemKey(const tagQZIPageSymbol& page);
// Code, extended code, tag ("frex", "metl", "xrat" or the exchange code), sectors.
QZ_EXPORT std::string QuoteItemKey(const tagQZIQuoteSymbol& quote);
// The page or quote that an entry of the name list stands for, not yet read.
void PageFromEntry(std::string_view entry, tagQZIPageSymbol& page);
void QuoteFromEntry(std::string_view entry, tagQZIQuoteSymbol& quote);
// The name without its prefix as an entry of the list holds it.
std::string KeyFromEntry(std::string_view entry);

}  // namespace tessary
