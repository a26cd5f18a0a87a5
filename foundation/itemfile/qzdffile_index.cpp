// Reading and writing the index of a named container.
#include <algorithm>

#include "folvane/qzdffile.h"
#include "index_format.h"

namespace {

// Moves the index of a named container between its file and the tables in memory. Loading empties
// the tables, parses the file, drops records without a name, settles the data end and builds the
// name map last. Writing builds the parts in memory first and then writes either everything or one
// record with the parts around it. The header and length last seen on disk are remembered to save
// work, and are forgotten before each write that could leave them wrong.
constexpr std::uint64_t kRecord = kItemEntrySize;

// Picks a bucket count a little above the top of the range the item count falls in: 120 items get
// 503 buckets. Above 1000 items it stays at 2003, however many there are.
std::uint32_t BucketsFor(int items) {
  if (items < 50) return 53;
  if (items < 100) return 101;
  if (items < 500) return 503;
  if (items < 1000) return 1003;
  return 2003;
}

}  // namespace

BOOL CQZDFFile::ReadIdx() { return LoadIndexFile() == IndexLoad::ok ? TRUE : FALSE; }

CQZDFFileBase::IndexLoad CQZDFFile::LoadIndexFile() {
  if (IsReadOnlySharedFile()) InvalidateIdxReadCache();
  // The tables are emptied before the file is read, so an index that is unreadable or damaged
  // leaves the container without items.
  m_itemTable.CleanAll();
  m_freeList.CleanAll();
  m_map.RemoveAll();
  m_nDataEnd = 0;
  std::optional<folvane::IndexImage> image;
  try {
    std::vector<std::uint8_t> bytes = folvane::ReadWholeFile(m_idxFile);
    image = folvane::ParseIndex(bytes, !m_bReadOnly, m_dataFile.GetLength());
    m_headerOnDisk.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), folvane::kHeaderSize)));
    m_nIdxLength = static_cast<std::int64_t>(bytes.size());
  } catch (const std::exception&) {
    return IndexLoad::ioError;
  }
  if (!image) return IndexLoad::damaged;
  try {
    if (image->headerMatches) {
      m_nUserVersion = image->userVersion;
      m_nAllocBoundary = image->boundary;
    } else {
      // Without a matching header the present user version and boundary stay in force, and the
      // dirty flag gets them written later.
      m_bDirty = TRUE;
    }
    m_timeTag = image->timeTag;
    m_strType = std::move(image->type);
    m_nDataEnd = image->dataEnd;
    InstallTable(image->items, image->blocks);
    // This runs before the data end is worked out, so the space of dropped records no longer
    // counts, and before the map is built, so the map does not point at a removed entry.
    FixupTable();
    if (!m_bReadOnly) AdjustFileSize();
    BuildMap();
  } catch (const std::exception&) {
    return IndexLoad::ioError;
  }
  return IndexLoad::ok;
}

void CQZDFFile::InstallTable(std::vector<CItemEntry>& items, std::vector<CItemEntry>& blocks) {
  // Each entry is an object of its own, so the pointers held by the map and the streams stay good
  // when the table grows.
  for (const CItemEntry& item : items) m_itemTable.Add(std::make_unique<CItemEntry>(item));
  for (const CItemEntry& block : blocks) m_freeList.Blocks().push_back(std::make_unique<CItemEntry>(block));
}

void CQZDFFile::FixupTable() {
  // Going backwards, a removal shifts only records that have been looked at already.
  for (int i = m_itemTable.GetSize() - 1; i >= 0; --i) {
    if (m_itemTable.GetAt(i)->m_szName[0] != '\0') continue;
    m_itemTable.RemoveAt(i);
    m_bDirty = TRUE;
    m_bWholeWriteDue = TRUE;  // the file's table has the record still
  }
}

// The data end becomes the furthest end of an item or free block: items up to 3000 and a free
// block up to 3500 give 3500, and the file is cut or extended to match.
void CQZDFFile::AdjustFileSize() {
  std::int64_t end = folvane::kFirstDataOffset;
  for (int i = 0; i < m_itemTable.GetSize(); ++i)
    end = std::max(end, std::int64_t{m_itemTable.GetAt(i)->m_nOffset} + m_itemTable.GetAt(i)->m_nAlloc);
  for (const auto& block : m_freeList.Blocks()) end = std::max(end, std::int64_t{block->m_nOffset} + block->m_nAlloc);
  if (end != m_nDataEnd) {
    m_nDataEnd = static_cast<std::int32_t>(end);
    m_bDirty = TRUE;
  }
  if (m_dataFile.GetLength() != static_cast<std::uint64_t>(m_nDataEnd)) m_dataFile.SetLength(m_nDataEnd);
}

