/*
 * Keeps strings in one block of equal slots, each holding its text and a terminator. Growth goes
 * through SetSize, which keeps the used count apart from the allocated count; Add and InsertAt
 * grow the array before they store a text with SetAt. RemoveAt only shifts slots down and leaves
 * the block as large as it was. Serialize transfers the count and the raw slots but not the slot
 * size, so reader and writer need the same width.
 */
#include "bedrin/fixed_string_array.h"

#include <algorithm>
#include <climits>
#include <cstring>

QZ_IMPLEMENT_SERIAL(CQZFixedStringArray, platform::CObject, 0)

CQZFixedStringArray::CQZFixedStringArray() = default;

// The extra byte is for the terminator: width 8 makes 9-byte slots, and a negative width counts as
// 0.
CQZFixedStringArray::CQZFixedStringArray(int width) : m_nElementSize(std::max(width, 0) + 1) {}

CQZFixedStringArray::~CQZFixedStringArray() = default;

CQZFixedStringArray::CQZFixedStringArray(const CQZFixedStringArray& other)
    : CObject(other), m_nGrowBy(other.m_nGrowBy), m_nElementSize(other.m_nElementSize) {
  *this = other;
}

CQZFixedStringArray& CQZFixedStringArray::operator=(const CQZFixedStringArray& other) {
  if (this == &other) return *this;
  // The old block must go before the slot size changes: m_nMaxSize counts slots of the old size,
  // and SetSize could otherwise reuse a block with too few bytes.
  RemoveAll();
  m_nElementSize = other.m_nElementSize;
  m_nGrowBy = other.m_nGrowBy;
  SetSize(other.m_nSize);
  if (m_nSize != 0) std::memcpy(m_pData.get(), other.m_pData.get(), static_cast<std::size_t>(m_nSize) * m_nElementSize);
  return *this;
}

void CQZFixedStringArray::SetSize(int newSize, int growBy) {
  if (growBy != -1) m_nGrowBy = growBy;
  if (newSize < 0) return;
  if (newSize == 0) {
    RemoveAll();
    return;
  }
  auto bytes = [this](int count) { return static_cast<std::size_t>(count) * m_nElementSize; };
  if (!m_pData) {
    m_pData = std::make_unique<char[]>(bytes(newSize));
    m_nSize = m_nMaxSize = newSize;
    return;
  }
  if (newSize <= m_nMaxSize) {
    // Slots past m_nSize can still hold text left by a shrink or RemoveAt, so they are cleared
    // before they become elements again.
    if (newSize > m_nSize) std::memset(Element(m_nSize), 0, bytes(newSize - m_nSize));
    m_nSize = newSize;
    return;
  }
  // Without a set step the array grows by an eighth of its size, within 4 to 1024 slots: 16
  // elements give 4, 100 give 12, 10000 give 1024.
  int step = m_nGrowBy != 0 ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
  int capacity = m_nMaxSize > INT_MAX - step ? INT_MAX : m_nMaxSize + step;
  capacity = std::max(newSize, capacity);
  auto block = std::make_unique<char[]>(bytes(capacity));  // zeroed
  std::memcpy(block.get(), m_pData.get(), bytes(m_nSize));
  m_pData = std::move(block);
  m_nSize = newSize;
  m_nMaxSize = capacity;
}

void CQZFixedStringArray::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  if (m_nSize == 0) {
    RemoveAll();
    return;
  }
  auto block = std::make_unique<char[]>(static_cast<std::size_t>(m_nSize) * m_nElementSize);
  std::memcpy(block.get(), m_pData.get(), static_cast<std::size_t>(m_nSize) * m_nElementSize);
  m_pData = std::move(block);
  m_nMaxSize = m_nSize;
}

void CQZFixedStringArray::RemoveAll() {
  m_pData.reset();
  m_nSize = m_nMaxSize = 0;
}

void CQZFixedStringArray::GetAt(int index, char* text) const {
  int width = m_nElementSize - 1;
  if (index < 0 || index >= m_nSize) {
    text[0] = '\0';
    return;
  }
  std::memcpy(text, Element(index), static_cast<std::size_t>(width));
  // Slots read by Serialize are raw bytes, so the terminator is set whatever the slot's last byte
  // holds.
  text[width] = '\0';
}

void CQZFixedStringArray::SetAt(int index, const char* text, bool grow) {
  if (index < 0) return;
  if (index >= m_nSize) {
    if (!grow) return;
    SetSize(index + 1);
  }
  // A text without a terminator within the width (a blank-padded code
  // field) is stored as its first width characters.
  char* element = Element(index);
  auto width = static_cast<std::size_t>(m_nElementSize - 1);
  std::size_t length = text != nullptr ? strnlen(text, width) : 0;
  if (length != 0) std::memcpy(element, text, length);
  // Clears at least the terminator byte: with width 4, "AB" is followed by three zero bytes and
  // "ABCDEF" is kept as "ABCD" and one.
  std::memset(element + length, 0, m_nElementSize - length);
}

int CQZFixedStringArray::Add(const char* text) {
  int index = m_nSize;
  SetSize(index + 1);
  SetAt(index, text, true);
  return index;
}

void CQZFixedStringArray::InsertAt(int index, const char* text) {
  if (index < 0) return;
  if (index < m_nSize) {
    int oldSize = m_nSize;
    SetSize(oldSize + 1);
    std::memmove(Element(index + 1), Element(index), static_cast<std::size_t>(oldSize - index) * m_nElementSize);
  } else {
    // An index past the end leaves empty elements between: inserting at 5 into 2 elements makes 6,
    // with 2 to 4 empty.
    SetSize(index + 1);
  }
  SetAt(index, text, true);
}

void CQZFixedStringArray::RemoveAt(int index, int count) {
  if (index < 0 || count <= 0 || index >= m_nSize) return;
  count = std::min(count, m_nSize - index);
  int after = m_nSize - index - count;
  if (after != 0) {
    std::memmove(Element(index), Element(index + count), static_cast<std::size_t>(after) * m_nElementSize);
  }
  m_nSize -= count;
}

void CQZFixedStringArray::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteCount(static_cast<std::uint32_t>(m_nSize));
    archive.Write(m_pData.get(), static_cast<std::size_t>(m_nSize) * m_nElementSize);
    return;
  }
  // The elements must be in the stream before the block is made for them.
  std::uint32_t count = archive.ReadCount(static_cast<std::uint64_t>(m_nElementSize));
  // A larger count would turn negative in the cast below, and SetSize ignores negative sizes.
  if (count > static_cast<std::uint32_t>(INT_MAX)) {
    throw platform::ArchiveException(platform::ArchiveException::badIndex, "too many elements");
  }
  SetSize(static_cast<int>(count));
  archive.ReadExact(m_pData.get(), static_cast<std::size_t>(count) * m_nElementSize);
}
