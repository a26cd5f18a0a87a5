/*
 * Keeps the page and quote symbols known to the Tessary store as flat strings of fixed-width
 * codes, so that a symbol can be named by one integer. Reload on either list asks the store for a
 * count, fetches that many codes and sorts them. Pages form three sorted runs that Find searches
 * by halving, while quotes are sorted within each exchange and searched one by one. The combined
 * index puts pages first and quotes after them, so a quote's index depends on how many pages are
 * loaded.
 */
#include "qelshellcore/symbol_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cormist/da32.h"
#include "tessary/tessary.h"

namespace qel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CopyFilter(char (&filter)[8], const char* code) {
  if (!code) return;
  // Copies at most one code's length and adds no terminator, so the field must be zeroed
  // beforehand.
  std::memcpy(filter, code, strnlen(code, kCodeLength));
}

const char* FilterOrNull(const char (&filter)[8]) { return filter[0] ? filter : nullptr; }

struct Code {
  char text[kCodeLength];
};

bool CodeLess(const Code& a, const Code& b) { return CompareCodes(a.text, b.text) < 0; }

void SortCodes(char* first, int count) {
  auto* codes = reinterpret_cast<Code*>(first);
  std::sort(codes, codes + count, CodeLess);
}

// A position outside the list gives an empty string. Twelve stored characters make three codes, so
// positions 0 to 2 are valid.
void CopyOut(const std::string& codes, int position, char out[5]) {
  out[0] = '\0';
  if (position < 0 || position >= static_cast<int>(codes.size() / kCodeLength)) return;
  std::memcpy(out, codes.data() + position * kCodeLength, kCodeLength);
  out[kCodeLength] = '\0';
}

}  // namespace

bool IsDigitCode(const char* code) {
  return IsDigit(code[0]) && IsDigit(code[1]) && IsDigit(code[2]) && IsDigit(code[3]);
}

bool IsDigitCodeWithA(const char* code) {
  return IsDigit(code[0]) && IsDigit(code[1]) && IsDigit(code[2]) && code[3] == 'A';
}

int CompareCodes(const char* a, const char* b) { return std::strncmp(a, b, kCodeLength); }

CPageCodeList::CPageCodeList(const char* groupCode, std::uint16_t sector) : m_sector(sector) {
  CopyFilter(m_groupFilter, groupCode);
}

void CPageCodeList::Clear() {
  m_codes.clear();
  m_digitCount = m_digitWithACount = m_otherCount = 0;
}

void CPageCodeList::Reload() {
  // Emptying first means that each early return below leaves an empty list with zero counts.
  Clear();
  const char* group = FilterOrNull(m_groupFilter);
  try {
    int count = TessaryGetNumberOfPageSymbol(group, m_sector);
    if (count <= 0) return;
    std::string listed(static_cast<std::size_t>(count) * kCodeLength, ' ');
    if (!TessaryGetPageSymbolIDList(listed.data(), group, m_sector)) return;
    const int written = count;

    std::vector<Code> digitsWithA, digits, others;
    for (int i = 0; i < written; ++i) {
      Code code;
      std::memcpy(code.text, listed.data() + i * kCodeLength, kCodeLength);
      if (IsDigitCodeWithA(code.text))
        digitsWithA.push_back(code);
      else if (IsDigitCode(code.text))
        digits.push_back(code);
      else
        others.push_back(code);
    }
    // The runs are joined as digits, digits with A, others. From 2330, TX00, 006A and 1101 comes
    // 1101, 2330, 006A, TX00 with counts 2, 1 and 1.
    for (auto* run : {&digits, &digitsWithA, &others}) std::sort(run->begin(), run->end(), CodeLess);

    std::string codes;
    codes.reserve(static_cast<std::size_t>(written) * kCodeLength);
    for (auto* run : {&digits, &digitsWithA, &others})
      for (const Code& code : *run) codes.append(code.text, kCodeLength);
    m_codes = std::move(codes);
    m_digitCount = static_cast<int>(digits.size());
    m_digitWithACount = static_cast<int>(digitsWithA.size());
    m_otherCount = static_cast<int>(others.size());
  } catch (...) {
    Clear();
    cormist::RecordCurrentException();
  }
}

int CPageCodeList::SearchRun(const char* code, int first, int count) const {
  // Code is just its characters, so the string can be walked as an array of codes, starting at the
  // run's first one.
  auto* begin = reinterpret_cast<const Code*>(m_codes.data()) + first;
  Code key;
  std::memcpy(key.text, code, kCodeLength);
  const Code* found = std::lower_bound(begin, begin + count, key, CodeLess);
  // lower_bound gives the first code not below the key, which may be a different code, so equality
  // is checked too.
  if (found == begin + count || CompareCodes(found->text, code) != 0) return -1;
  return first + static_cast<int>(found - begin);
}

