#pragma once

// The feed's constants. The terminal, the feed simulator and every test read
// them from here; a change breaks every server that speaks the old values.
// docs/formats/feed.md lists them with their meaning.

#include <array>
#include <cstdint>

#include "platform/export.h"

namespace corlette::feed {

// Every wire byte is the frame byte rotated left by this many bits.
inline constexpr int kRotation = 3;

// Plain "4" payload bytes are sent minus the addend of the current selector
// key byte; intake adds it back. Neither addend nor addend - 1 is 0x10 (the
// row item mark), so only the control bytes 4, 5, 10 and 11 cannot be sent.
inline constexpr std::uint8_t kSelectorA = 'a';
inline constexpr std::uint8_t kSelectorB = 'b';
inline constexpr std::uint8_t kPageAddendA = 0x05;
inline constexpr std::uint8_t kPageAddendB = 0x0B;

// The scrambled letters, and the subset taken before synchronisation.
inline constexpr char kScrambledLetters[] = "bcdefghijklmnopqrstuwxyz+!#$%&()-./?;,><=@[]|";
inline constexpr char kLettersBeforeSync[] = "bcdefg-?;,>";
inline constexpr int kScrambledLetterCount = sizeof(kScrambledLetters) - 1;

// How many payload bytes of each scrambled letter are encoded, in the order of
// kScrambledLetters; kEncodeAll means the whole payload (L - 5). A count never
// exceeds the shortest payload its message may have: run-length letters and
// the letters without a message encode everything, quote letters part of
// their 4-byte code and nibble text.
inline constexpr std::int8_t kEncodeAll = -1;
inline constexpr std::array<std::int8_t, kScrambledLetterCount> kEncodedCounts = {
    kEncodeAll, kEncodeAll, kEncodeAll, kEncodeAll,  // b c d e
    kEncodeAll, kEncodeAll, kEncodeAll, kEncodeAll,  // f g h i
    8, 8, 4, 4, 6, 5, 4, 6,                          // j k l m n o p q
    4, 5, 6, 4, 5, 4, 6, 4,                          // r s t u w x y z
    5, 4, 6, 4, 8, 6, 4, 6,                          // + ! # $ % & ( )
    kEncodeAll, 8, 6, kEncodeAll,                    // - . / ?
    kEncodeAll, kEncodeAll, kEncodeAll, kEncodeAll,  // ; , > <
    kEncodeAll, kEncodeAll, kEncodeAll, kEncodeAll,  // = @ [ ]
    kEncodeAll,                                      // |
};

// Method 3 rotates its running key right by this count after each byte.
inline constexpr int kMethod3Rotation = 3;
// Method 5 moves key bit i to bit kMethod5BitMap[i] of the byte it XORs with.
inline constexpr std::array<std::uint8_t, 8> kMethod5BitMap = {5, 0, 6, 2, 7, 1, 3, 4};
// Method 7 shifts the key left by the byte index modulo this period.
inline constexpr int kMethod7Period = 5;

// Seed of the substitution tables.
inline constexpr std::uint32_t kTableSeed = 971203;
inline constexpr int kTableColumns = 16;

// Where a "D" frame hides its fields: one bit of one payload byte each, the
// least significant bit of the field first.
struct BitPlace {
  std::uint8_t payloadByte;
  std::uint8_t bit;
};
inline constexpr std::array<BitPlace, 7> kKeyIndexBits = {{{0, 4}, {2, 1}, {3, 6}, {4, 0}, {5, 3}, {6, 5}, {7, 2}}};
inline constexpr std::array<BitPlace, 3> kKeyAreaBits = {{{1, 2}, {8, 5}, {9, 0}}};
// A key index from here on switches substitution off.
inline constexpr int kKeyIndexOff = 64;
// The area that matches every area.
inline constexpr int kAnyArea = 7;

// The substitution variants. Each runs over the frame bytes from `start` to
// min(`last`, L - 4), with the "D" area a as its parameter.
enum class VariantKind : std::uint8_t {
  kSubstitute,  // every k-th byte through a table column
  kTranspose,   // blocks reversed, their bits remapped
};
enum class StepRule : std::uint8_t {
  kLowPlusOne,    // k = (a & 3) + 1
  kFourMinusLow,  // k = 4 - (a & 3)
};
// The table the reader looks bytes up in; the writer uses the other one.
enum class TableRule : std::uint8_t { kInverse, kForward };
enum class BlockRule : std::uint8_t {
  kLowPlusTwo,     // (a & 7) + 2 bytes
  kSevenMinusLow,  // 7 - (a & 7) bytes; 0 for a = 7, which leaves the frame alone
};
// Distance between the starts of two blocks; never below the block size, so
// blocks never overlap and each variant undoes itself.
enum class StrideRule : std::uint8_t {
  kAdjacent,      // block size
  kGapLowTwo,     // block size + (a & 3)
  kGapHighBits,   // block size + 1 + (a >> 1)
  kDoubleBlock,   // twice the block size
};

struct SubstitutionVariant {
  VariantKind kind;
  std::uint8_t start;  // 2, 3 or 4
  std::uint16_t last;  // last offset covered, cut to L - 4
  StepRule step;       // substitution only
  TableRule table;     // substitution only
  std::uint8_t column; // added to a for the first column; substitution only
  BlockRule block;     // transposition only
  StrideRule stride;   // transposition only
  std::uint8_t masks;  // index into kBitMaskPairs; transposition only
};

// A bit remap: for each entry, the destination bit is set when the source bit
// is. Both are involutions, so a transposition applied twice is no change.
struct BitMask {
  std::uint8_t source;
  std::uint8_t destination;
};
using BitMaskPair = std::array<BitMask, 8>;
inline constexpr std::array<BitMaskPair, 2> kBitMaskPairs = {{
    // bits 0<->5, 1<->3, 2<->6; 4 and 7 stay
    {{{0x01, 0x20}, {0x20, 0x01}, {0x02, 0x08}, {0x08, 0x02}, {0x04, 0x40}, {0x40, 0x04}, {0x10, 0x10}, {0x80, 0x80}}},
    // bits 0<->2, 1<->7, 3<->6, 4<->5
    {{{0x01, 0x04}, {0x04, 0x01}, {0x02, 0x80}, {0x80, 0x02}, {0x08, 0x40}, {0x40, 0x08}, {0x10, 0x20}, {0x20, 0x10}}},
}};

inline constexpr int kVariantCount = 32;
inline constexpr std::uint16_t kToEnd = 511;

namespace detail {
inline constexpr SubstitutionVariant Sub(std::uint8_t start, std::uint16_t last, StepRule step, TableRule table,
                                         std::uint8_t column) {
  return {VariantKind::kSubstitute, start, last, step, table, column, BlockRule::kLowPlusTwo, StrideRule::kAdjacent, 0};
}
inline constexpr SubstitutionVariant Trans(std::uint8_t start, std::uint16_t last, BlockRule block, StrideRule stride,
                                           std::uint8_t masks) {
  return {VariantKind::kTranspose, start, last, StepRule::kLowPlusOne, TableRule::kInverse, 0, block, stride, masks};
}
using enum StepRule;
using enum TableRule;
using enum BlockRule;
using enum StrideRule;
}  // namespace detail

inline constexpr std::array<SubstitutionVariant, kVariantCount> kVariants = {{
    detail::Sub(2, kToEnd, detail::kLowPlusOne, detail::kInverse, 3),            // 0
    detail::Trans(3, kToEnd, detail::kLowPlusTwo, detail::kAdjacent, 0),         // 1
    detail::Sub(4, 95, detail::kFourMinusLow, detail::kInverse, 11),             // 2
    detail::Sub(2, 47, detail::kLowPlusOne, detail::kForward, 6),                // 3
    detail::Trans(2, 95, detail::kSevenMinusLow, detail::kGapLowTwo, 1),         // 4
    detail::Sub(3, kToEnd, detail::kFourMinusLow, detail::kInverse, 0),          // 5
    detail::Sub(2, 23, detail::kFourMinusLow, detail::kForward, 14),             // 6
    detail::Trans(4, kToEnd, detail::kLowPlusTwo, detail::kDoubleBlock, 1),      // 7
    detail::Sub(3, 95, detail::kLowPlusOne, detail::kInverse, 9),                // 8
    detail::Sub(4, kToEnd, detail::kLowPlusOne, detail::kInverse, 5),            // 9
    detail::Trans(2, 47, detail::kSevenMinusLow, detail::kAdjacent, 0),          // 10
    detail::Sub(2, kToEnd, detail::kFourMinusLow, detail::kInverse, 12),         // 11
    detail::Sub(3, 47, detail::kLowPlusOne, detail::kForward, 2),                // 12
    detail::Trans(3, 95, detail::kLowPlusTwo, detail::kGapHighBits, 0),          // 13
    detail::Sub(4, 23, detail::kFourMinusLow, detail::kInverse, 7),              // 14
    detail::Sub(2, 95, detail::kLowPlusOne, detail::kInverse, 15),               // 15
    detail::Trans(2, kToEnd, detail::kSevenMinusLow, detail::kDoubleBlock, 1),   // 16
    detail::Sub(3, kToEnd, detail::kLowPlusOne, detail::kForward, 10),           // 17
    detail::Sub(4, 47, detail::kFourMinusLow, detail::kInverse, 4),              // 18
    detail::Trans(4, 95, detail::kLowPlusTwo, detail::kGapLowTwo, 1),            // 19
    detail::Sub(2, kToEnd, detail::kFourMinusLow, detail::kForward, 8),          // 20
    detail::Sub(3, 23, detail::kLowPlusOne, detail::kInverse, 13),               // 21
    detail::Trans(3, kToEnd, detail::kSevenMinusLow, detail::kGapHighBits, 0),   // 22
    detail::Sub(4, 95, detail::kLowPlusOne, detail::kForward, 1),                // 23
    detail::Sub(2, 47, detail::kFourMinusLow, detail::kInverse, 10),             // 24
    detail::Trans(2, 23, detail::kLowPlusTwo, detail::kAdjacent, 1),             // 25
    detail::Sub(3, kToEnd, detail::kFourMinusLow, detail::kInverse, 6),          // 26
    detail::Trans(4, 47, detail::kSevenMinusLow, detail::kDoubleBlock, 0),       // 27
    detail::Sub(2, 95, detail::kLowPlusOne, detail::kInverse, 2),                // 28
    detail::Trans(3, kToEnd, detail::kLowPlusTwo, detail::kGapLowTwo, 0),        // 29
    detail::Trans(2, 95, detail::kSevenMinusLow, detail::kGapHighBits, 1),       // 30
    detail::Trans(4, kToEnd, detail::kLowPlusTwo, detail::kAdjacent, 1),         // 31
}};

// Lookup of a letter (0 to 127) in the scrambled set: its encoded count, or
// kNotScrambled; and whether it is taken before synchronisation.
inline constexpr std::int8_t kNotScrambled = -2;
struct LetterInfo {
  std::int8_t encoded;
  bool beforeSync;
};
QZ_EXPORT const std::array<LetterInfo, 128>& LetterTable();

// The encoded count of `letter` in a frame of `length` bytes; -1 when the
// letter is not scrambled.
QZ_EXPORT int EncodedCount(std::uint8_t letter, int length);

// The addend of a selector key byte, or 0 for a selector that has none.
constexpr std::uint8_t PageAddend(std::uint8_t selector) {
  return selector == kSelectorA ? kPageAddendA : selector == kSelectorB ? kPageAddendB : 0;
}

}  // namespace corlette::feed
