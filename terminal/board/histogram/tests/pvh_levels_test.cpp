// The histogram's levels and axes without a window.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>

#include "qelboardhistogram/pvh_axes.h"
#include "qelboardhistogram/pvh_levels.h"
#include "qelpanetest/pane_test_host.h"
#include "qelshellcore/number_format.h"

namespace {

using panetest::Tick;

// The arguments of Tick are time, price, volume and direction. The lower price comes last on
// purpose, to show that levels are ordered by price and not by arrival.
TEST(PVHLevels, ThreeTicksGiveTwoLevels) {
  CPVHLevels levels;
  EXPECT_EQ(levels.AddTick(Tick(1000, 1250, 1000, 1)), CPVHLevels::Added::kNewLevel);
  EXPECT_EQ(levels.AddTick(Tick(1060, 1250, 500, 2)), CPVHLevels::Added::kGrown);
  EXPECT_EQ(levels.AddTick(Tick(1120, 1240, 200, 0)), CPVHLevels::Added::kNewLevel);
  ASSERT_EQ(levels.Levels().size(), 2u);
  const PVHFileRec& low = levels.Levels()[0];
  const PVHFileRec& high = levels.Levels()[1];
  EXPECT_EQ(low.price, 1240);
  EXPECT_EQ(low.totalVolume, 200);
  EXPECT_EQ(low.neutralVolume, 200);
  EXPECT_EQ(high.price, 1250);
  // The two trades at 1250 add up, 1000 + 500, while the last volume and flag are those of the
  // second alone.
  EXPECT_EQ(high.totalVolume, 1500);
  EXPECT_EQ(high.bidVolume, 1000);
  EXPECT_EQ(high.askVolume, 500);
  EXPECT_EQ(high.lastVolume, 500);
  EXPECT_EQ(high.lastFlag, 2);
  // Current is the level traded last, here the lower one, and not the end of the vector.
  ASSERT_NE(levels.Current(), nullptr);
  EXPECT_EQ(levels.Current()->price, 1240);
  EXPECT_EQ(levels.Current()->lastTime, 1120);

  // Nothing of no volume or no price.
  for (const Stru_TickRec& tick : {Tick(1200, 1260, 0, 1), Tick(1200, 0, 50, 1), Tick(1200, -5, 50, 1),
                                   Tick(1200, 1260, -7, 2)})
    EXPECT_EQ(levels.AddTick(tick), CPVHLevels::Added::kNothing);
  // A tick turned away adds no level and leaves the current one where it was.
  EXPECT_EQ(levels.Levels().size(), 2u);
  EXPECT_EQ(levels.Current()->price, 1240);
}

// The second tick would pass the 32-bit limit by 95, so both the total and the bid part must stop
// at the largest value instead of turning negative.
TEST(PVHLevels, SumsHoldAtTheLargest) {
  CPVHLevels levels;
  levels.AddTick(Tick(1, 100, std::numeric_limits<std::int32_t>::max() - 5, 1));
  levels.AddTick(Tick(2, 100, 100, 1));
  EXPECT_EQ(levels.Levels()[0].totalVolume, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(levels.Levels()[0].bidVolume, std::numeric_limits<std::int32_t>::max());
}

// The split counted a second way: every tick into a map by price, in 64 bits.
TEST(PVHLevels, TheThreeWaySplitMatchesASumByPrice) {
  std::vector<Stru_TickRec> ticks;
  // A fixed seed gives the same ticks in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < 60; ++i) {
    // Prices run from 995 to 1006, so 60 ticks meet the same levels many times. Every 17th is
    // lowered to between -5 and 6, which gives prices on both sides of zero.
    const int price = 995 + static_cast<int>(next() % 12) - (i % 17 == 0 ? 1000 : 0);  // some without a price
    // Every 13th volume ends between -900 and -1 and must be left out.
    const int volume = static_cast<int>(next() % 900) - (i % 13 == 0 ? 900 : 0);      // some without a volume
    ticks.push_back(Tick(1000 + i, price, volume, static_cast<std::uint8_t>(next() % 4)));  // side 3 counts in the total only
  }
  std::map<std::int32_t, std::array<std::int64_t, 4>> sums;  // total, neutral, bid, ask
  for (const Stru_TickRec& tick : ticks) {
    // The same condition as in AddTick; without it the two counts would differ.
    if (tick.price <= 0 || tick.volume <= 0) continue;
    auto& sum = sums[tick.price];
    sum[0] += tick.volume;
    // Directions 0, 1 and 2 fall into places 1, 2 and 3, after the total.
    if (tick.direction <= 2) sum[1 + tick.direction] += tick.volume;
  }
  CPVHLevels levels;
  for (const Stru_TickRec& tick : ticks) levels.AddTick(tick);
  // An equal size shows that no price has two levels and that no rejected tick made one.
  ASSERT_EQ(levels.Levels().size(), sums.size());
  std::size_t i = 0;
  // The map runs through its prices in ascending order, so matching by index also checks the order
  // of the levels.
  for (const auto& [price, sum] : sums) {
    const PVHFileRec& level = levels.Levels()[i++];
    EXPECT_EQ(level.price, price);
    EXPECT_EQ(level.totalVolume, sum[0]) << price;
    EXPECT_EQ(level.neutralVolume, sum[1]) << price;
    EXPECT_EQ(level.bidVolume, sum[2]) << price;
    EXPECT_EQ(level.askVolume, sum[3]) << price;
  }
}

// Each case goes through both functions, as the step is taken from the maximum. For 95 the maximum
// is 1050 / 10 = 105; the step starts at 100 and is halved to 50, since 105 is below 250. The last
// case shows that the largest volume stays within 32 bits.
TEST(PVHAxes, VolumeMaximumAndLabels) {
  struct Case {
    std::int32_t largest, maximum, step;
  };
  for (const Case c : {Case{0, 10, 1}, {7, 10, 1}, {15, 20, 5}, {40, 50, 10}, {80, 100, 10}, {95, 105, 50},
                       {1000, 1100, 500}, {3000, 3300, 1000}, {std::numeric_limits<std::int32_t>::max(),
                                                               std::numeric_limits<std::int32_t>::max(), 500000000}}) {
    EXPECT_EQ(PVHVolumeMaximum(c.largest), c.maximum) << c.largest;
    EXPECT_EQ(PVHVolumeStep(c.maximum), c.step) << c.maximum;
  }
  EXPECT_EQ(PVHVolumeLabel(500), "500");
  // The last volume written in full; from 10000 on the label is in thousands.
  EXPECT_EQ(PVHVolumeLabel(9999), "9999");
  EXPECT_EQ(PVHVolumeLabel(15000), "15K");
  EXPECT_EQ(PVHVolumeLabel(25000000), "25M");
}

// Takes each price to the axis and back before its label is checked. In base 32 with two decimals,
// 2017 becomes 20 * 32 + 17 = 657 and returns as 2017.
TEST(PVHAxes, PriceLabelsByBase) {
  struct Case {
    std::int32_t price;
    int base, decimals;
    const char* label;
  };
  for (const Case c : {Case{1250, 10, 2, "  12.50"}, {1240, 10, 2, "  12.40"}, {5, 10, 0, "      5"},
                       {123456, 10, 3, "123.456"}, {1233, 8, 1, "  123*3"}, {2017, 32, 2, "   20*17"}}) {
    const std::int32_t value = PVHAxisValue(c.price, c.base, c.decimals);
    EXPECT_EQ(PVHPriceOfAxisValue(value, c.base, c.decimals), c.price) << c.price;
    char price[qel::kPriceTextSize] = {};
    // Labels in other bases are compared with the text of FormatPrice, which PVHPriceLabel uses
    // for them.
    if (c.base != 10) {
      qel::FormatPrice(c.price, c.base, c.decimals, price);
      EXPECT_EQ(PVHPriceLabel(value, c.base, c.decimals).find(price) != std::string::npos, true) << c.price;
    } else {
      EXPECT_EQ(PVHPriceLabel(value, c.base, c.decimals), c.label) << c.price;
    }
  }
  EXPECT_EQ(PVHAxisValue(1233, 8, 1), 123 * 8 + 3);
}

// One pixel for ten axis values, falling as the value rises like a real screen scale. The scale
// pointer is not used, so the test may pass null.
int LinearY(const void*, std::int32_t value) { return 1000 - value / 10; }

TEST(PVHAxes, PriceRowsCoverFiveQuartersOfTheRange) {
  // 12.40 to 12.50 over 10 rows of 20 pixels.
  const PVHPriceAxis axis = PVHComputePriceAxis(1240, 1250, 200, 10, 10, 2);
  // A row is twice the font height, 20 pixels, and 200 / 20 gives 10 rows.
  EXPECT_EQ(axis.rows, 10);
  EXPECT_EQ(axis.rowHeight, 20);
  // (10 x 5 / 4 + 2) / 10 = 1, taken one higher as 10 rows of 1 do not exceed the range.
  EXPECT_EQ(axis.step, 20);
  // Ten rows of 2 leave 10 spare over the range of 10, and (10 + 1) / 2 = 5 of it goes below the
  // lowest price.
  EXPECT_EQ(axis.lowest, (1240 - 5) * 10);
  // One price: a sane axis around it; none: from 0.
  const PVHPriceAxis one = PVHComputePriceAxis(1240, 1240, 200, 10, 10, 2);
  EXPECT_GT(one.step, 0);
  EXPECT_LT(one.lowest, 12400);
  const PVHPriceAxis none = PVHComputePriceAxis(0, 0, 200, 10, 10, 2);
  // Half the spare would take the axis below zero, so it is held at 0.
  EXPECT_EQ(none.lowest, 0);
  EXPECT_GT(none.step, 0);

  // The axis runs from 12350 to 12550, which gives ticks at 12400 and 12500. LinearY puts them 10
  // pixels apart, less than a row of 20, so only 12400 gets a label.
  const PVHPriceMarks marks = PVHChoosePriceMarks(axis, LinearY, nullptr);
  ASSERT_FALSE(marks.labels.empty());
  EXPECT_LT(marks.labels.size(), 9u);
  for (const std::int32_t value : marks.labels) {
    EXPECT_GE(value, axis.lowest);
    EXPECT_LE(value, axis.lowest + axis.rows * axis.step);
    // A label without a tick would stand beside no mark.
    EXPECT_NE(std::find(marks.ticks.begin(), marks.ticks.end(), value), marks.ticks.end());
  }
}

}  // namespace
