#pragma once

// The codes of the symbol database in one fixed order, so that a pane can step
// to the next or previous symbol and find where a code stands. Codes are kept
// as 4-character entries run together in one string.

#include <cstdint>
#include <string>

#include "platform/export.h"

namespace qel {

QZ_EXPORT bool IsDigitCode(const char* code);
QZ_EXPORT bool IsDigitCodeWithA(const char* code);
// Byte order of the first four characters; the order of every sort and search.
QZ_EXPORT int CompareCodes(const char* a, const char* b);

inline constexpr int kCodeLength = 4;

// Page codes of the store (optionally of one group and one sector) in three
// sorted runs: four digits, three digits and "A", then all others.
class QZ_EXPORT CPageCodeList {
 public:
  explicit CPageCodeList(const char* groupCode = nullptr, std::uint16_t sector = 0);

  void Reload();
  int Find(const char* code) const;
  // An empty text outside 0 .. count - 1.
  void GetCodeAt(int position, char out[5]) const;
  int GetCount() const { return static_cast<int>(m_codes.size() / kCodeLength); }

  int GetDigitCount() const { return m_digitCount; }
  int GetDigitWithACount() const { return m_digitWithACount; }
  int GetOtherCount() const { return m_otherCount; }

 private:
  int SearchRun(const char* code, int first, int count) const;
  void Clear();

  char m_groupFilter[8] = {};
  std::string m_codes;
  int m_digitCount = 0;
  int m_digitWithACount = 0;
  int m_otherCount = 0;
  std::uint16_t m_sector;
};

// Quote codes of the store (optionally of one exchange), grouped by exchange
// in the store's order and sorted within each exchange.
class QZ_EXPORT CQuoteCodeList {
 public:
  explicit CQuoteCodeList(const char* exchange = nullptr, std::uint32_t digitFlag = 0, std::uint16_t sector = 0);

  void Reload();
  int Find(const char* code) const;
  void GetCodeAt(int position, char out[5]) const;
  int GetCount() const { return static_cast<int>(m_codes.size() / kCodeLength); }

 private:
  char m_exchangeFilter[8] = {};
  std::uint32_t m_digitFlag;
  std::string m_codes;
  std::uint16_t m_sector;
};

// Every page code, then every quote code; a four-digit code that is both a
// page and a quote stands once, as a page.
class QZ_EXPORT CSymbolIndex {
 public:
  CSymbolIndex();

  int GetCount() const { return m_pages.GetCount() + m_quotes.GetCount(); }
  void GetCodeAt(int index, char out[5]) const;
  // The code in one process-wide buffer that the next call overwrites.
  const char* GetCodeAt(int index) const;
  int FindCode(const char* code) const;
  void Reload();

  const CPageCodeList& Pages() const { return m_pages; }
  const CQuoteCodeList& Quotes() const { return m_quotes; }

 private:
  CPageCodeList m_pages;
  CQuoteCodeList m_quotes;
};

// The index of the whole process, empty until the price board reloads it.
QZ_EXPORT CSymbolIndex& GetSymbolIndex();

}  // namespace qel
