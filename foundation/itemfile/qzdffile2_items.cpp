// The numbered container: item space, streams and the delayed sync.
#include <algorithm>
#include <vector>

#include "folvane/qzdffile2.h"
#include "scratch_random.h"

namespace {

// Finds room for numbered items and ties streams to them. A growing item keeps its space if that
// is large enough, else takes the best free block, else new room at the end of the data file; the
// space it leaves goes to the free list. That list stays sorted by offset, with touching blocks
// merged. Streams point straight into the item table, so an item that moves keeps its entry
// object, and DoDelaySync must set the pointers anew after it has read a changed index.
constexpr std::size_t kCopyPiece = 2048;

}  // namespace

CItemEntry2* CQZDFFile2::LocateItem(int number) const {
  return number >= 0 && number < m_itemTable.GetSize() ? m_itemTable.GetAt(number) : nullptr;
}

CQZDFStream* CQZDFFile2::IsItemOpen(int number) const {
  for (CQZDFStream* stream : m_openStreams)
    if (m_itemTable.GetItemIndex(stream->m_pEntry) == number) return stream;
  return nullptr;
}

void CQZDFFile2::AddItemRef(CQZDFStream* stream, CItemEntry2* entry) {
  stream->m_pOwner = this;
  stream->m_pEntry = entry;
  stream->m_nPosition = 0;
  m_openStreams.push_back(stream);
}

void CQZDFFile2::ReleaseItemRef(CQZDFStream* stream) {
  DetachStream(*stream);
  m_openStreams.remove(stream);
}

BOOL CQZDFFile2::FindItem(int number, CQZDFStream* stream) {
  if (!stream || !m_idxFile.IsOpen()) return FALSE;
  // This must come before the lookup, as it may replace the table and with it the entries. The
  // result is not used: after a failed sync the lookup goes on in the table as it stands.
  if (m_bReadOnly) CheckSync(nullptr);
  CItemEntry2* entry = LocateItem(number);
  if (!entry || IsItemOpen(number)) return FALSE;
  AddItemRef(stream, entry);
  return TRUE;
}

// Takes the smallest block that is large enough, the first one among equals, and gives nothing
// when none fits.
std::optional<CItemEntry2> CQZDFFile2::AllocFromFreeList(int length) {
  auto& blocks = m_freeList.Blocks();
  auto best = blocks.end();
  for (auto it = blocks.begin(); it != blocks.end(); ++it)
    if (it->m_nAlloc >= length && (best == blocks.end() || it->m_nAlloc < best->m_nAlloc)) best = it;
  if (best == blocks.end()) return std::nullopt;
  CItemEntry2 chosen = *best;
  blocks.erase(best);
  // A block is split only when the rest is at least as large as the request. For 100 bytes, a
  // block of 250 gives 100 and leaves 150 free; a block of 180 is handed out whole.
  if (std::int64_t{chosen.m_nAlloc} >= 2 * std::int64_t{length}) {
    CItemEntry2 rest;
    rest.m_nOffset = chosen.m_nOffset + length;
    rest.m_nAlloc = chosen.m_nAlloc - length;
    chosen.m_nAlloc = length;
    AddToFreeList(rest);
  }
  return chosen;
}

void CQZDFFile2::AddToFreeList(const CItemEntry2& block) {
  if (block.m_nAlloc <= 0) return;
  auto& blocks = m_freeList.Blocks();
  CItemEntry2 copy = block;
  copy.m_nLength = 0;
  auto at = std::find_if(blocks.begin(), blocks.end(), [&](const CItemEntry2& b) { return b.m_nOffset > copy.m_nOffset; });
  blocks.insert(at, copy);
  // Joins neighbours that touch: blocks 2000 + 100 and 2100 + 50 become 2000 + 150. The inner loop
  // stays on the grown block, since it may now touch the next one too.
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    auto next = std::next(it);
    while (next != blocks.end() && std::int64_t{it->m_nOffset} + it->m_nAlloc == next->m_nOffset) {
      it->m_nAlloc += next->m_nAlloc;
      next = blocks.erase(next);
    }
  }
}

void CQZDFFile2::CopyContent(const folvane::ItemSpan& to, const folvane::ItemSpan& from) {
  std::vector<char> piece(kCopyPiece);
  for (std::int64_t done = 0; done < from.m_nLength;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(piece.size(), from.m_nLength - done));
    std::size_t got = m_dataFile.ReadAt(static_cast<std::uint64_t>(from.m_nOffset + done), piece.data(), want);
    // A read of nothing means the data file ends here; without this stop the loop would never
    // finish.
    if (got == 0) break;
    m_dataFile.WriteAt(static_cast<std::uint64_t>(to.m_nOffset + done), piece.data(), got);
    done += static_cast<std::int64_t>(got);
  }
}

