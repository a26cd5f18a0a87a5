#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/file_exception.h"
#include "platform/string_table.h"

namespace qel {

// The quote fields a quote page can show in its columns, ids 0 to 28.
inline constexpr int kQuoteFieldCount = 29;
inline constexpr int kQuoteFieldTextSize = 32;  // name and width template, terminator included

enum QuoteFieldAlignment { alignLeft = 0, alignCenter = 1, alignRight = 2 };

struct QuoteFieldDef {
  char name[kQuoteFieldTextSize];
  std::int32_t alignment;
  char format[kQuoteFieldTextSize];  // a sample text that sizes an automatic column
};

// One field from its string resource "name,alignment,width template"; a
// missing part leaves an empty text or alignment 0.
QZ_EXPORT QuoteFieldDef ParseQuoteFieldText(std::string_view text);
// The 29 fields from the strings 12100 + id of `module` in `language`.
QZ_EXPORT std::array<QuoteFieldDef, kQuoteFieldCount> LoadQuoteFieldTable(const platform::ResourceModule& module,
                                                                          platform::Language language);

// The process-wide table, built on first use from the current resource module
// in the active language and never again: a later change of language leaves
// the names as they were. Buffers hold kQuoteFieldTextSize bytes; an id
// outside 0..28 gives an empty text and alignment 0.
QZ_EXPORT void GetQuoteFieldName(int id, char* buffer);
QZ_EXPORT int GetQuoteFieldType(int id);
QZ_EXPORT void GetQuoteFieldFormat(int id, char* buffer);

inline bool IsQuoteFieldId(std::int32_t id) { return id >= 0 && id < kQuoteFieldCount; }

// One column of a quote page, 8 bytes in files.
struct QuoteColumn {
  std::int32_t nFieldId = 0;
  std::int32_t nWidth = 0;  // pixels; below 1 the grid sizes the column itself

  void GetName(char* buffer) const { GetQuoteFieldName(nFieldId, buffer); }
  friend bool operator==(const QuoteColumn&, const QuoteColumn&) = default;
};

// One price alert of a quote page, 12 bytes in files. Bounds are scaled
// prices of the symbol; 0 means the bound is not set.
struct AlertEntry {
  char code[4] = {};  // blank-padded, not terminated
  std::int32_t nUpper = 0;
  std::int32_t nLower = 0;

  friend bool operator==(const AlertEntry&, const AlertEntry&) = default;
};

namespace detail {

inline void PutLe32(std::uint8_t* out, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::int32_t GetLe32(const std::uint8_t* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{in[i]} << (8 * i);
  return static_cast<std::int32_t>(v);
}

inline void Encode(const QuoteColumn& column, std::uint8_t* out) {
  PutLe32(out, column.nFieldId);
  PutLe32(out + 4, column.nWidth);
}
inline QuoteColumn Decode(const std::uint8_t* in, QuoteColumn*) { return {GetLe32(in), GetLe32(in + 4)}; }
inline bool IsStorable(const QuoteColumn& column) { return IsQuoteFieldId(column.nFieldId); }

inline void Encode(const AlertEntry& alert, std::uint8_t* out) {
  std::memcpy(out, alert.code, 4);
  PutLe32(out + 4, alert.nUpper);
  PutLe32(out + 8, alert.nLower);
}
inline AlertEntry Decode(const std::uint8_t* in, AlertEntry*) {
  AlertEntry alert;
  std::memcpy(alert.code, in, 4);
  alert.nUpper = GetLe32(in + 4);
  alert.nLower = GetLe32(in + 8);
  return alert;
}
inline bool IsStorable(const AlertEntry&) { return true; }

}  // namespace detail

// A growable array of fixed-size records serialized as the archive's count
// and then the records' raw little-endian bytes. New elements are zero.
template <class Element, std::size_t kBytes>
class CRecordArray {
 public:
  static constexpr std::size_t kElementBytes = kBytes;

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
  friend bool operator==(const CRecordArray&, const CRecordArray&) = default;

  // Archive: IsStoring(), WriteCount(n), ReadCount(), Write(bytes, n) and
  // Read(bytes, n) returning the bytes read, as the class library's archive.
  // A short read throws a FileException (end of file) and leaves the array as
  // it was; records that cannot be valid (a field id outside 0..28) are
  // dropped on reading.
  template <class Archive>
  void Serialize(Archive& archive) {
    std::uint8_t bytes[kBytes];
    if (archive.IsStoring()) {
      archive.WriteCount(static_cast<std::uint32_t>(m_items.size()));
      for (const Element& element : m_items) {
        detail::Encode(element, bytes);
        archive.Write(bytes, kBytes);
      }
      return;
    }
    const std::uint32_t count = archive.ReadCount();
    std::vector<Element> items;
    items.reserve(count < 1024 ? count : 1024);  // the count is the file's word, the bytes decide
    for (std::uint32_t i = 0; i < count; ++i) {
      if (archive.Read(bytes, kBytes) != kBytes)
        throw platform::FileException(platform::FileException::endOfFile);
      Element element = detail::Decode(bytes, static_cast<Element*>(nullptr));
      if (detail::IsStorable(element)) items.push_back(element);
    }
    m_items = std::move(items);
  }

 protected:
  std::vector<Element> m_items;
};

class QZ_EXPORT CQuoteColumnArray : public CRecordArray<QuoteColumn, 8> {
 public:
  // n columns of field ids[i] and width 0; empty with n below 1 or no ids.
  void SetFieldIds(const int* ids, int n);
};

class QZ_EXPORT CAlertEntryArray : public CRecordArray<AlertEntry, 12> {};

}  // namespace qel
