#pragma once

#include <vector>

#include "container_fixture.h"

// A container whose tables a test may look at.
class Probe : public CQZDFFile {
 public:
  Span ItemSpan(const char* name) const {
    const CItemEntry* entry = LocateItem(name);
    return entry ? Span{entry->m_nOffset, entry->m_nLength, entry->m_nAlloc} : Span{-1, -1, -1};
  }
  std::vector<Span> FreeBlocks() const {
    std::vector<Span> blocks;
    for (const auto& block : m_freeList.Blocks()) blocks.push_back({block->m_nOffset, block->m_nLength, block->m_nAlloc});
    return blocks;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < m_itemTable.GetSize(); ++i) names.emplace_back(m_itemTable.GetAt(i)->m_szName);
    return names;
  }
  int TableSize() const { return m_itemTable.GetSize(); }  // without a sync
  int DataEnd() const { return m_nDataEnd; }
  std::uint32_t Buckets() const { return m_map.GetHashTableSize(); }
  BOOL Dirty() const { return m_bDirty; }
  // Adds an item of `size` bytes and lets go of its stream.
  bool Add(const char* name, int size) {
    CQZDFStream stream;
    return AddItem(name, &stream, size);
  }
};
