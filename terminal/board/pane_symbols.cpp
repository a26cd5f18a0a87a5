/*
 * Translates between what a user reads or types and the page and quote symbols of the Tessary
 * store, and settles which pane mode a code can be shown in. Display text is built from a
 * four-character code, while typed text is tried against several spellings of the ten-character
 * extended id. Each lookup result may be null, since a code can name a page, a quote, both or
 * neither.
 */
#include "qelboardcore/pane_symbols.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "qelboardcore/page_data.h"
#include "tessary/tessary.h"

namespace qel {
namespace {

constexpr int kExtLength = 10;
constexpr int kCodeLength = 4;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool AllDigits(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (!IsDigit(text[i])) return false;
  return length > 0;
}

// The code's first four characters, NUL-terminated.
std::string CodeOf(const char* code) { return std::string(code, strnlen(code, kCodeLength)); }

// Blank-padded to the extended id's 10 characters.
std::string Padded(const std::string& text) {
  std::string padded = text;
  padded.resize(kExtLength, ' ');
  return padded;
}

// Digits right-aligned in four characters filled with '0'.
std::string ZeroFilled(const std::string& digits) { return std::string(kCodeLength - digits.size(), '0') + digits; }

const char* const kTransientPages[] = {"1703", "1707", "1727", "1731", "2162", "2191", "2195", "2221", "2225",
                                       "2245", "2263", "2264", "2271", "2288", "2290", "2294", "2137"};

}  // namespace

const std::string& GetSymbolDisplayText(std::string* out, const char* code, BOOL fourDigits) {
  out->clear();
  if (!code) return *out;
  const tagQZIPageSymbol* page = TessaryGetPageSymbol(code);
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(code);
  if (!page && !quote) return *out;
  const std::string id = CodeOf(code);
  char text[32];
  // Pages of kind 3 show as a plain number whatever their code looks like, so this test comes
  // before the others.
  if (page && page->pageKind == 3) {
    std::snprintf(text, sizeof text, fourDigits ? "%04d" : "%d", std::atoi(id.c_str()));
    return *out = text;
  }
  if (page && id.size() == kCodeLength && id[3] == 'A') {
    std::string digits = id;
    // The 'A' stands for a last digit 0: code "001A" becomes 0010 and shows as ".10", or ".0010"
    // with four digits.
    digits[3] = '0';
    if (AllDigits(digits.c_str(), kCodeLength)) {
      std::snprintf(text, sizeof text, fourDigits ? ".%04d" : ".%d", std::atoi(digits.c_str()));
      return *out = text;
    }
  } else if (page && AllDigits(id.c_str(), id.size())) {
    std::snprintf(text, sizeof text, fourDigits ? "%04d" : "%d", std::atoi(id.c_str()));
    return *out = text;
  }
  if (quote) {
    // extCode is a fixed field of ten characters, so the length is given and the padding is then
    // stripped.
    std::string ext(quote->extCode, kExtLength);
    while (!ext.empty() && (ext.back() == ' ' || ext.back() == '\0')) ext.pop_back();
    *out = ext.c_str();
  }
  return *out;
}

// Tries the exact spelling first, then the ".HK" forms, then the dotted form, so an exact extended
// id wins over a completed one.
const tagQZIPageSymbol* FindPageSymbolByText(const char* text) {
  if (!text) return nullptr;
  const std::string typed = text;
  if (typed.empty() || typed.size() > kExtLength) return nullptr;
  if (const tagQZIPageSymbol* page = TessaryGetExtPageSymbol(Padded(typed).c_str())) return page;
  // At most seven typed characters leave room for ".HK"; with more, Padded would cut the suffix
  // off.
  if (typed.size() + 3 < kExtLength + 1)
    if (const tagQZIPageSymbol* page = TessaryGetExtPageSymbol(Padded(typed + ".HK").c_str())) return page;
  // "5" is looked up as "0005.HK". The length test also keeps the fill count in ZeroFilled from
  // going below zero.
  if (typed.size() <= kCodeLength && AllDigits(typed.c_str(), typed.size()))
    if (const tagQZIPageSymbol* page = TessaryGetExtPageSymbol(Padded(ZeroFilled(typed) + ".HK").c_str()))
      return page;
  // ".10" becomes "0010" and then page "001A". The dot counts towards the length, so at most three
  // digits can follow it.
  if (typed[0] == '.' && typed.size() <= kCodeLength && AllDigits(typed.c_str() + 1, typed.size() - 1)) {
    std::string id = ZeroFilled(typed.substr(1));
    // Only a trailing 0 stands for the 'A': ".12" is 0012, which has no 'A' page.
    if (id[3] != '0') return nullptr;
    id[3] = 'A';
    return TessaryGetPageSymbol(id.c_str());
  }
  return nullptr;
}

const tagQZIQuoteSymbol* FindQuoteSymbolByText(const char* text) {
  // Once a page matches, its quote is the answer even when that is null; the extended quote id is
  // tried only when no page was found.
  if (const tagQZIPageSymbol* page = FindPageSymbolByText(text))
    return TessaryGetQuoteSymbol(CodeOf(page->id).c_str());
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  if (length < 1 || length > kExtLength) return nullptr;
  return TessaryGetExtQuoteSymbol(Padded(text).c_str());
}

// Takes the wanted mode in and hands back one the code can be shown in. On FALSE both values are
// left as they were.
BOOL CheckPaneSymbol(const char* code, int* subMode, int* mode) {
  if (!code) return FALSE;
  const tagQZIPageSymbol* page = TessaryGetPageSymbol(code);
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(code);
  if (!page && !quote) return FALSE;
  if (*mode >= kQuoteMode && *mode <= kLastPaneMode) return TRUE;
  // A code without a page must have a quote, given the test above, so it always leaves here with
  // the history chart. A page without a quote goes on to the info page.
  if (*mode == kHistoryChartMode || !page) {
    *subMode = 0;
    if (quote) {
      *mode = kHistoryChartMode;
      return TRUE;
    }
  }
  *mode = kInfoPageMode;
  // Only pages of kind 3 keep the sub mode they came with.
  if (!page || page->pageKind != 3) *subMode = 0;
  return TRUE;
}

bool IsTransientPage(const char* code) {
  if (!code) return false;
  const std::string id = CodeOf(code);
  for (const char* transient : kTransientPages)
    if (id == transient) return true;
  return false;
}

}  // namespace qel
