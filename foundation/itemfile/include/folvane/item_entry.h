#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "folvane/types.h"
#include "platform/export.h"

namespace folvane {

// Where an item lies in the data file; both entry kinds begin with it, and it
// is all a stream looks at.
struct ItemSpan {
  std::int32_t m_nOffset = 0;
  std::int32_t m_nLength = 0;  // 0 in a free block
  std::int32_t m_nAlloc = 0;   // bytes reserved, at least the length
};

}  // namespace folvane

inline constexpr int kItemNameMax = 32;
inline constexpr int kItemEntrySize = 48;

// An item or a free block of a named container; 48 bytes in the index.
struct QZ_EXPORT CItemEntry : folvane::ItemSpan {
  char m_szName[kItemNameMax + 1] = {};
  std::uint8_t m_bMark = 0;  // in memory only, while a reader reloads
};

// The items in table order; owns them.
class QZ_EXPORT CItemEntryArray {
 public:
  CItemEntryArray();
  virtual ~CItemEntryArray();
  CItemEntryArray(const CItemEntryArray&) = delete;
  CItemEntryArray& operator=(const CItemEntryArray&) = delete;

  int GetSize() const { return static_cast<int>(m_entries.size()); }
  CItemEntry* GetAt(int index) const { return m_entries[static_cast<std::size_t>(index)].get(); }
  CItemEntry* Add(std::unique_ptr<CItemEntry> entry);
  // Puts `entry` at `index` and hands back the one that was there.
  std::unique_ptr<CItemEntry> Replace(int index, std::unique_ptr<CItemEntry> entry);
  std::unique_ptr<CItemEntry> RemoveAt(int index);
  void CleanAll();

 private:
  std::vector<std::unique_ptr<CItemEntry>> m_entries;
};

// The free blocks in ascending offset; owns them.
class QZ_EXPORT CItemEntryList {
 public:
  using List = std::list<std::unique_ptr<CItemEntry>>;

  CItemEntryList();
  virtual ~CItemEntryList();
  CItemEntryList(const CItemEntryList&) = delete;
  CItemEntryList& operator=(const CItemEntryList&) = delete;

  int GetCount() const { return static_cast<int>(m_blocks.size()); }
  List& Blocks() { return m_blocks; }
  const List& Blocks() const { return m_blocks; }
  void CleanAll() { m_blocks.clear(); }

 private:
  List m_blocks;
};

// Item name to entry, with the system's string hash.
class QZ_EXPORT CItemEntryMap {
 public:
  CItemEntryMap();
  virtual ~CItemEntryMap();

  // h = h * 33 + each character as a signed byte, wrapping in 32 bits.
  static std::uint32_t HashKey(std::string_view name);
  // Empties the map and gives it `buckets` buckets.
  void InitHashTable(std::uint32_t buckets);
  std::uint32_t GetHashTableSize() const { return static_cast<std::uint32_t>(m_buckets.size()); }
  // FALSE when the name is there already (the first entry of a name wins).
  BOOL SetAt(CItemEntry* entry);
  CItemEntry* Lookup(std::string_view name) const;
  BOOL RemoveKey(std::string_view name);
  // Puts `entry` where `old` was mapped (an item that moved).
  void ReplaceEntry(const CItemEntry* old, CItemEntry* entry);
  void RemoveAll();
  int GetCount() const { return m_count; }

 private:
  std::vector<std::vector<CItemEntry*>> m_buckets;
  int m_count = 0;
};
