#pragma once

// The index file of a named container, as bytes: parsing with the checks that
// keep a damaged file from being taken for a good one, and the pieces a write
// is made of.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_io.h"
#include "folvane/df_disk_file.h"
#include "folvane/item_entry.h"
#include "platform/clock.h"

namespace folvane {

inline constexpr std::size_t kHeaderSize = 256;
inline constexpr std::size_t kBodyOffset = 1024;  // 256-1023 are never written
inline constexpr std::int32_t kFirstDataOffset = 1024;
inline constexpr std::size_t kFreeCountOffset = 1044;
inline constexpr std::size_t kTimeTagOffset = 1028;

struct IndexImage {
  bool headerMatches = false;  // signature and format version are ours
  std::uint32_t userVersion = 0;
  std::int32_t boundary = 0;
  platform::SystemTime timeTag{};
  std::string type;
  std::int32_t dataEnd = 0;
  std::vector<CItemEntry> items;   // in table order, empty names included
  std::vector<CItemEntry> blocks;  // the free list, sorted by offset
};

// Nullopt when the bytes are no index: too short, a count the file cannot
// hold, a name without its terminator, a block before 1024, a length outside
// 0 to the allocation, blocks that overlap or pass the end of the data file
// (`dataLength`). The free list is read only with `withFreeList`.
std::optional<IndexImage> ParseIndex(std::span<const std::uint8_t> bytes, bool withFreeList,
                                     std::uint64_t dataLength, std::string* why = nullptr);

// True when the blocks (entries of allocation 0 excepted) lie within
// [1024, dataLength) and do not overlap.
bool BlocksAreSound(std::vector<ItemSpan> spans, std::uint64_t dataLength, std::string* why);
// The checks of one block on its own.
bool SpanIsSound(const ItemSpan& span, std::uint64_t dataLength);

void WriteEntry(ByteWriter& out, const CItemEntry& entry);
void WriteTimeTag(ByteWriter& out, const platform::SystemTime& tag);
platform::SystemTime ReadTimeTag(ByteReader& in);
// The 256 header bytes: signature, format version, user version, then either
// the allocation boundary or zeros.
std::vector<std::uint8_t> BuildHeader(const char (&signature)[8], std::uint32_t format, std::uint32_t user,
                                      std::optional<std::int32_t> boundary);

std::vector<std::uint8_t> ReadWholeFile(CDFDiskFile& file);
// The time tag at 1028 of an index file; false when it cannot be read.
bool ReadTimeTagOf(CDFDiskFile& file, platform::SystemTime& tag);

}  // namespace folvane