// The entry object keeps its place in the table and takes the new space.
BOOL CQZDFFile2::AllocEntry(CItemEntry2* entry, int length) {
  // Space is never given back here, so an item already large enough only gets its new length.
  if (entry->m_nAlloc >= length) {
    entry->m_nLength = length;
    return TRUE;
  }
  std::optional<CItemEntry2> space;
  try {
    space = AllocFromFreeList(length);
    if (!space) {
      if (std::int64_t{m_nDataEnd} + length > 0x7FFFFFFF) return FALSE;
      // The file grows before m_nDataEnd moves, so a refused growth leaves the data end as it was.
      m_dataFile.SetLength(static_cast<std::uint64_t>(m_nDataEnd) + static_cast<std::uint64_t>(length));
      space = CItemEntry2{};
      space->m_nOffset = m_nDataEnd;
      space->m_nAlloc = length;
      m_nDataEnd += length;
    }
    // The content is copied before the entry is changed. If that fails, the item still stands on
    // its old space and the new space goes to the free list.
    CopyContent(*space, *entry);
  } catch (const std::exception&) {
    if (space) {
      try {
        AddToFreeList(*space);
      } catch (const std::exception&) {
      }
    }
    return FALSE;
  }
  // The old place is saved by value because the same entry object takes the new one.
  CItemEntry2 old = *entry;
  entry->m_nOffset = space->m_nOffset;
  entry->m_nLength = length;
  entry->m_nAlloc = space->m_nAlloc;
  AddToFreeList(old);
  return TRUE;
}

BOOL CQZDFFile2::OnGrowStream(CQZDFStream* stream, int length) {
  if (stream->m_pOwner != this || m_bReadOnly) return FALSE;
  int index = m_itemTable.GetItemIndex(stream->m_pEntry);
  if (index < 0 || !AllocEntry(m_itemTable.GetAt(index), length)) return FALSE;
  m_bDirty = TRUE;
  return WriteIdx(index);
}

BOOL CQZDFFile2::OnShrinkStream(CQZDFStream* stream, int length) {
  if (stream->m_pOwner != this || m_bReadOnly) return FALSE;
  int index = m_itemTable.GetItemIndex(stream->m_pEntry);
  if (index < 0) return FALSE;
  CItemEntry2* entry = m_itemTable.GetAt(index);
  entry->m_nLength = length;
  // A length of 0 leaves the item all its space. Otherwise the tail is freed: an item at 2000 with
  // 500 bytes, cut to 200, gives back 300 bytes at 2200.
  if (length > 0 && length < entry->m_nAlloc) {
    CItemEntry2 released;
    released.m_nOffset = entry->m_nOffset + length;
    released.m_nAlloc = entry->m_nAlloc - length;
    entry->m_nAlloc = length;
    AddToFreeList(released);
  }
  m_bDirty = TRUE;
  return WriteIdx(index);
}

void CQZDFFile2::OnCloseStream(CQZDFStream* stream) {
  if (stream->m_pOwner == this) ReleaseItemRef(stream);
}

// A random value of 1000 gives 256 + 232 = 488. Positions from 256 to 1023 lie in the first 1024
// bytes of the data file, which hold no item.
int CQZDFFile2::OnGetScratchPos() { return 256 + folvane::NextScratchRandom() % 768; }

// A changed index is read afresh; streams keep their item numbers. The old
// table stays until the new one has been read whole.
BOOL CQZDFFile2::DoDelaySync() {
  if (!m_bReadOnly) return TRUE;
  platform::SystemTime tag{};
  if (!ReadTimeTag(tag)) return FALSE;
  if (tag == m_timeTag) return TRUE;
  std::vector<int> numbers;
  // The numbers come from the entries' addresses, so they must be taken before the load replaces
  // the table.
  for (CQZDFStream* stream : m_openStreams) numbers.push_back(m_itemTable.GetItemIndex(stream->m_pEntry));
  if (LoadIndexFile() != IndexLoad::ok) return FALSE;
  auto number = numbers.begin();
  // The numbers stand in the order of the streams, so both steps go together even when a stream is
  // dropped. A stream whose number is past the end of the new table is detached.
  for (auto it = m_openStreams.begin(); it != m_openStreams.end(); ++number) {
    CQZDFStream* stream = *it;
    if (CItemEntry2* entry = LocateItem(*number)) {
      stream->m_pEntry = entry;
      ++it;
    } else {
      DetachStream(*stream);
      it = m_openStreams.erase(it);
    }
  }
  // This is the tag read before the load. If the file changed between the two reads, the next sync
  // sees a difference and reads again.
  m_timeTag = tag;
  return TRUE;
}
