// The numbered container: files, index and opening.
#include "folvane/qzdffile2.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "container_names.h"
#include "folvane/qzdffile.h"
#include "index_format.h"
#include "platform/disk_file.h"

using platform::File;

namespace {

// Keeps the index of a container whose items are known by number, the number being the item's
// place in the table. ParseIndex2 turns the file's bytes into a separate image and checks it;
// LoadIndexFile moves it into the tables only when it is sound, so a damaged file leaves the old
// tables standing. WriteIdx goes the other way: it builds the parts in memory and then writes
// either the whole table or one record, followed by the free list. Create lays out equal items
// side by side, and Close copies the finished index to the mirror.
constexpr std::size_t kRecord2 = 12;
// A record is three 32-bit values, 12 bytes, after a 4-byte count, so the record of item 3 starts
// at 1048 + 4 + 3 * 12 = 1088.
constexpr std::size_t kCountOffset2 = 1048;  // the item count; the table follows

// An index as read from the file, held apart from the container's own tables. The user version
// counts only when headerMatches is true.
struct Image2 {
  bool headerMatches = false;
  std::uint32_t userVersion = 0;
  platform::SystemTime timeTag{};
  std::int32_t dataEnd = 0;
  std::vector<CItemEntry2> items;
  std::vector<CItemEntry2> blocks;
};

CItemEntry2 ReadRecord(folvane::ByteReader& in) {
  CItemEntry2 entry;
  entry.m_nOffset = in.I32();
  entry.m_nLength = in.I32();
  entry.m_nAlloc = in.I32();
  return entry;
}

void WriteRecord(folvane::ByteWriter& out, const folvane::ItemSpan& entry) {
  out.I32(entry.m_nOffset);
  out.I32(entry.m_nLength);
  out.I32(entry.m_nAlloc);
}

// Gives nothing when the bytes run out, a count is larger than the rest of the file can hold, or
// the blocks fail the check against the data file's length. Without the free list, the free blocks
// are neither read nor checked.
std::optional<Image2> ParseIndex2(std::span<const std::uint8_t> bytes, bool withFreeList, std::uint64_t dataLength) {
  Image2 image;
  try {
    folvane::ByteReader header(bytes);
    char signature[8];
    header.Bytes(signature, 8);
    std::uint32_t format = header.U32();
    image.userVersion = header.U32();
    // A strange signature or format does not reject the index. LoadIndexFile then keeps its
    // present user version and marks the index dirty, so that a later write puts the right header
    // in place.
    image.headerMatches =
        std::memcmp(signature, CQZDFFile2::m_sSignature, 8) == 0 && format == CQZDFFile2::kFormatVersion;
    folvane::ByteReader in(bytes, folvane::kBodyOffset);
    in.Skip(4);
    image.timeTag = folvane::ReadTimeTag(in);
    image.dataEnd = in.I32();
    std::uint32_t count = in.U32();
    // Dividing avoids the overflow that count * 12 could have, and stops a huge count before
    // reserve asks for memory. With 30 bytes left, at most 2 records are accepted.
    if (count > in.Left() / kRecord2) return std::nullopt;
    image.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) image.items.push_back(ReadRecord(in));
    if (withFreeList) {
      // This count is read with Count, not U32, to match the tail.Count call in WriteIdx; the two
      // must change together.
      std::uint32_t free = in.Count();
      if (free > in.Left() / kRecord2) return std::nullopt;
      for (std::uint32_t i = 0; i < free; ++i) {
        CItemEntry2 block = ReadRecord(in);
        block.m_nLength = 0;
        image.blocks.push_back(block);
      }
      // AddToFreeList finds a block's place by offset and merges only list neighbours, so the list
      // must start out sorted.
      std::stable_sort(image.blocks.begin(), image.blocks.end(),
                       [](const CItemEntry2& a, const CItemEntry2& b) { return a.m_nOffset < b.m_nOffset; });
    }
  } catch (const folvane::ShortData&) {
    return std::nullopt;
  }
  // Items and free blocks go into one list, so that they are checked against each other and not
  // just one kind at a time.
  std::vector<folvane::ItemSpan> spans(image.items.begin(), image.items.end());
  spans.insert(spans.end(), image.blocks.begin(), image.blocks.end());
  if (!folvane::BlocksAreSound(std::move(spans), dataLength, nullptr)) return std::nullopt;
  return image;
}

}  // namespace

