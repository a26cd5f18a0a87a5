/*
 * Checks at compile time that the constant tables of the feed format agree with each other, and
 * derives from them a table, indexed by letter, of how much of a scrambled frame is encoded. The
 * checks are constexpr functions under static_assert, so a bad edit to a table fails the build.
 * BuildLetterTable relies on them: a letter listed twice would overwrite its own entry.
 * EncodedCount is the lookup used at run time.
 */
#include "corlette/feed_constants.h"

#include <cstddef>

namespace corlette::feed {
namespace {

constexpr bool MasksAreInvolutions() {
  for (const BitMaskPair& pair : kBitMaskPairs) {
    std::uint8_t seenSources = 0;
    for (const BitMask& mask : pair) {
      // single bits only, each source once, and the destination maps back
      if (__builtin_popcount(mask.source) != 1 || __builtin_popcount(mask.destination) != 1) return false;
      if (seenSources & mask.source) return false;
      seenSources |= mask.source;
      bool back = false;
      // If one mask takes 0x01 to 0x10, another in the same pair has to take 0x10 to 0x01;
      // otherwise applying the pair twice would not restore the byte.
      for (const BitMask& other : pair) back |= other.source == mask.destination && other.destination == mask.source;
      if (!back) return false;
    }
    if (seenSources != 0xFF) return false;
  }
  return true;
}

constexpr bool VariantsAreSane() {
  int transpositions = 0;
  for (const SubstitutionVariant& v : kVariants) {
    if (v.start < 2 || v.start > 4 || v.last < v.start) return false;
    if (v.kind == VariantKind::kTranspose) {
      ++transpositions;
      if (v.masks >= kBitMaskPairs.size()) return false;
    } else if (v.column >= kTableColumns) {
      return false;
    }
  }
  return transpositions == 13;
}

constexpr bool Method5MapIsAPermutation() {
  int seen = 0;
  for (std::uint8_t bit : kMethod5BitMap) seen |= 1 << bit;
  // A missing bit keeps seen below 0xFF and a value of 8 or more pushes it above, so both fail.
  return seen == 0xFF;
}

// Plain loops: string_view's search is not constant under the sanitizers.
template <std::size_t N>
constexpr int IndexOf(const char (&letters)[N], char c, int from = 0) {
  // N counts the closing 0 of the literal, so stopping at N - 1 keeps the terminator from being
  // matched.
  for (int i = from; i < static_cast<int>(N) - 1; ++i) {
    if (letters[i] == c) return i;
  }
  return -1;
}

constexpr bool EveryLetterOnce() {
  for (int i = 0; i < kScrambledLetterCount; ++i) {
    if (IndexOf(kScrambledLetters, kScrambledLetters[i], i + 1) >= 0) return false;
  }
  for (char c : kLettersBeforeSync) {
    if (c != '\0' && IndexOf(kScrambledLetters, c) < 0) return false;
  }
  return kScrambledLetters[kScrambledLetterCount - 1] == '|';
}

constexpr bool PageRowsEncodeAll() { return kEncodedCounts[IndexOf(kScrambledLetters, 'h')] == kEncodeAll; }

static_assert(kRotation >= 1 && kRotation <= 7);
static_assert(kMethod3Rotation >= 1 && kMethod3Rotation <= 7);
static_assert(kMethod7Period >= 1 && kMethod7Period <= 8);
static_assert(MasksAreInvolutions());
static_assert(VariantsAreSane());
static_assert(Method5MapIsAPermutation());
static_assert(EveryLetterOnce());
static_assert(PageRowsEncodeAll(), "page frames are written with their whole payload encoded");
static_assert(PageAddend(kSelectorA) != PageAddend(kSelectorB));

constexpr std::array<LetterInfo, 128> BuildLetterTable() {
  std::array<LetterInfo, 128> table{};
  // Letters outside kScrambledLetters keep this mark, which is how they are recognised later.
  for (LetterInfo& info : table) info = {kNotScrambled, false};
  for (int i = 0; i < kScrambledLetterCount; ++i) {
    auto letter = static_cast<unsigned char>(kScrambledLetters[i]);
    table[letter].encoded = kEncodedCounts[i];
    table[letter].beforeSync = IndexOf(kLettersBeforeSync, kScrambledLetters[i]) >= 0;
  }
  return table;
}

constexpr std::array<LetterInfo, 128> kLetterTable = BuildLetterTable();

}  // namespace

const std::array<LetterInfo, 128>& LetterTable() { return kLetterTable; }

// Returns -1 for a byte outside the table and for a letter that is not scrambled. When everything
// is encoded, 5 bytes stay out: start, type, key byte, check and final 0. A 20-byte frame then has
// 15 encoded bytes.
int EncodedCount(std::uint8_t letter, int length) {
  if (letter >= 128) return -1;
  const std::int8_t encoded = kLetterTable[letter].encoded;
  if (encoded == kNotScrambled) return -1;
  return encoded == kEncodeAll ? length - 5 : encoded;
}

}  // namespace corlette::feed
