// The colours of a template's regions, cell by cell.

#include <gtest/gtest.h>

#include "qelboardinfopage/template_attr_cache.h"

namespace {

// A count below 0 takes the number of regions given. Any other count is stored as it is, so that a
// test can make it disagree with the list.
tagQZIPageTemplateSymbol Template(std::initializer_list<tagQZIPageRegion> regions, int count = -1) {
  tagQZIPageTemplateSymbol pageTemplate{};
  pageTemplate.kind = QZI_SYMBOL_PAGETEMPLATE;
  int i = 0;
  for (const tagQZIPageRegion& region : regions) pageTemplate.regions[i++] = region;
  pageTemplate.regionCount = count < 0 ? i : count;
  return pageTemplate;
}

using Cells = std::vector<CTemplateAttrCache::Cell>;
// Cells lie row after row, 80 to a row: row 1, column 70 is index 150. The row must be one that
// Build was asked for.
CTemplateAttrCache::Cell At(const Cells& cells, int row, int column) { return cells[row * 80 + column]; }

// The table has 19 entries; from region 19 on the slot is 12, the same as for plain text.
TEST(TemplateColours, RegionSlotsFollowTheTable) {
  const int slots[] = {3, 12, 4, 7, 9, 8, 5, 6, 12, 10, 5, 12, 6, 12, 5, 12, 6, 12, 11};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(TemplateRegionSlot(i), slots[i]) << i;
  for (int i = 19; i < 32; ++i) EXPECT_EQ(TemplateRegionSlot(i), 12) << i;
}

TEST(TemplateColours, ARegionPastColumn79IsCutAndOneBelowTheLastRowColoursNothing) {
  // {top, left, bottom, right}
  const Cells cells = CTemplateAttrCache::Build(Template({{1, 70, 1, 90}, {30, 0, 40, 79}, {2, 85, 2, 95}}), 24);
  // run is the number of cells of one slot from this cell to the right, ending with the row at the
  // latest. The region from 70 to 90 keeps columns 70 to 79, so its run is 10 at column 70 and 1
  // at column 79.
  ASSERT_EQ(cells.size(), 24u * 80);
  EXPECT_EQ(At(cells, 1, 69).slot, 12u);
  EXPECT_EQ(At(cells, 1, 0).run, 70u);  // the plain run before the region
  EXPECT_EQ(At(cells, 1, 69).run, 1u);
  EXPECT_EQ(At(cells, 1, 70).slot, 3u);
  EXPECT_EQ(At(cells, 1, 70).run, 10u);
  EXPECT_EQ(At(cells, 1, 79).run, 1u);
  for (int row : {0, 2, 23}) EXPECT_EQ(At(cells, row, 0).run, 80u) << row;  // whole rows plain
}

// The five one-cell regions in row 1 also fill places 3 to 7, so that the last region gets number
// 8 and with it slot 12.
TEST(TemplateColours, LaterRegionsWinAndRunsOfOneColourAreOne) {
  // Region 2 (slot 4) inside region 0 (slot 3); regions 1 and 8 both slot 12
  // join the plain cells around them.
  Cells cells = CTemplateAttrCache::Build(
      Template({{0, 0, 0, 39}, {0, 50, 0, 59}, {0, 10, 0, 19}, {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0},
                {1, 0, 1, 0}, {1, 0, 1, 0}, {0, 60, 0, 64}}),
      2);
  EXPECT_EQ(At(cells, 0, 0).slot, 3u);
  EXPECT_EQ(At(cells, 0, 0).run, 10u);
  EXPECT_EQ(At(cells, 0, 10).slot, 4u);
  EXPECT_EQ(At(cells, 0, 10).run, 10u);
  EXPECT_EQ(At(cells, 0, 20).slot, 3u);
  EXPECT_EQ(At(cells, 0, 20).run, 20u);
  EXPECT_EQ(At(cells, 1, 0).slot, 6u);  // regions 3 to 7 on one cell: the last one's
  EXPECT_EQ(At(cells, 0, 40).slot, 12u);
  EXPECT_EQ(At(cells, 0, 40).run, 40u);  // 40 to 79: plain, 1's and 8's cells alike
}

TEST(TemplateColours, CountsOutsideTheRegionsAreClampedAndAnEmptyRegionColoursNothing) {
  tagQZIPageTemplateSymbol many = Template({}, 99);
  // Region i colours just cell i of row 0, so each cell shows which slot its region was given.
  for (int i = 0; i < 32; ++i) many.regions[i] = {0, i, 0, i};
  const Cells cells = CTemplateAttrCache::Build(many, 1);
  for (int i = 19; i < 32; ++i) EXPECT_EQ(At(cells, 0, i).slot, 12u) << i;
  EXPECT_EQ(At(cells, 0, 18).slot, 11u);
  EXPECT_EQ(At(cells, 0, 18).run, 1u);
  EXPECT_EQ(At(cells, 0, 19).run, 61u);  // 19 to 79 all slot 12
  tagQZIPageTemplateSymbol negative = Template({{0, 0, 0, 79}});
  // Set by hand, because Template takes a negative count as "use the number given".
  negative.regionCount = -5;
  const Cells none = CTemplateAttrCache::Build(negative, 1);
  EXPECT_EQ(At(none, 0, 0).slot, 12u);
  // The first region has its left past its right, the second its top below its bottom.
  const Cells backwards = CTemplateAttrCache::Build(Template({{0, 40, 0, 10}, {3, 0, 1, 79}}), 4);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(At(backwards, row, 0).run, 80u) << row;
}

}  // namespace
