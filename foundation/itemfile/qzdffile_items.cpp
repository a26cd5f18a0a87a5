// Items of a named container and the space they take.
#include <algorithm>
#include <cstring>
#include <vector>

#include "folvane/qzdffile.h"
#include "index_format.h"
#include "item_name.h"

namespace {

// Finds, adds and removes items by name and manages the space they take. Names are trimmed before
// each lookup, and an item can be open in only one stream at a time. New and growing items get
// their room from AllocEntry, which uses free blocks before it extends the data file; room given
// up goes back to the free list. An item that moves gets a new entry object in the old one's table
// place, so the map and the stream must be pointed at it.
constexpr int kCopyPiece = 64 * 1024;

}  // namespace

// Rounds up to a multiple of the boundary: with 512, a length of 1000 takes 1024, and 1024 stays
// as it is. A boundary of 0 or less means no rounding. The sum is done in 64 bits and capped so
// that it fits an int.
int CQZDFFile::CalcAllocSize(int length) const {
  if (m_nAllocBoundary <= 0) return length;
  std::int64_t rounded = (std::int64_t{length} + m_nAllocBoundary - 1) / m_nAllocBoundary * m_nAllocBoundary;
  return static_cast<int>(std::min<std::int64_t>(rounded, 0x7FFFFFFF));
}

CItemEntry* CQZDFFile::LocateItem(const char* name) const { return m_map.Lookup(name); }

// Walks the table because the map yields an entry but not its position, which WriteIdx and the
// table's own methods need.
int CQZDFFile::LocateItemGetIndex(const char* name) const {
  for (int i = 0; i < m_itemTable.GetSize(); ++i)
    if (std::strcmp(m_itemTable.GetAt(i)->m_szName, name) == 0) return i;
  return -1;
}

CQZDFStream* CQZDFFile::IsItemOpen(const char* name) const {
  for (CQZDFStream* stream : m_openStreams)
    if (stream->m_strName == name) return stream;
  return nullptr;
}

void CQZDFFile::AddItemRef(CQZDFStream* stream, CItemEntry* entry) {
  stream->m_pOwner = this;
  stream->m_pEntry = entry;
  stream->m_nPosition = 0;
  // The stream keeps the name itself, since IsItemOpen and the grow and shrink handlers look items
  // up by it.
  stream->m_strName = entry->m_szName;
  m_openStreams.push_back(stream);
}

void CQZDFFile::ReleaseItemRef(CQZDFStream* stream) {
  DetachStream(*stream);
  stream->m_strName.clear();
  m_openStreams.remove(stream);
}

std::unique_ptr<CItemEntry> CQZDFFile::AllocFromFreeList(int length) {
  auto& blocks = m_freeList.Blocks();
  auto best = blocks.end();
  for (auto it = blocks.begin(); it != blocks.end(); ++it)
    if ((*it)->m_nAlloc >= length && (best == blocks.end() || (*it)->m_nAlloc < (*best)->m_nAlloc)) best = it;
  if (best == blocks.end()) return nullptr;
  std::unique_ptr<CItemEntry> chosen = std::move(*best);
  blocks.erase(best);
  int rounded = CalcAllocSize(length);
  // The fit is judged by the plain length, the split by the rounded one. With a boundary of 512
  // and a length of 500, a block of 1100 gives 512 and leaves 588 free, while a block of 1000 is
  // handed out whole.
  if (std::int64_t{chosen->m_nAlloc} >= 2 * std::int64_t{rounded}) {
    auto rest = std::make_unique<CItemEntry>();
    rest->m_nOffset = chosen->m_nOffset + rounded;
    rest->m_nAlloc = chosen->m_nAlloc - rounded;
    chosen->m_nAlloc = rounded;
    AddToFreeList(std::move(rest));
  }
  return chosen;
}

// Takes over the block, wipes its name and length and keeps the list sorted by offset. Blocks of
// size 0 are not filtered out here; the callers check for them.
void CQZDFFile::AddToFreeList(std::unique_ptr<CItemEntry> block) {
  std::memset(block->m_szName, 0, sizeof block->m_szName);
  block->m_nLength = 0;
  auto& blocks = m_freeList.Blocks();
  // The place is found before the insert because the search reads the block that the insert then
  // moves away.
  auto at = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b->m_nOffset > block->m_nOffset; });
  blocks.insert(at, std::move(block));
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    auto next = std::next(it);
    while (next != blocks.end() && std::int64_t{(*it)->m_nOffset} + (*it)->m_nAlloc == (*next)->m_nOffset) {
      (*it)->m_nAlloc += (*next)->m_nAlloc;
      next = blocks.erase(next);
    }
  }
}

