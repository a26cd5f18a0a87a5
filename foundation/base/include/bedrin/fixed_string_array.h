#pragma once

#include <memory>

#include "platform/archive.h"
#include "platform/export.h"
#include "platform/object.h"

// A growable array of short texts of one maximum width, stored back to back
// in one block: element i is width + 1 bytes at i * (width + 1), the text,
// its terminator and zero padding. Elements the array adds are empty.
// Indexes outside the array are ignored (GetAt gives an empty text).
class QZ_EXPORT CQZFixedStringArray : public platform::CObject {
  QZ_DECLARE_SERIAL(CQZFixedStringArray)

 public:
  CQZFixedStringArray();
  explicit CQZFixedStringArray(int width);
  ~CQZFixedStringArray() override;
  CQZFixedStringArray(const CQZFixedStringArray& other);
  CQZFixedStringArray& operator=(const CQZFixedStringArray& other);

  int GetSize() const { return m_nSize; }
  // `growBy` other than -1 is kept first; 0 grows by size / 8, 4 to 1024.
  void SetSize(int newSize, int growBy = -1);
  void FreeExtra();
  void RemoveAll();

  // Copies the element's width bytes and a terminator into `text`, which
  // holds width + 1 bytes.
  void GetAt(int index, char* text) const;
  // Stores up to width characters of `text`; beyond the size only with
  // `grow`, which first makes the array index + 1 long.
  void SetAt(int index, const char* text, bool grow = false);
  int Add(const char* text);
  void InsertAt(int index, const char* text);
  void RemoveAt(int index, int count = 1);

  // The count (the archive's count form), then the elements as they are.
  // The width is not stored: a reader must be built with the writer's width.
  void Serialize(platform::Archive& archive) override;

 protected:
  int GetCapacity() const { return m_nMaxSize; }

 private:
  char* Element(int index) const { return m_pData.get() + static_cast<std::size_t>(index) * m_nElementSize; }

  std::unique_ptr<char[]> m_pData;  // null without storage
  int m_nSize = 0;
  int m_nMaxSize = 0;
  int m_nGrowBy = 0;
  int m_nElementSize = 1;
};
