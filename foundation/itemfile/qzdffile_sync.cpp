// Shared readers of a named container: the delayed reload of the index.
#include <cstring>

#include "folvane/qzdffile.h"
#include "index_format.h"
#include "scratch_random.h"

// Gives 256 to 1023: a draw of 1000 leaves 232 over 768 and becomes 488. All these positions lie
// before offset 1024, where the first item of a data file starts.
int CQZDFFile::OnGetScratchPos() { return 256 + folvane::NextScratchRandom() % 768; }

BOOL CQZDFFile::ReadTimeTag(platform::SystemTime& tag) {
  if (IsReadOnlySharedFile()) InvalidateIdxReadCache();
  return folvane::ReadTimeTagOf(m_idxFile, tag) ? TRUE : FALSE;
}

BOOL CQZDFFile::ReadFreeListCount(std::uint32_t& count) {
  if (IsReadOnlySharedFile()) InvalidateIdxReadCache();
  try {
    std::uint8_t bytes[4];
    if (m_idxFile.ReadAt(folvane::kFreeCountOffset, bytes, sizeof bytes) != sizeof bytes) return FALSE;
    folvane::ByteReader in(bytes);
    count = in.U32();
    return TRUE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

BOOL CQZDFFile::DoDelaySync() {
  if (!m_bReadOnly) return TRUE;
  platform::SystemTime tag{};
  if (!ReadTimeTag(tag)) return FALSE;
  if (tag == m_timeTag) return TRUE;
  if (!ReloadFileForSync()) return FALSE;
  // Set only after a good reload, so a failed one is tried again on the next call.
  m_timeTag = tag;
  // The reload may have destroyed entries that streams still point to, so each stream is tied to
  // its entry again by name, or detached if the item is gone. Positions stay as they are; Read
  // copes with one past the end of a shortened item.
  for (auto it = m_openStreams.begin(); it != m_openStreams.end();) {
    CQZDFStream* stream = *it;
    if (CItemEntry* entry = LocateItem(stream->m_strName.c_str())) {
      stream->m_pOwner = this;
      stream->m_pEntry = entry;
      ++it;
    } else {
      DetachStream(*stream);
      stream->m_strName.clear();
      it = m_openStreams.erase(it);
    }
  }
  return TRUE;
}

// Entries of items still in the index keep their objects, so that streams on
// them stay valid; the whole index is checked before anything changes.
BOOL CQZDFFile::ReloadFileForSync() {
  InvalidateIdxReadCache();
  std::optional<folvane::IndexImage> image;
  try {
    std::vector<std::uint8_t> bytes = folvane::ReadWholeFile(m_idxFile);
    image = folvane::ParseIndex(bytes, false, m_dataFile.GetLength());
  } catch (const std::exception&) {
    return FALSE;
  }
  if (!image) return FALSE;
  try {
    m_strType = std::move(image->type);
    m_nDataEnd = image->dataEnd;
    // The marks tell which entries the new index still has. Going from A and B to A and C, A gets
    // its new span in place, C is added, and B, left unmarked, is removed by the backward loop
    // below.
    for (int i = 0; i < m_itemTable.GetSize(); ++i) m_itemTable.GetAt(i)->m_bMark = 0;
    for (const CItemEntry& record : image->items) {
      if (record.m_szName[0] == '\0') break;
      if (CItemEntry* entry = m_map.Lookup(record.m_szName)) {
        static_cast<folvane::ItemSpan&>(*entry) = record;
        entry->m_bMark = 1;
      } else {
        auto added = std::make_unique<CItemEntry>(record);
        added->m_bMark = 1;
        m_map.SetAt(m_itemTable.Add(std::move(added)));
      }
    }
    for (int i = m_itemTable.GetSize() - 1; i >= 0; --i) {
      CItemEntry* entry = m_itemTable.GetAt(i);
      if (entry->m_bMark) continue;
      // The name leaves the map only if it leads to this very entry, and does so before the table
      // drops the entry.
      if (m_map.Lookup(entry->m_szName) == entry) m_map.RemoveKey(entry->m_szName);
      m_itemTable.RemoveAt(i);
    }
  } catch (const std::exception&) {
    return FALSE;
  }
  return TRUE;
}
