/*
 * Pins down how a colour set starts out, is stored, read back and copied, and what remains of it
 * after a failed read. Stored and Fixture supply whole objects with their class header, while
 * Fields and Truncated supply bare fields, possibly damaged. The failure test starts from Edited
 * and ends with ExpectEdited, so a partly applied read shows up.
 */
#include "qelshellcore/color_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/memory_file.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::COLORREF;
using platform::MemoryFile;
using qel::CColorSet;

using Bytes = std::vector<std::uint8_t>;

// WriteObject puts the class header before the fields. Closing comes before the bytes are taken,
// so nothing the archive may still hold is missed.
Bytes Stored(const CColorSet& set) {
  MemoryFile file;
  Archive archive(file, Archive::store);
  archive.WriteObject(&set);
  archive.Close();
  return file.Bytes();
}

// A file that can't be opened gives no bytes, so the comparison with it fails.
Bytes Fixture(const char* name) {
  std::ifstream in(std::string(QZ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads the low byte first: FF FF FF 02 gives 0x02FFFFFF. The offset must leave four bytes.
std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  return value;
}

// Two bytes each for tag, schema and name length, plus nine letters, make 15. The later offsets
// build on this one, so a change in the layout moves them all.
constexpr std::size_t kHeader = 15;                    // new-class tag, schema, name length, "CColorSet"
constexpr std::size_t kCustoms = kHeader + 200 * 4;   // 815
constexpr std::size_t kCount = kCustoms + 16 * 4;      // 879
constexpr std::size_t kEntries = kCount + 2;           // 881

TEST(ColorSet, ANewSetIsSchemeOneWithWhiteCustomColours) {
  const CColorSet set;
  EXPECT_EQ(set.m_colors[0], 0x02FFFFFFu);
  EXPECT_EQ(set.m_colors[1], 0x02000000u);
  EXPECT_EQ(set.m_colors[2], 0x020000FFu);
  for (COLORREF custom : set.m_customColors) EXPECT_EQ(custom, 0x02FFFFFFu);
  EXPECT_EQ(set.m_palette.GetEntryCount(), 256);
  EXPECT_EQ(set.GetRuntimeClass(), &CColorSet::kRuntimeClass);
  EXPECT_EQ(std::strcmp(CColorSet::kRuntimeClass.m_lpszClassName, "CColorSet"), 0);
}

TEST(ColorSet, ADefaultSetStoredAsAnObjectMatchesItsGoldenBytes) {
  const Bytes bytes = Stored(CColorSet());
  // 881 bytes come before the palette entries, and 256 entries of four bytes add 1024.
  ASSERT_EQ(bytes.size(), 1905u);
  EXPECT_EQ(bytes, Fixture("color_set_default.bin"));

  const Bytes header = {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'C', 'o', 'l', 'o', 'r', 'S', 'e', 't'};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kHeader), header);
  // Red is the lowest byte of a word and blue the third, so 0x02FF6633 is red 33, green 66, blue
  // FF, with 02 on top as the palette-relative mark. Palette entries carry 00 there instead.
  struct At {
    std::size_t offset;
    std::uint32_t value;
  } const words[] = {
      {kHeader + 0 * 4, 0x02FFFFFF},    // background white
      {kHeader + 2 * 4, 0x020000FF},    // flash red
      {kHeader + 13 * 4, 0},            // no item
      {kHeader + 45 * 4, 0x02808080},   // candle grid
      {kHeader + 92 * 4, 0x02FF6633},   // Open field, 3366FF
      {kHeader + 114 * 4, 0},           // Spot: plain black
      {kHeader + 199 * 4, 0},
      {kCustoms, 0x02FFFFFF},
      {kCustoms + 15 * 4, 0x02FFFFFF},
      {kEntries + 0 * 4, 0x00000000},   // black
      {kEntries + 9 * 4, 0x00F0CAA6},   // the tenth static colour
      {kEntries + 11 * 4, 0x00330000},  // cube: blue fastest
      {kEntries + 16 * 4, 0x00003300},  // then green
      {kEntries + 46 * 4, 0x00000033},  // then red
      {kEntries + 226 * 4, 0x00F0F0F0}, // the first grey
      {kEntries + 245 * 4, 0x000C0C0C}, // the last grey
      {kEntries + 246 * 4, 0x00F0FBFF}, // the last ten static colours
      {kEntries + 255 * 4, 0x00FFFFFF},
  };
  for (const At& at : words) EXPECT_EQ(U32At(bytes, at.offset), at.value) << at.offset;
  // The count is a two-byte word with its low byte first, so 00 01 means 256.
  EXPECT_EQ(bytes[kCount], 0x00);
  EXPECT_EQ(bytes[kCount + 1], 0x01);  // 256 entries
}

TEST(ColorSet, ReadingBackGivesTheSameSetWithPlainBlackMadePaletteRelative) {
  const CColorSet original;
  MemoryFile file(Stored(original));
  Archive archive(file, Archive::load);
  // Starts out null; the read creates the set from the class named in the stored header.
  std::unique_ptr<CColorSet> read;
  archive >> read;
  ASSERT_NE(read, nullptr);
  for (int slot = 0; slot < qel::kColorSlotCount; ++slot) {
    // Slots without an item and Spot were plain black.
    const COLORREF expected = original.m_colors[slot] == 0 ? 0x02000000u : original.m_colors[slot];
    EXPECT_EQ(read->m_colors[slot], expected) << slot;
  }
  EXPECT_EQ(read->m_colors[114], 0x02000000u);
  EXPECT_EQ(read->m_customColors, original.m_customColors);
  EXPECT_EQ(read->m_palette, original.m_palette);
  // Nothing may be left over, or an object stored after this one would be read from the wrong
  // place.
  EXPECT_EQ(archive.GetBytesLeft(), 0u);
}

