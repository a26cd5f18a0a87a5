#pragma once

#include <cstddef>
#include <vector>

#include "bedrin/fixed_string_array.h"
#include "platform/archive.h"
#include "platform/export.h"
#include "platform/object.h"
#include "qelshellcore/quote_fields.h"

struct tagQZIQuoteSymbol;

namespace qel {

// A growable array of one record type of a quote page. New elements are zero.
// The arrays are objects with a Serialize of their own but without run-time
// class information of their own: a page stores them by calling Serialize.
template <class Element>
class CRecordArray : public platform::CObject {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void SetSize(int size) { m_items.resize(size > 0 ? static_cast<std::size_t>(size) : 0); }
  void RemoveAll() { m_items.clear(); }
  int Add(const Element& element) {
    m_items.push_back(element);
    return GetSize() - 1;
  }
  void InsertAt(int index, const Element& element) { m_items.insert(m_items.begin() + index, element); }
  void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
  Element& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
  const Element& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
  const std::vector<Element>& Items() const { return m_items; }
  friend bool operator==(const CRecordArray& a, const CRecordArray& b) { return a.m_items == b.m_items; }

 protected:
  std::vector<Element> m_items;
};

// The columns of a quote page. Stored as the archive's count and then 8 bytes
// per column (field id, width; little-endian). Reading checks the count
// against the bytes left and drops columns whose field id is outside 0..28;
// a truncated archive throws an ArchiveException and leaves the array.
class QZ_EXPORT CQuoteColumnArray : public CRecordArray<QuoteColumn> {
 public:
  static constexpr std::size_t kElementBytes = 8;

  // n columns of field ids[i] and width 0; empty with n below 1 or no ids.
  void SetFieldIds(const int* ids, int n);
  void Serialize(platform::Archive& archive) override;
};

// The price alerts of a quote page: as the columns, 12 bytes per alert (code,
// upper bound, lower bound).
class QZ_EXPORT CAlertEntryArray : public CRecordArray<AlertEntry> {
 public:
  static constexpr std::size_t kElementBytes = 12;

  void Serialize(platform::Archive& archive) override;
};

// Quote symbol codes of 4 characters, serialized by the fixed-width string
// array: the count, then 5 bytes per code (the code and a zero).
// Pointers to quote symbols of the running store, in memory only: they stay
// valid until the store stops.
class QZ_EXPORT CSymbolPtrArray {
 public:
  int GetSize() const { return static_cast<int>(m_symbols.size()); }
  const tagQZIQuoteSymbol* GetAt(int index) const { return m_symbols.at(static_cast<std::size_t>(index)); }
  void Add(const tagQZIQuoteSymbol* symbol) { m_symbols.push_back(symbol); }
  void RemoveAll() { m_symbols.clear(); }

 private:
  std::vector<const tagQZIQuoteSymbol*> m_symbols;
};

class QZ_EXPORT CSymbolCodeArray : public CQZFixedStringArray {
 public:
  static constexpr int kCodeLength = 4;

  CSymbolCodeArray();
  CSymbolCodeArray(const CSymbolCodeArray& other);
  CSymbolCodeArray& operator=(const CSymbolCodeArray& other);
  ~CSymbolCodeArray() override;

  // `codes` is n codes of 4 characters run together; with n below 1 or no
  // codes the array becomes empty.
  void SetPackedCodes(const char* codes, int n);

  // The store's symbol of each code in order; codes it does not know are left out.
  void GetQuoteSymbols(CSymbolPtrArray& symbols) const;
  // The codes of the non-null symbols, in order.
  void SetQuoteSymbols(const CSymbolPtrArray& symbols);
};

}  // namespace qel
