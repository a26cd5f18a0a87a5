/*
 * Moves quote columns and alert entries between vectors and an archive, and converts symbol codes
 * between packed bytes, a string array and the quote store's symbols. SerializeRecords finds
 * Encode, Decode and IsReadable by overload on the element type, so a further record type needs
 * all three, and its byte size must match what its Encode writes.
 */
#include "qelshellcore/quote_arrays.h"

#include <cstdint>
#include <cstring>

#include "tessary/tessary.h"

namespace qel {
namespace {

void PutLe32(std::uint8_t* out, std::int32_t value) {
  // Shifting an unsigned copy gives the same bytes on any machine, for negative values too:
  // 0x12345678 is written as 78 56 34 12.
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t GetLe32(const std::uint8_t* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{in[i]} << (8 * i);
  return static_cast<std::int32_t>(v);
}

void Encode(const QuoteColumn& column, std::uint8_t* out) {
  PutLe32(out, column.nFieldId);
  PutLe32(out + 4, column.nWidth);
}
void Decode(const std::uint8_t* in, QuoteColumn& column) { column = {GetLe32(in), GetLe32(in + 4)}; }
// A field id outside the table would index past the grid's colour slots.
bool IsReadable(const QuoteColumn& column) { return IsQuoteFieldId(column.nFieldId); }

void Encode(const AlertEntry& alert, std::uint8_t* out) {
  std::memcpy(out, alert.code, 4);
  PutLe32(out + 4, alert.nUpper);
  PutLe32(out + 8, alert.nLower);
}
void Decode(const std::uint8_t* in, AlertEntry& alert) {
  std::memcpy(alert.code, in, 4);
  alert.nUpper = GetLe32(in + 4);
  alert.nLower = GetLe32(in + 8);
}
// Alerts have no value to refuse, but the template calls IsReadable for its element type, so the
// overload has to exist.
bool IsReadable(const AlertEntry&) { return true; }

// The count, then each record's bytes. Loading reads into a scratch vector,
// so a truncated archive leaves the array as it was.
template <std::size_t kBytes, class Element>
void SerializeRecords(platform::Archive& archive, std::vector<Element>& items) {
  std::uint8_t bytes[kBytes];
  if (archive.IsStoring()) {
    archive.WriteCount(static_cast<std::uint32_t>(items.size()));
    for (const Element& element : items) {
      Encode(element, bytes);
      archive.Write(bytes, kBytes);
    }
    return;
  }
  const std::uint32_t count = archive.ReadCount(kBytes);
  std::vector<Element> read;
  read.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    archive.ReadExact(bytes, kBytes);
    Element element;
    Decode(bytes, element);
    // A refused record is left out after its bytes were consumed, so the next one still starts at
    // the right place. Three columns with a bad second one load as two.
    if (IsReadable(element)) read.push_back(element);
  }
  items = std::move(read);
}

}  // namespace

// Replaces the whole array, with width 0 for each column; a null pointer or a count below 1 leaves
// it empty.
void CQuoteColumnArray::SetFieldIds(const int* ids, int n) {
  m_items.clear();
  if (!ids || n < 1) return;
  for (int i = 0; i < n; ++i) m_items.push_back({ids[i], 0});
}

void CQuoteColumnArray::Serialize(platform::Archive& archive) { SerializeRecords<kElementBytes>(archive, m_items); }

void CAlertEntryArray::Serialize(platform::Archive& archive) { SerializeRecords<kElementBytes>(archive, m_items); }

CSymbolCodeArray::CSymbolCodeArray() : CQZFixedStringArray(kCodeLength) {}
CSymbolCodeArray::CSymbolCodeArray(const CSymbolCodeArray& other) = default;
CSymbolCodeArray& CSymbolCodeArray::operator=(const CSymbolCodeArray& other) = default;
CSymbolCodeArray::~CSymbolCodeArray() = default;

void CSymbolCodeArray::SetPackedCodes(const char* codes, int n) {
  RemoveAll();
  if (!codes || n < 1) return;
  SetSize(n);
  // The copies below fill kCodeLength bytes, so the extra last byte stays zero and ends the
  // string.
  char code[kCodeLength + 1] = {};
  for (int i = 0; i < n; ++i) {
    std::memcpy(code, codes + static_cast<std::size_t>(i) * kCodeLength, kCodeLength);
    SetAt(i, code);
  }
}

void CSymbolCodeArray::GetQuoteSymbols(CSymbolPtrArray& symbols) const {
  symbols.RemoveAll();
  char code[kCodeLength + 1] = {};
  for (int i = 0; i < GetSize(); ++i) {
    GetAt(i, code);
    // Codes the store does not know are skipped, so the result can be shorter than this array and
    // its indexes need not match.
    if (const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code)) symbols.Add(symbol);
  }
}

void CSymbolCodeArray::SetQuoteSymbols(const CSymbolPtrArray& symbols) {
  RemoveAll();
  char code[kCodeLength + 1] = {};
  for (int i = 0; i < symbols.GetSize(); ++i) {
    const tagQZIQuoteSymbol* symbol = symbols.GetAt(i);
    if (!symbol) continue;
    std::memcpy(code, symbol->code, kCodeLength);
    Add(code);
  }
}

}  // namespace qel