TEST(ColorSet, ACopyHasItsOwnPaletteAndColours) {
  CColorSet source;
  source.m_colors[7] = 0x02123456;
  source.m_customColors[3] = 0x02ABCDEF;
  platform::CPalette sixteen;
  // Sixteen entries rather than the default 256 show that the palette was really copied and not
  // built anew.
  sixteen.CreatePalette(std::vector<platform::PALETTEENTRY>(16, platform::PALETTEENTRY{1, 2, 3, 0}));
  source.m_palette = sixteen;
  CColorSet copy(source);
  CColorSet assigned;
  assigned = source;
  for (const CColorSet* set : {&copy, &assigned}) {
    EXPECT_EQ(set->m_colors, source.m_colors);
    EXPECT_EQ(set->m_customColors, source.m_customColors);
    EXPECT_EQ(set->m_palette.GetEntryCount(), 16);
  }
  // Changing the source after the copy would show through if the two shared their colours.
  source.m_colors[7] = 0;
  EXPECT_EQ(copy.m_colors[7], 0x02123456u);
}

// A set unlike the default one, to see that a failed read leaves it alone.
CColorSet Edited() {
  // Each part differs from a new set: scheme 4 instead of 1, another custom colour, and 16 palette
  // entries instead of 256.
  CColorSet set;
  set.m_colors = *qel::ColorScheme(4);
  set.m_customColors.fill(0x02010203);
  set.m_palette.CreatePalette(std::vector<platform::PALETTEENTRY>(16, platform::PALETTEENTRY{9, 8, 7, 0}));
  return set;
}

// All three parts are compared, since a read that fails at the palette could already have replaced
// the colours before it.
void ExpectEdited(const CColorSet& set) {
  EXPECT_EQ(set.m_colors, *qel::ColorScheme(4));
  for (COLORREF custom : set.m_customColors) EXPECT_EQ(custom, 0x02010203u);
  EXPECT_EQ(set.m_palette.GetEntryCount(), 16);
  EXPECT_EQ(set.m_palette.Entries()[0], (platform::PALETTEENTRY{9, 8, 7, 0}));
}

// The fields of a set with `entries` palette entries, as Serialize stores them.
Bytes Fields(std::uint32_t entries) {
  MemoryFile file;
  Archive archive(file, Archive::store);
  // 200 slots and 16 custom colours of four bytes put the count at offset 864 and the first entry
  // at 866 when the count is short.
  for (int i = 0; i < qel::kColorSlotCount + qel::kCustomColorCount; ++i) archive << std::uint32_t{0};
  archive.WriteCount(entries);
  for (std::uint32_t i = 0; i < entries; ++i) archive << std::uint32_t{0x00404040};
  archive.Close();
  return file.Bytes();
}

// The size must not exceed the number of bytes given.
Bytes Truncated(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

TEST(ColorSet, ABadOrShortArchiveThrowsAndLeavesTheSetAsItWas) {
  const Bytes golden = Stored(CColorSet());
  // Serialize reads the fields alone, so the class header is cut off first.
  const Bytes fields(golden.begin() + kHeader, golden.end());
  // Offsets here count from the first field: colours fill 0 to 799, custom colours 800 to 863, and
  // the count begins at 864. A cut at 865 therefore halves the count. The last case keeps six
  // bytes for the long form of a large count and no entry after it.
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  } const cases[] = {
      {"cut in the colours", Truncated(fields, 100), ArchiveException::endOfFile},
      {"cut in the custom colours", Truncated(fields, 830), ArchiveException::endOfFile},
      {"cut in the count", Truncated(fields, 865), ArchiveException::endOfFile},
      {"cut in the entries", Truncated(fields, fields.size() - 3), ArchiveException::endOfFile},
      {"300 entries", Fields(300), ArchiveException::badIndex},
      {"no entries", Fields(0), ArchiveException::badIndex},
      {"a count beyond the bytes", Truncated(Fields(65536), kCount - kHeader + 6), ArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    CColorSet set = Edited();
    MemoryFile file(c.bytes);
    Archive archive(file, Archive::load);
    try {
      set.Serialize(archive);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.what;
    }
    // Stands outside the try block, so the set is compared whether or not the read threw.
    ExpectEdited(set);
  }
}

TEST(ColorSet, AFullPaletteOf256EntriesAndOneOfOneAreRead) {
  // One entry is the fewest a set may have and 256 is a full palette; the test above has 0 and 300
  // refused.
  for (std::uint32_t entries : {1u, 256u}) {
    CColorSet set = Edited();
    MemoryFile file(Fields(entries));
    Archive archive(file, Archive::load);
    set.Serialize(archive);
    EXPECT_EQ(set.m_palette.GetEntryCount(), static_cast<int>(entries));
    EXPECT_EQ(set.m_colors[0], 0x02000000u);  // stored as 0, read palette-relative
    EXPECT_EQ(set.m_customColors[15], 0x02000000u);
  }
}

}  // namespace