void CQZDFFile::CopyContent(CItemEntry* to, CItemEntry* from) {
  // The buffer is no larger than the content, but has at least one byte, so an empty item is no
  // special case.
  std::vector<char> piece(static_cast<std::size_t>(std::min(kCopyPiece, std::max(from->m_nLength, 1))));
  for (std::int64_t done = 0; done < from->m_nLength;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(piece.size(), from->m_nLength - done));
    std::size_t got = m_dataFile.ReadAt(static_cast<std::uint64_t>(from->m_nOffset + done), piece.data(), want);
    if (got == 0) break;
    m_dataFile.WriteAt(static_cast<std::uint64_t>(to->m_nOffset + done), piece.data(), got);
    done += static_cast<std::int64_t>(got);
  }
}

// Returns the entry that now holds the item: the old one if its space is enough, otherwise a new
// one. Without an old entry it adds a new item under the given name. On nullptr from lack of space
// or a failed copy, the old entry is still in use.
CItemEntry* CQZDFFile::AllocEntry(CItemEntry* old, int length, const char* name) {
  if (old && old->m_nAlloc >= length) {
    old->m_nLength = length;
    return old;
  }
  std::unique_ptr<CItemEntry> entry;
  try {
    if (length >= 1) entry = AllocFromFreeList(length);
    if (!entry) {
      // An item of length 0 takes no space: its entry gets size 0 at the present data end, and the
      // file does not grow.
      int size = length < 1 ? 0 : CalcAllocSize(length);
      if (std::int64_t{m_nDataEnd} + size > 0x7FFFFFFF) return nullptr;
      if (size > 0) m_dataFile.SetLength(static_cast<std::uint64_t>(m_nDataEnd) + size);
      entry = std::make_unique<CItemEntry>();
      entry->m_nOffset = m_nDataEnd;
      entry->m_nAlloc = size;
      m_nDataEnd += size;
    }
    entry->m_nLength = length;
    // A moved item keeps its own name, so OnGrowStream can pass nullptr for it.
    const char* source = old ? old->m_szName : name;
    std::memcpy(entry->m_szName, source, std::min<std::size_t>(std::strlen(source), kItemNameMax));
    if (old) CopyContent(entry.get(), old);
  } catch (const std::exception&) {
    // Space already taken goes back; the item stays where it was.
    if (entry && entry->m_nAlloc > 0) {
      try {
        AddToFreeList(std::move(entry));
      } catch (const std::exception&) {
      }
    }
    return nullptr;
  }
  // Taken before the entry moves into the table, which owns it from then on.
  CItemEntry* placed = entry.get();
  if (!old) {
    m_itemTable.Add(std::move(entry));
    m_map.SetAt(placed);
    return placed;
  }
  int index = LocateItemGetIndex(old->m_szName);
  if (index < 0) return nullptr;
  // The map is switched while the old entry still has its name, which AddToFreeList wipes.
  m_map.ReplaceEntry(old, placed);
  std::unique_ptr<CItemEntry> freed = m_itemTable.Replace(index, std::move(entry));
  // From here on the old pointer must not be used: the block may be merged into a neighbour, or is
  // destroyed on return if it had no space.
  if (freed->m_nAlloc > 0) AddToFreeList(std::move(freed));
  return placed;
}

int CQZDFFile::GetNumberOfItem() {
  // A result of 0 can thus mean a failed sync as well as an empty container.
  if (m_bReadOnly && !CheckSync(nullptr)) return 0;
  return m_itemTable.GetSize();
}

BOOL CQZDFFile::GetItemName(int index, char* name) {
  // The index must be within the table, and the buffer must hold kItemNameMax + 1 bytes, however
  // short the name is.
  std::memcpy(name, m_itemTable.GetAt(index)->m_szName, kItemNameMax + 1);
  return TRUE;
}

BOOL CQZDFFile::CheckValidName(const char*) { return TRUE; }

