/*
 * Checks the built-in colour tables: four numbered schemes, the print colours, the fixed swatches
 * and the slot groups with their resource ids. Slots with an item in the settings tree carry the
 * palette-relative mark in every scheme, and HasItem keeps its own list of them so that the tables
 * are tested against something independent.
 */
#include "qelshellcore/color_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::COLORREF;
using platform::RGB;
using qel::ColorScheme;

// Builds the form in which the tables hold a colour: the RGB value with the palette-relative mark
// in its top byte.
constexpr COLORREF Relative(unsigned r, unsigned g, unsigned b) { return RGB(r, g, b) | qel::kPaletteRelative; }

// The slots that have an item in the Color Settings tree.
bool HasItem(int slot) {
  // Both ends of a run belong to it, so slot 12 has an item and slot 13 has none.
  const std::pair<int, int> runs[] = {{0, 12},    {40, 66},   {80, 89},   {92, 104}, {106, 108},
                                      {113, 114}, {120, 132}, {140, 141}, {160, 168}};
  for (auto [first, last] : runs)
    if (slot >= first && slot <= last) return true;
  return false;
}

TEST(ColorSchemes, SampledCellsHoldTheirColours) {
  struct Cell {
    int scheme, slot;
    COLORREF colour;
  } const cells[] = {
      {1, 0, Relative(0xFF, 0xFF, 0xFF)},   {1, 1, Relative(0, 0, 0)},          {1, 2, Relative(0xFF, 0, 0)},
      {2, 0, Relative(0xFF, 0xFB, 0xF0)},   {3, 0, Relative(0, 0, 0x80)},       {4, 5, Relative(0, 0xC0, 0)},
      {3, 3, Relative(0x99, 0xFF, 0xFF)},   {2, 45, Relative(0x9C, 0x9C, 0x9C)}, {3, 45, Relative(0x66, 0x66, 0x99)},
      {3, 48, Relative(0x99, 0xCC, 0x66)},  {4, 66, Relative(0, 0x80, 0)},      {1, 87, Relative(0x80, 0x80, 0x80)},
      {2, 87, Relative(0, 0, 0)},           {1, 92, Relative(0x33, 0x66, 0xFF)}, {4, 113, Relative(0xE4, 0xE4, 0xE4)},
      {1, 128, Relative(0xFF, 0, 0)},       {4, 128, Relative(0xFF, 0, 0)},     {3, 141, Relative(0xFF, 0xFF, 0xFF)},
      {3, 168, Relative(0x99, 0xFF, 0xFF)}, {4, 168, Relative(0, 0xCC, 0xFF)},  {2, 106, Relative(0, 0x80, 0x80)},
  };
  for (const Cell& cell : cells) {
    // Stops the test on a missing scheme, because the next line follows the pointer.
    ASSERT_NE(ColorScheme(cell.scheme), nullptr);
    EXPECT_EQ((*ColorScheme(cell.scheme))[cell.slot], cell.colour) << "scheme " << cell.scheme << " slot " << cell.slot;
  }
  // Schemes count from 1, so 0 and 5 lie just outside and give null.
  EXPECT_EQ(ColorScheme(0), nullptr);
  EXPECT_EQ(ColorScheme(5), nullptr);
}

TEST(ColorSchemes, SlotsWithoutAnItemAndSpotArePlainBlackTheRestPaletteRelative) {
  for (int scheme = 1; scheme <= qel::kColorSchemeCount; ++scheme)
    for (int slot = 0; slot < qel::kColorSlotCount; ++slot) {
      const COLORREF colour = (*ColorScheme(scheme))[slot];
      // Spot has to be named separately: slot 114 lies in a run of HasItem but is still plain
      // black.
      if (!HasItem(slot) || slot == 114)
        EXPECT_EQ(colour, 0u) << "scheme " << scheme << " slot " << slot;
      else
        EXPECT_EQ(colour >> 24, 2u) << "scheme " << scheme << " slot " << slot;
    }
}

TEST(ColorSchemes, PrintColoursDifferFromSchemeOneInTheirSlotsOnly) {
  const qel::ColorSlots& print = qel::PrintColors();
  const qel::ColorSlots& white = *ColorScheme(1);
  for (int slot = 0; slot < qel::kColorSlotCount; ++slot) {
    // Starts from scheme 1 and replaces only the slots that print differently. Slots 90, 91 and
    // 109 to 112 have no item and are plain black in the scheme, yet get a real colour for print.
    COLORREF expected = white[slot];
    if (slot >= 2 && slot <= 11) expected = Relative(0, 0, 0);
    if (slot == 90) expected = Relative(0xFF, 0, 0);
    if (slot == 91) expected = Relative(0, 0x80, 0);
    if (slot >= 109 && slot <= 112) expected = Relative(0, 0x80, 0x80);
    EXPECT_EQ(print[slot], expected) << slot;
  }
}

TEST(ColorSchemes, FixedSwatchesRunRowByRow) {
  const auto swatches = qel::FixedSwatches();
  EXPECT_EQ(swatches[0], Relative(0, 0, 0));
  EXPECT_EQ(swatches[7], Relative(0, 0xFF, 0xFF));
  // The index is row times 8 plus column, so this is row 1, column 6, and index 55 is row 6,
  // column 7.
  EXPECT_EQ(swatches[8 + 6], Relative(0xFF, 0xFB, 0xF0));
  EXPECT_EQ(swatches[5 * 8 + 2], Relative(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(swatches[55], Relative(0xFF, 0, 0xCC));
  // A set drops duplicates, so equal sizes mean that no swatch appears twice.
  std::set<COLORREF> distinct(swatches.begin(), swatches.end());
  EXPECT_EQ(distinct.size(), swatches.size());
}

TEST(ColorSchemes, GroupsCoverTheirRunsInOrder) {
  const auto groups = qel::ColorSlotGroups();
  ASSERT_EQ(groups.size(), 6u);
  const std::uint32_t titles[] = {12601, 12651, 12701, 12751, 12781, 12811};
  const std::uint32_t items[] = {12602, 13652, 12702, 12752, 12782, 12812};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].titleId, titles[g]);
    EXPECT_EQ(groups[g].firstItemId, items[g]);
    EXPECT_EQ(groups[g].fieldBase, g == 2 ? 86 : -1);
    if (g > 0) {
      // Each group begins right after the one before it, so there is no gap or overlap between
      // them.
      EXPECT_EQ(groups[g].firstSlot, groups[g - 1].lastSlot + 1);
    }
  }
  // With the field base of 86, field 4 falls on slot 90, field 19 on 105 and field 26 on 112.
  // These are the gaps between the runs in HasItem, so the two lists must change together.
  for (int field : {4, 5, 19, 23, 24, 25, 26}) EXPECT_TRUE(qel::IsQuoteFieldWithoutColor(field)) << field;
  for (int field : {0, 3, 6, 18, 20, 22, 27, 28}) EXPECT_FALSE(qel::IsQuoteFieldWithoutColor(field)) << field;
}

}  // namespace