void CQZDFFile::BuildMap() {
  m_map.InitHashTable(BucketsFor(m_itemTable.GetSize()));
  for (int i = 0; i < m_itemTable.GetSize(); ++i) m_map.SetAt(m_itemTable.GetAt(i));
}

// An index of 0 or more asks for that record alone and -1 for the whole table. With header updates
// off nothing is written, yet the result is TRUE and the index stays dirty.
BOOL CQZDFFile::WriteIdx(int index) {
  if (!m_bDirty) return TRUE;
  if (!m_bHeaderUpdateMode) {
    m_bWholeWriteDue = TRUE;  // this change waits, so no later single record may be written alone
    return TRUE;
  }
  if (m_bWholeWriteDue || index >= m_itemTable.GetSize()) index = -1;
  try {
    m_timeTag = platform::GetSystemTime();
    std::vector<std::uint8_t> header = folvane::BuildHeader(m_sSignature, kFormatVersion, m_nUserVersion, m_nAllocBoundary);
    std::vector<std::uint8_t> body;
    folvane::ByteWriter out(body);
    out.U32(0);
    folvane::WriteTimeTag(out, m_timeTag);
    out.U32(static_cast<std::uint32_t>(m_freeList.GetCount()));
    out.String(m_strType);
    out.I32(m_nDataEnd);
    // The count goes out even with a single record, so that an item just added at the end is
    // counted on disk.
    out.U32(static_cast<std::uint32_t>(m_itemTable.GetSize()));

    std::vector<std::uint8_t> record;
    // The table starts behind the type text, so its place depends on that text's length. SetType
    // therefore asks for a whole write.
    std::size_t tableStart = folvane::kBodyOffset + body.size();
    if (index < 0) {
      for (int i = 0; i < m_itemTable.GetSize(); ++i) folvane::WriteEntry(out, *m_itemTable.GetAt(i));
    } else {
      folvane::ByteWriter one(record);
      folvane::WriteEntry(one, *m_itemTable.GetAt(index));
    }
    std::vector<std::uint8_t> freeList;
    // In a whole write the free list follows the records in the same buffer; for a single record
    // it is kept apart, as it belongs behind the untouched rest of the table.
    folvane::ByteWriter tail(index < 0 ? body : freeList);
    tail.U32(static_cast<std::uint32_t>(m_freeList.GetCount()));
    for (const auto& block : m_freeList.Blocks()) folvane::WriteEntry(tail, *block);

    if (header != m_headerOnDisk) {
      // Forgotten before the write and set again after it, so that a failed write is not taken for
      // a header on disk. The length below is handled the same way.
      m_headerOnDisk.clear();
      m_idxFile.WriteAt(0, header.data(), header.size());
      m_headerOnDisk = std::move(header);
    }
    std::int64_t before = m_nIdxLength;
    m_nIdxLength = -1;
    m_idxFile.WriteAt(folvane::kBodyOffset, body.data(), body.size());
    std::uint64_t end = folvane::kBodyOffset + body.size();
    if (index >= 0) {
      std::uint64_t tableEnd = tableStart + kRecord * m_itemTable.GetSize();
      std::uint64_t at = tableStart + kRecord * index;
      // With 10 items, record 9 touches the free list and both go out together. Record 4 has five
      // others behind it, so two writes are needed.
      if (at + kRecord == tableEnd) {  // the last record: one write with the free list
        record.insert(record.end(), freeList.begin(), freeList.end());
      } else {
        m_idxFile.WriteAt(tableEnd, freeList.data(), freeList.size());
      }
      m_idxFile.WriteAt(at, record.data(), record.size());
      end = tableEnd + freeList.size();
    }
    // The file is now as long as the larger of its old length and the end just written. A length
    // of 5000 with an end at 4800 is cut; 4800 with an end at 5000 has grown already.
    std::uint64_t length = before >= 0 ? std::max(static_cast<std::uint64_t>(before), end) : m_idxFile.GetLength();
    if (length != end) m_idxFile.SetLength(end);
    m_nIdxLength = static_cast<std::int64_t>(end);
  } catch (const std::exception&) {
    m_bWholeWriteDue = TRUE;
    return FALSE;
  }
  m_bDirty = FALSE;
  m_bWholeWriteDue = FALSE;
  return TRUE;
}