BOOL CQZDFFile::FindItem(const char* name, CQZDFStream* stream) {
  if (!m_idxFile.IsOpen() || !name || !stream) return FALSE;
  std::string trimmed = folvane::TrimName(name);
  // The sync comes before the lookup because it may replace the entries that the lookup returns.
  if (m_bReadOnly && !CheckSync(trimmed.c_str())) return FALSE;
  if (IsItemOpen(trimmed.c_str())) return FALSE;
  CItemEntry* entry = LocateItem(trimmed.c_str());
  if (!entry) return FALSE;
  AddItemRef(stream, entry);
  return TRUE;
}

BOOL CQZDFFile::AddItem(const char* name, CQZDFStream* stream, int size) {
  if (!m_idxFile.IsOpen() || m_bReadOnly || !name || !stream || size < 0) return FALSE;
  std::string trimmed = folvane::TrimName(name);
  // A longer name would be cut in the index and then clash with others.
  if (trimmed.empty() || trimmed.size() > static_cast<std::size_t>(kItemNameMax)) return FALSE;
  if (IsItemOpen(trimmed.c_str()) || LocateItem(trimmed.c_str())) return FALSE;
  CItemEntry* entry = AllocEntry(nullptr, size, trimmed.c_str());
  if (!entry) return FALSE;
  AddItemRef(stream, entry);
  m_bDirty = TRUE;
  // The new item is the last one, so its record can be written alone.
  return WriteIdx(m_itemTable.GetSize() - 1);
}

BOOL CQZDFFile::RemoveItem(const char* name) {
  if (!m_idxFile.IsOpen() || m_bReadOnly || !name) return FALSE;
  std::string trimmed = folvane::TrimName(name);
  if (IsItemOpen(trimmed.c_str())) return FALSE;
  int index = LocateItemGetIndex(trimmed.c_str());
  if (index < 0) return FALSE;
  try {
    CItemEntry* entry = m_itemTable.GetAt(index);
    // The key goes only if it leads to this very entry. If two records share a name, the map may
    // point at the other, which has to stay reachable.
    if (m_map.Lookup(trimmed) == entry) m_map.RemoveKey(trimmed);
    std::unique_ptr<CItemEntry> removed = m_itemTable.RemoveAt(index);
    if (removed->m_nAlloc > 0) AddToFreeList(std::move(removed));
  } catch (const std::exception&) {
    return FALSE;
  }
  m_bDirty = TRUE;
  // The records behind the removed one have moved up by one place, so the whole table is written.
  return WriteIdx(-1);
}

BOOL CQZDFFile::OnGrowStream(CQZDFStream* stream, int length) {
  if (stream->m_pOwner != this || m_bReadOnly) return FALSE;
  int index = LocateItemGetIndex(stream->m_strName.c_str());
  if (index < 0) return FALSE;
  CItemEntry* entry = AllocEntry(static_cast<CItemEntry*>(stream->m_pEntry), length, nullptr);
  if (!entry) return FALSE;
  // AllocEntry may have moved the item and released its old entry, so the stream has to take the
  // returned one. The position found above still holds, as the new entry stands in the same place.
  stream->m_pEntry = entry;
  m_bDirty = TRUE;
  return WriteIdx(index);
}

BOOL CQZDFFile::OnShrinkStream(CQZDFStream* stream, int length) {
  if (stream->m_pOwner != this || m_bReadOnly) return FALSE;
  auto* entry = static_cast<CItemEntry*>(stream->m_pEntry);
  entry->m_nLength = length;
  int rounded = CalcAllocSize(length);
  // A length of 0 leaves all the space with the item. With a boundary of 512, an item of 2048
  // bytes cut to 600 keeps 1024 and frees the other 1024.
  if (length > 0 && rounded < entry->m_nAlloc) {
    auto released = std::make_unique<CItemEntry>();
    released->m_nOffset = entry->m_nOffset + rounded;
    released->m_nAlloc = entry->m_nAlloc - rounded;
    entry->m_nAlloc = rounded;
    AddToFreeList(std::move(released));
  }
  m_bDirty = TRUE;
  return WriteIdx(LocateItemGetIndex(stream->m_strName.c_str()));
}

void CQZDFFile::OnCloseStream(CQZDFStream* stream) {
  if (stream->m_pOwner == this) ReleaseItemRef(stream);
}