const char CQZDFFile2::m_sSignature[8] = {'Q', 'Z', 'D', 'F', '2', ' ', ' ', '\0'};

CItemEntryArray2::CItemEntryArray2() = default;
CItemEntryArray2::~CItemEntryArray2() = default;

BOOL CItemEntryArray2::Init(int count, int itemSize) {
  CleanAll();
  // The end of the last item is worked out in 64 bits and must fit a signed 32-bit offset. This
  // keeps the int sums in the loop below and in Create from overflowing.
  if (count < 0 || itemSize < 0 || 1024 + std::int64_t{count} * itemSize > 0x7FFFFFFF) return FALSE;
  try {
    m_block = std::make_unique<CItemEntry2[]>(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (int i = 0; i < count; ++i) {
    // Items lie side by side after the first 1024 bytes: with items of 100 bytes, item 3 starts at
    // 1024 + 300 = 1324.
    m_block[static_cast<std::size_t>(i)].m_nOffset = 1024 + i * itemSize;
    m_block[static_cast<std::size_t>(i)].m_nAlloc = itemSize;
  }
  m_count = count;
  return TRUE;
}

// Compares addresses, not contents, so it finds only an entry object that lives in this table; a
// copy with equal values gives -1.
int CItemEntryArray2::GetItemIndex(const folvane::ItemSpan* entry) const {
  if (!m_block || !entry) return -1;
  const CItemEntry2* first = m_block.get();
  for (int i = 0; i < m_count; ++i)
    if (static_cast<const folvane::ItemSpan*>(first + i) == entry) return i;
  return -1;
}

void CItemEntryArray2::CleanAll() {
  m_block.reset();
  m_count = 0;
}

// The old block is freed, so each pointer into it dies, including those held by open streams.
// DoDelaySync notes the item numbers beforehand and sets the pointers again afterwards.
void CItemEntryArray2::Assign(std::span<const CItemEntry2> records) {
  CleanAll();
  if (records.empty()) return;
  m_block = std::make_unique<CItemEntry2[]>(records.size());
  std::copy(records.begin(), records.end(), m_block.get());
  m_count = static_cast<int>(records.size());
}

CItemEntryList2::CItemEntryList2() = default;
CItemEntryList2::~CItemEntryList2() = default;

CQZDFFile2::CQZDFFile2() = default;

CQZDFFile2::~CQZDFFile2() { Close(); }

BOOL CQZDFFile2::Open(const char* path, int count, int itemSize, int, BOOL readOnly, BOOL shared) {
  if (m_idxFile.IsOpen()) Close();
  // Kept for CreateAfresh, which is handed only the path and the sharing flag.
  m_nCreateCount = count;
  m_nCreateSize = itemSize;
  if (!readOnly) {
    if (!OpenWritableFiles(path, shared, false)) return FALSE;
    m_bDirty = FALSE;  // what the read adjusted is written with the next change
    return TRUE;
  }
  return OpenReadOnlyFiles(path, shared);
}

BOOL CQZDFFile2::CreateAfresh(const char* path, BOOL shared) {
  return Create(path, m_nCreateCount, m_nCreateSize, shared);
}

BOOL CQZDFFile2::Create(const char* path, int count, int itemSize, BOOL shared) {
  if (m_idxFile.IsOpen()) Close();
  m_bReadOnly = FALSE;
  m_bShared = shared ? TRUE : FALSE;
  // The table comes first, so a count or size that does not fit is refused before a file is
  // touched.
  if (!m_itemTable.Init(count, itemSize)) return FALSE;
  const std::int32_t dataEnd = folvane::kFirstDataOffset + count * itemSize;
  if (!CreateFiles(path, shared, static_cast<std::uint64_t>(dataEnd))) {
    Abort(TRUE);
    return FALSE;
  }
  m_nDataEnd = dataEnd;
  m_bDirty = TRUE;
  return WriteIdx(-1);
}

void CQZDFFile2::Close() {
  if (!m_idxFile.IsOpen()) return;
  Flush();
  // The name and the mode are taken while the files are open, because Abort closes them before the
  // copy is made.
  std::string idx = m_idxFile.GetFilePath();
  BOOL writable = !m_bReadOnly;
  Abort(FALSE);
  if (!writable) return;
  folvane::ContainerNames names(idx.c_str());
  try {
    // The copy is made after the index has been written and closed. If it fails, the mirror is
    // removed rather than left incomplete.
    platform::CurrentFileSystem().Copy(names.idx, names.mirror);
  } catch (const std::exception&) {
    TryRemove(names.mirror);
  }
}

BOOL CQZDFFile2::Flush() {
  if (m_bReadOnly || !m_idxFile.IsOpen()) return TRUE;
  if (m_bDirty && !WriteIdx(-1)) return FALSE;
  try {
    m_idxFile.Flush();
    m_dataFile.Flush();
  } catch (const std::exception&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CQZDFFile2::Remove(const char* path) { return CQZDFFile::Remove(path); }

void CQZDFFile2::SetUserVersion(std::uint32_t version) {
  m_nUserVersion = version;
  m_bDirty = TRUE;
}

void CQZDFFile2::Abort(BOOL remove) {
  for (CQZDFStream* stream : m_openStreams) DetachStream(*stream);
  m_openStreams.clear();
  m_itemTable.CleanAll();
  m_freeList.CleanAll();
  m_nDataEnd = 0;
  m_bDirty = FALSE;
  m_bWholeWriteDue = FALSE;
  CloseDiskFiles(remove);
}

bool CQZDFFile2::IsSoundIndex(std::span<const std::uint8_t> bytes, std::uint64_t dataLength) {
  return ParseIndex2(bytes, true, dataLength).has_value();
}

BOOL CQZDFFile2::ReadIdx() { return LoadIndexFile() == IndexLoad::ok ? TRUE : FALSE; }

// Tells a file that could not be read (ioError) from one that was read but is not sound (damaged).
// In the second case, and when the read itself fails, the tables are still the old ones.
CQZDFFileBase::IndexLoad CQZDFFile2::LoadIndexFile() {
  if (IsReadOnlySharedFile()) InvalidateIdxReadCache();
  std::optional<Image2> image;
  try {
    std::vector<std::uint8_t> bytes = folvane::ReadWholeFile(m_idxFile);
    // Only a writable container hands out space, so a read-only one leaves the free list unread.
    image = ParseIndex2(bytes, !m_bReadOnly, m_dataFile.GetLength());
  } catch (const std::exception&) {
    return IndexLoad::ioError;
  }
  if (!image) return IndexLoad::damaged;
  try {
    if (image->headerMatches)
      m_nUserVersion = image->userVersion;
    else
      m_bDirty = TRUE;
    m_timeTag = image->timeTag;
    m_nDataEnd = image->dataEnd;
    m_itemTable.Assign(image->items);
    m_freeList.CleanAll();
    for (const CItemEntry2& block : image->blocks) m_freeList.Blocks().push_back(block);
    if (!m_bReadOnly) AdjustFileSize();
  } catch (const std::exception&) {
    return IndexLoad::ioError;
  }
  return IndexLoad::ok;
}

// Sets the data end to the furthest end of an item or free block and makes the data file exactly
// that long. With items up to 1324 and a free block up to 1500, a file of 1600 bytes is cut to
// 1500.
void CQZDFFile2::AdjustFileSize() {
  // At least 1024: the data file's first bytes hold no item.
  std::int64_t end = folvane::kFirstDataOffset;
  for (int i = 0; i < m_itemTable.GetSize(); ++i)
    end = std::max(end, std::int64_t{m_itemTable.GetAt(i)->m_nOffset} + m_itemTable.GetAt(i)->m_nAlloc);
  for (const CItemEntry2& block : m_freeList.Blocks()) end = std::max(end, std::int64_t{block.m_nOffset} + block.m_nAlloc);
  if (end != m_nDataEnd) {
    m_nDataEnd = static_cast<std::int32_t>(end);
    m_bDirty = TRUE;
  }
  if (m_dataFile.GetLength() != static_cast<std::uint64_t>(m_nDataEnd)) m_dataFile.SetLength(m_nDataEnd);
}

BOOL CQZDFFile2::VerifyFile() { return DataFileEndsAt(m_nDataEnd); }

// An index of 0 or more writes that record alone, which is right only while the other records on
// disk match the table; -1 writes them all. In both cases the time tag, the data end and the free
// list are written anew.
BOOL CQZDFFile2::WriteIdx(int index) {
  if (!m_bDirty) return TRUE;
  // After a failed write the records on disk may not match the table, so one record alone would
  // not be enough.
  if (m_bWholeWriteDue || index >= m_itemTable.GetSize()) index = -1;
  try {
    m_timeTag = platform::GetSystemTime();
    std::vector<std::uint8_t> header = folvane::BuildHeader(m_sSignature, kFormatVersion, m_nUserVersion, std::nullopt);
    std::vector<std::uint8_t> body;
    folvane::ByteWriter out(body);
    // ParseIndex2 skips these four bytes; they keep the time tag in its place.
    out.U32(0);
    folvane::WriteTimeTag(out, m_timeTag);
    out.I32(m_nDataEnd);
    // The free list starts right behind the table in both kinds of write: with 10 items at 1048 +
    // 4 + 120 = 1172.
    std::size_t tableEnd = kCountOffset2 + 4 + kRecord2 * static_cast<std::size_t>(m_itemTable.GetSize());
    std::vector<std::uint8_t> record;
    if (index < 0) {
      // The count is written only with the whole table. A single record may leave it out, since
      // growing or shrinking an item does not change the number of items.
      out.U32(static_cast<std::uint32_t>(m_itemTable.GetSize()));
      for (int i = 0; i < m_itemTable.GetSize(); ++i) WriteRecord(out, *m_itemTable.GetAt(i));
    } else {
      folvane::ByteWriter one(record);
      WriteRecord(one, *m_itemTable.GetAt(index));
    }
    std::vector<std::uint8_t> freeList;
    folvane::ByteWriter tail(freeList);
    tail.Count(static_cast<std::uint32_t>(m_freeList.GetCount()));
    for (const CItemEntry2& block : m_freeList.Blocks()) WriteRecord(tail, block);

    m_idxFile.WriteAt(0, header.data(), header.size());
    m_idxFile.WriteAt(folvane::kBodyOffset, body.data(), body.size());
    if (index >= 0)
      m_idxFile.WriteAt(kCountOffset2 + 4 + kRecord2 * static_cast<std::size_t>(index), record.data(), record.size());
    m_idxFile.WriteAt(tableEnd, freeList.data(), freeList.size());
    // Only a whole write cuts the file; a single record leaves what follows.
    if (index < 0 && m_idxFile.GetLength() != tableEnd + freeList.size()) m_idxFile.SetLength(tableEnd + freeList.size());
  } catch (const std::exception&) {
    // The file may now hold old and new parts. The dirty flag stays set, and the next write puts
    // out the whole table.
    m_bWholeWriteDue = TRUE;
    return FALSE;
  }
  m_bDirty = FALSE;
  m_bWholeWriteDue = FALSE;
  return TRUE;
}

BOOL CQZDFFile2::ReadTimeTag(platform::SystemTime& tag) {
  if (IsReadOnlySharedFile()) InvalidateIdxReadCache();
  return folvane::ReadTimeTagOf(m_idxFile, tag) ? TRUE : FALSE;
}
