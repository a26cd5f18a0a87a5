/*
 * Applies one of the feed's variants in place to part of a frame, either a table substitution or a
 * reversal of blocks with their bits remapped. The area number sets the step and first column of
 * the one and the block size and stride of the other. The tables are permutations drawn from a
 * seeded generator, each kept with its inverse so that writing can be undone by reading.
 * ReadSubstitutionKey gathers an index and an area from single payload bits.
 */
#include "corlette/substitution.h"

#include <algorithm>

#include "corlette/feed_constants.h"

namespace corlette {
namespace {

using feed::SubstitutionVariant;

constexpr int kFirstRow = 1;
constexpr int kLastRow = 254;

// 1 to 4 under both rules, so the loop in Substitute moves on; area 5 gives 2 or 3.
int StepOf(const SubstitutionVariant& v, int area) {
  return v.step == feed::StepRule::kLowPlusOne ? (area & 3) + 1 : 4 - (area & 3);
}

// 2 to 9 under the first rule, 0 to 7 under the second, where area 7 gives 0 and Transpose does
// nothing.
int BlockOf(const SubstitutionVariant& v, int area) {
  return v.block == feed::BlockRule::kLowPlusTwo ? (area & 7) + 2 : 7 - (area & 7);
}

// Never less than the block, so blocks cannot overlap; an overlap would stop Transpose from
// undoing itself. With kGapHighBits, block 5 and area 6 give 5 + 1 + 3 = 9.
int StrideOf(const SubstitutionVariant& v, int block, int area) {
  switch (v.stride) {
    case feed::StrideRule::kAdjacent: return block;
    case feed::StrideRule::kGapLowTwo: return block + (area & 3);
    case feed::StrideRule::kGapHighBits: return block + 1 + ((area & 7) >> 1);
    case feed::StrideRule::kDoubleBlock: return 2 * block;
  }
  return block;
}

// Bits that no mask names as a source are dropped. Transpose undoes itself only if the mask pairs
// make this table its own inverse.
std::array<std::uint8_t, 256> BitRemap(const feed::BitMaskPair& masks) {
  std::array<std::uint8_t, 256> remap{};
  for (int b = 0; b < 256; ++b) {
    std::uint8_t out = 0;
    for (const feed::BitMask& mask : masks) {
      if (b & mask.source) out |= mask.destination;
    }
    remap[b] = out;
  }
  return remap;
}

const std::array<std::array<std::uint8_t, 256>, 2>& BitRemaps() {
  static const std::array<std::array<std::uint8_t, 256>, 2> remaps = {BitRemap(feed::kBitMaskPairs[0]),
                                                                      BitRemap(feed::kBitMaskPairs[1])};
  return remaps;
}

// Step and columns depend on the variant and area, not on the data, so reading meets the same
// bytes with the same columns as writing and only the table differs.
void Substitute(std::span<std::uint8_t> frame, const SubstitutionVariant& v, int first, int last, int area,
                SubstitutionDirection direction, const SubstitutionTables& tables) {
  const bool readForward = v.table == feed::TableRule::kForward;
  const bool forward = direction == SubstitutionDirection::kRead ? readForward : !readForward;
  const int step = StepOf(v, area);
  int column = (area + v.column) & 15;
  for (int i = first; i <= last; i += step) {
    frame[i] = forward ? tables.Forward(column)[frame[i]] : tables.Inverse(column)[frame[i]];
    column = (column + 1) & 15;
  }
}

// Blocks reversed in place with each byte's bits remapped; the same in both
// directions. Only whole blocks are touched.
void Transpose(std::span<std::uint8_t> frame, const SubstitutionVariant& v, int first, int last, int area) {
  const int block = BlockOf(v, area);
  if (block <= 0) return;
  const int stride = StrideOf(v, block, area);
  const std::array<std::uint8_t, 256>& remap = BitRemaps()[v.masks];
  for (int start = first; start + block - 1 <= last; start += stride) {
    std::uint8_t* lo = frame.data() + start;
    std::uint8_t* hi = lo + block - 1;
    for (; lo < hi; ++lo, --hi) {
      const std::uint8_t low = remap[*lo];
      *lo = remap[*hi];
      *hi = low;
    }
    // The middle byte of an odd block stays where it is but still needs its bits remapped.
    if (lo == hi) *lo = remap[*lo];
  }
}

}  // namespace

// The order of draws fixes the tables: column after column, one draw for each value from 1 to 254.
// An added, skipped or reordered draw gives tables that no longer match a peer's.
SubstitutionTables::SubstitutionTables(platform::MsvcRandom& random) {
  for (int c = 0; c < feed::kTableColumns; ++c) {
    Column& forward = m_forward[c];
    std::array<bool, 256> taken{};
    forward[0] = 0;
    forward[255] = 255;
    // A taken row sends the value to the neighbouring free row, walking to
    // higher rows for the first value and changing direction after each.
    int direction = 1;
    for (int value = 1; value <= 254; ++value) {
      int row = random.Next() % 254 + 1;
      // Ends because at most 253 of the 254 rows are taken when a value is placed.
      while (taken[row]) {
        row += direction;
        if (row > kLastRow) row = kFirstRow;
        if (row < kFirstRow) row = kLastRow;
      }
      taken[row] = true;
      forward[row] = static_cast<std::uint8_t>(value);
      // Flips after every value, collision or not, so odd values walk up and even ones down.
      direction = -direction;
    }
    for (int row = 0; row < 256; ++row) m_inverse[c][forward[row]] = static_cast<std::uint8_t>(row);
  }
}

const SubstitutionTables& SubstitutionTables::Feed() {
  static const SubstitutionTables tables = [] {
    platform::MsvcRandom random(feed::kTableSeed);
    return SubstitutionTables(random);
  }();
  return tables;
}

void ApplyVariant(std::span<std::uint8_t> frame, int variant, int area, SubstitutionDirection direction,
                  const SubstitutionTables& tables) {
  // Wraps the number like a modulo as long as kVariantCount is a power of two.
  const SubstitutionVariant& v = feed::kVariants[variant & (feed::kVariantCount - 1)];
  // size - 4 is the last payload byte, before key, check and end mark; it goes negative for a tiny
  // frame, which then returns unchanged.
  const int last = std::min<int>(v.last, static_cast<int>(frame.size()) - 4);
  if (last < v.start) return;
  if (v.kind == feed::VariantKind::kSubstitute) {
    Substitute(frame, v, v.start, last, area, direction, tables);
  } else {
    Transpose(frame, v, v.start, last, area);
  }
}

// Payload bytes are counted from frame[3], and the first listed place becomes bit 0. The frame
// must be long enough for each listed place, as its length is not looked at here.
SubstitutionKey ReadSubstitutionKey(std::span<const std::uint8_t> frame) {
  const std::uint8_t* payload = frame.data() + 3;
  SubstitutionKey key{0, 0};
  for (std::size_t i = 0; i < feed::kKeyIndexBits.size(); ++i) {
    const feed::BitPlace place = feed::kKeyIndexBits[i];
    key.index |= ((payload[place.payloadByte] >> place.bit) & 1) << i;
  }
  for (std::size_t i = 0; i < feed::kKeyAreaBits.size(); ++i) {
    const feed::BitPlace place = feed::kKeyAreaBits[i];
    key.area |= ((payload[place.payloadByte] >> place.bit) & 1) << i;
  }
  return key;
}

}  // namespace corlette
