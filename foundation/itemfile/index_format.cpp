/*
 * Turns the bytes of an index file into an IndexImage and supplies the pieces from which a write
 * is put together. ParseIndex reads header and body with two readers over the same bytes, then
 * hands the named items and the free blocks to BlocksAreSound in one list, so an image comes back
 * only when its blocks fit both the data file and each other. Input that ends early surfaces as
 * ShortData and becomes nullopt with a reason. The write helpers mirror the read helpers field for
 * field, so a change to one side needs the same change on the other.
 */
#include "index_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "folvane/qzdffile.h"

namespace folvane {
namespace {

// The result is false in every case, so a check can note its reason and fail in one statement;
// `why` may be null.
bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// A record of the item table or the free list; false when its name has no
// terminator.
bool ReadEntry(ByteReader& in, CItemEntry& entry) {
  entry = CItemEntry{};
  entry.m_nOffset = in.I32();
  entry.m_nLength = in.I32();
  entry.m_nAlloc = in.I32();
  in.Bytes(entry.m_szName, sizeof entry.m_szName);
  in.Skip(3);  // the mark is 0 in files, and two unused bytes
  // The whole record has been consumed by now, even when the name is bad, so the reader stands at
  // the next record. ParseIndex relies on this for free blocks, where it ignores the result.
  return std::memchr(entry.m_szName, 0, sizeof entry.m_szName) != nullptr;
}

}  // namespace

// A data file shorter than 1024 bytes counts as 1024 long, so a block of allocation 0 at offset
// 1024 passes there.
bool SpanIsSound(const ItemSpan& span, std::uint64_t dataLength) {
  if (span.m_nOffset < kFirstDataOffset || span.m_nAlloc < 0) return false;
  if (span.m_nLength < 0 || span.m_nLength > span.m_nAlloc) return false;
  // The sum is made in 64 bits because it can pass the 32-bit range: offset 2147483000 with
  // allocation 1000 ends at 2147484000 and is refused.
  std::int64_t end = std::int64_t{span.m_nOffset} + span.m_nAlloc;
  if (end > std::numeric_limits<std::int32_t>::max()) return false;
  // An empty block may sit at the very end; any other must lie in the file.
  return static_cast<std::uint64_t>(end) <= std::max<std::uint64_t>(dataLength, kFirstDataOffset);
}

bool BlocksAreSound(std::vector<ItemSpan> spans, std::uint64_t dataLength, std::string* why) {
  for (const ItemSpan& span : spans)
    if (!SpanIsSound(span, dataLength)) return Fail(why, "a block lies outside the data file");
  // Blocks of allocation 0 hold no bytes but would upset the neighbour test: one at 1500 beside a
  // block covering 1024 to 2048 would count as an overlap. They go only after their own span has
  // been checked.
  std::erase_if(spans, [](const ItemSpan& s) { return s.m_nAlloc == 0; });
  std::sort(spans.begin(), spans.end(),
            [](const ItemSpan& a, const ItemSpan& b) { return a.m_nOffset < b.m_nOffset; });
  // In offset order it is enough to compare neighbours. A block at 1024 with allocation 512 ends
  // at 1536, so the next may start at 1536 but not at 1535.
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (std::int64_t{spans[i - 1].m_nOffset} + spans[i - 1].m_nAlloc > spans[i].m_nOffset)
      return Fail(why, "two blocks overlap");
  return true;
}

std::optional<IndexImage> ParseIndex(std::span<const std::uint8_t> bytes, bool withFreeList,
                                     std::uint64_t dataLength, std::string* why) {
  IndexImage image;
  try {
    ByteReader header(bytes);
    char signature[8];
    header.Bytes(signature, 8);
    std::uint32_t format = header.U32();
    image.userVersion = header.U32();
    image.boundary = header.I32();
    // A foreign signature or format does not stop the parse; it is only recorded, and the caller
    // has to look at headerMatches.
    image.headerMatches =
        std::memcmp(signature, CQZDFFile::m_sSignature, 8) == 0 && format == CQZDFFile::kFormatVersion;

    // The body is read from 1024 whatever the header held. Skipping 4 bytes brings the reader to
    // the time tag at 1028, whose 16 bytes end at 1044, where the free-block count lies.
    ByteReader in(bytes, kBodyOffset);
    in.Skip(4);
    image.timeTag = ReadTimeTag(in);
    in.Skip(4);  // the free-block count is read with the list
    image.type = in.String();
    image.dataEnd = in.I32();
    std::uint32_t count = in.U32();
    // The count is held against the bytes that are left before the resize, so a damaged count
    // cannot ask for a huge table. Dividing avoids the overflow a multiplication could bring.
    if (count > in.Left() / kItemEntrySize) {
      Fail(why, "the item count passes the end of the file");
      return std::nullopt;
    }
    image.items.resize(count);
    for (CItemEntry& entry : image.items)
      if (!ReadEntry(in, entry)) {
        Fail(why, "an item name has no terminator");
        return std::nullopt;
      }
    if (withFreeList) {
      std::uint32_t free = in.U32();
      if (free > in.Left() / kItemEntrySize) {
        Fail(why, "the free-block count passes the end of the file");
        return std::nullopt;
      }
      image.blocks.resize(free);
      for (CItemEntry& block : image.blocks) {
        ReadEntry(in, block);  // a free block's name is not looked at
        block.m_szName[0] = '\0';
        // With the length at 0, a stale value in the file cannot fail the block in SpanIsSound.
        block.m_nLength = 0;
      }
      std::stable_sort(image.blocks.begin(), image.blocks.end(),
                       [](const CItemEntry& a, const CItemEntry& b) { return a.m_nOffset < b.m_nOffset; });
    }
  } catch (const ShortData&) {
    Fail(why, "the index ends early");
    return std::nullopt;
  }

  // Items and free blocks are checked as one set, so an item lying over a free block is found too.
  // Entries with an empty name keep their place in image.items, but their offsets and sizes are
  // not checked.
  std::vector<ItemSpan> spans;
  for (const CItemEntry& entry : image.items)
    if (entry.m_szName[0] != '\0') spans.push_back(entry);
  for (const CItemEntry& block : image.blocks) spans.push_back(block);
  if (!BlocksAreSound(std::move(spans), dataLength, why)) return std::nullopt;
  return image;
}

void WriteEntry(ByteWriter& out, const CItemEntry& entry) {
  out.I32(entry.m_nOffset);
  out.I32(entry.m_nLength);
  out.I32(entry.m_nAlloc);
  out.Bytes(entry.m_szName, sizeof entry.m_szName);
  out.Zeros(3);
}

// Eight 16-bit fields make 16 bytes, with the day of the week before the day; ReadTimeTag depends
// on the same order.
void WriteTimeTag(ByteWriter& out, const platform::SystemTime& tag) {
  for (std::uint16_t field : {tag.wYear, tag.wMonth, tag.wDayOfWeek, tag.wDay, tag.wHour, tag.wMinute, tag.wSecond,
                              tag.wMilliseconds})
    out.U16(field);
}

platform::SystemTime ReadTimeTag(ByteReader& in) {
  platform::SystemTime tag{};
  for (std::uint16_t* field : {&tag.wYear, &tag.wMonth, &tag.wDayOfWeek, &tag.wDay, &tag.wHour, &tag.wMinute,
                               &tag.wSecond, &tag.wMilliseconds})
    *field = in.U16();
  return tag;
}

std::vector<std::uint8_t> BuildHeader(const char (&signature)[8], std::uint32_t format, std::uint32_t user,
                                      std::optional<std::int32_t> boundary) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderSize);
  ByteWriter out(bytes);
  out.Bytes(signature, 8);
  out.U32(format);
  out.U32(user);
  if (boundary) out.I32(*boundary);
  // The signature and two numbers take 16 bytes, so 240 zeros follow, or 236 when a boundary was
  // written.
  out.Zeros(kHeaderSize - out.Size());
  return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(CDFDiskFile& file) {
  std::vector<std::uint8_t> bytes(file.GetLength());
  // A read that yields fewer bytes than the length promised shortens the vector, so no unread
  // zeros are parsed as index data.
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

bool ReadTimeTagOf(CDFDiskFile& file, platform::SystemTime& tag) {
  try {
    std::uint8_t bytes[16];
    // A file that ends before byte 1044 gives false here, with `tag` left as it was.
    if (file.ReadAt(kTimeTagOffset, bytes, sizeof bytes) != sizeof bytes) return false;
    ByteReader in(bytes);
    tag = ReadTimeTag(in);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace folvane