// Must sort codes into runs just as Reload does. With the list 1101, 2330, 006A, TX00, looking up
// 006A searches one code from position 2. Four characters must be readable at the pointer.
int CPageCodeList::Find(const char* code) const {
  if (IsDigitCode(code) && m_digitCount > 0) return SearchRun(code, 0, m_digitCount);
  if (IsDigitCodeWithA(code) && m_digitWithACount > 0) return SearchRun(code, m_digitCount, m_digitWithACount);
  if (m_otherCount > 0) return SearchRun(code, m_digitCount + m_digitWithACount, m_otherCount);
  return -1;
}

void CPageCodeList::GetCodeAt(int position, char out[5]) const { CopyOut(m_codes, position, out); }

CQuoteCodeList::CQuoteCodeList(const char* exchange, std::uint32_t digitFlag, std::uint16_t sector)
    : m_digitFlag(digitFlag), m_sector(sector) {
  CopyFilter(m_exchangeFilter, exchange);
}

void CQuoteCodeList::Reload() {
  m_codes.clear();
  const int flag = static_cast<int>(m_digitFlag);
  try {
    if (const char* exchange = FilterOrNull(m_exchangeFilter)) {
      int count = TessaryGetNumberOfQuoteSymbol2(exchange, flag, m_sector);
      if (count <= 0) return;
      std::string codes(static_cast<std::size_t>(count) * kCodeLength, ' ');
      if (!TessaryGetQuoteSymbolIDList2(exchange, flag, m_sector, codes.data())) return;
      SortCodes(codes.data(), count);
      m_codes = std::move(codes);
      return;
    }
    int exchanges = TessaryGetNumberOfExchange();
    if (exchanges <= 0) return;
    std::string exchangeCodes(static_cast<std::size_t>(exchanges) * kCodeLength, ' ');
    if (!TessaryGetExchangeIDList(exchangeCodes.data())) return;
    std::string codes;
    for (int e = 0; e < exchanges; ++e) {
      // The extra zero byte ends the exchange code, which the fetched list holds without
      // terminators.
      char exchange[kCodeLength + 1] = {};
      std::memcpy(exchange, exchangeCodes.data() + e * kCodeLength, kCodeLength);
      int count = TessaryGetNumberOfQuoteSymbol2(exchange, flag, m_sector);
      // An exchange without quotes, or whose list can't be fetched, is passed over and the others
      // still load.
      if (count <= 0) continue;
      std::string part(static_cast<std::size_t>(count) * kCodeLength, ' ');
      if (!TessaryGetQuoteSymbolIDList2(exchange, flag, m_sector, part.data())) continue;
      SortCodes(part.data(), count);
      codes += part;
    }
    m_codes = std::move(codes);
  } catch (...) {
    m_codes.clear();
    cormist::RecordCurrentException();
  }
}

// Looks at each code in turn, because without an exchange filter the list is sorted only inside
// each exchange's part and halving could miss a code.
int CQuoteCodeList::Find(const char* code) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (CompareCodes(m_codes.data() + i * kCodeLength, code) == 0) return i;
  return -1;
}

void CQuoteCodeList::GetCodeAt(int position, char out[5]) const { CopyOut(m_codes, position, out); }

CSymbolIndex::CSymbolIndex() : m_pages(nullptr, 0), m_quotes(nullptr, 1, 0) {}

void CSymbolIndex::GetCodeAt(int index, char out[5]) const {
  // With three pages loaded, index 3 is quote position 0. A negative index goes to the pages and
  // gives an empty string.
  const int pages = m_pages.GetCount();
  if (index < pages)
    m_pages.GetCodeAt(index, out);
  else
    m_quotes.GetCodeAt(index - pages, out);
}

const char* CSymbolIndex::GetCodeAt(int index) const {
  // All callers share this buffer, so the text lasts only until the next call.
  static char buffer[kCodeLength + 1];
  GetCodeAt(index, buffer);
  return buffer;
}

// A code that is both a page and a quote is found as the page.
int CSymbolIndex::FindCode(const char* code) const {
  int position = m_pages.Find(code);
  if (position >= 0) return position;
  position = m_quotes.Find(code);
  return position < 0 ? -1 : m_pages.GetCount() + position;
}

// Indexes obtained before a reload may name other symbols afterwards.
void CSymbolIndex::Reload() {
  m_pages.Reload();
  m_quotes.Reload();
}

// Created on the first call, and empty until Reload is called.
CSymbolIndex& GetSymbolIndex() {
  static CSymbolIndex index;
  return index;
}

}  // namespace qel
