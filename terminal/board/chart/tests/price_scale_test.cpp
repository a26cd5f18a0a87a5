// The price scale, its ticks and labels against the reference script's
// plain computation, and the hand cases.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/memory_file.h"
#include "qelboardchart/price_scale.h"
#include "reference_output.h"

namespace {

using platform::RECT;

// One line of the script's output: the inputs for SetPriceFormat and ComputePriceScale, then the
// results they should give.
struct ScaleCase {
  std::string name;
  int top, bottom, height, highest, lowest, decimals, base, exchangeClass;
  // Just the row count when it is 0; otherwise row height, bottom value, value per row, top value,
  // tick size, minor multiple and labels follow, in the order the test builds its own list.
  std::vector<long long> expected;  // rows ... labels
  std::vector<std::string> ticks;   // value:y:label
};

std::vector<ScaleCase> ScaleCases() {
  std::vector<ScaleCase> cases;
  for (const std::string& line : charttest::ReferenceLines()) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word != "scale") continue;
    // The word read after the exchange class is a separator and is dropped; the numbers then run
    // up to a lone semicolon, and the ticks fill the rest of the line.
    ScaleCase c;
    in >> c.name >> c.top >> c.bottom >> c.height >> c.highest >> c.lowest >> c.decimals >> c.base >>
        c.exchangeClass >> word;
    while (in >> word && word != ";") c.expected.push_back(std::stoll(word));
    while (in >> word) c.ticks.push_back(word);
    cases.push_back(c);
  }
  return cases;
}

TEST(PriceScale, MatchesThePlainComputation) {
  const std::vector<ScaleCase> cases = ScaleCases();
  // Without this check an empty list would skip the loop and the test would pass having compared
  // nothing.
  ASSERT_GT(cases.size(), 20u) << "the reference script did not run";
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    qel::CBarSet bars;
    bars.SetPriceFormat(c.decimals, c.base);
    const qel::PriceScale scale =
        qel::ComputePriceScale(RECT{10, c.top, 300, c.bottom}, c.height, c.highest, c.lowest, bars, c.exchangeClass);
    std::vector<long long> got = {scale.rows};
    if (scale.rows > 0) {
      for (long long v : {scale.rowHeight, scale.bottomValue, scale.valuePerRow, scale.topValue, scale.tickSize,
                          scale.minorMultiple})
        got.push_back(v);
      for (int i = 0; i < scale.labelCount; ++i) got.push_back(scale.labels[i]);
    }
    EXPECT_EQ(got, c.expected);
    std::vector<std::string> ticks;
    for (const qel::PriceTick& tick : qel::PriceTicks(scale))
      ticks.push_back(std::to_string(tick.value) + ":" + std::to_string(tick.y) + ":" + (tick.label ? "1" : "0"));
    EXPECT_EQ(ticks, c.ticks);
  }
}

TEST(PriceScale, AFlatChartSpansTwentyEightFileUnits) {
  qel::CBarSet bars;
  bars.SetPriceFormat(3, 10);
  // 12.000 is 12000 file units, 120000 in bar units; 7 rows of 4 file units.
  const qel::PriceScale scale = qel::ComputePriceScale(RECT{0, 50, 300, 250}, 13, 120000, 120000, bars, 0);
  // The 200 pixels hold seven rows of 26, twice the font height of 13, with 18 left over.
  EXPECT_EQ(scale.rows, 7);
  EXPECT_EQ(scale.valuePerRow, 40);  // 28 / 7 file units, in bar units
  EXPECT_EQ(scale.valuePerRow * scale.rows, 280);
  EXPECT_LE(scale.bottomValue, 120000);
  EXPECT_GE(scale.topValue, 120000);
}

// With a font height of 12 a row needs 24 pixels: 23 give none and 24 give exactly one. A scale
// without rows must yield no ticks.
TEST(PriceScale, NoRowsBelowTwoFontHeights) {
  qel::CBarSet bars;
  bars.SetPriceFormat(3, 10);
  EXPECT_EQ(qel::ComputePriceScale(RECT{0, 0, 300, 23}, 12, 125000, 122000, bars, 1).rows, 0);
  EXPECT_EQ(qel::ComputePriceScale(RECT{0, 0, 300, 24}, 12, 125000, 122000, bars, 1).rows, 1);
  EXPECT_TRUE(qel::PriceTicks(qel::ComputePriceScale(RECT{0, 0, 300, 23}, 12, 125000, 122000, bars, 1)).empty());
}

TEST(PriceScale, AnIndexNearTheLimitKeepsItsLabelsWithin32Bits) {
  qel::CBarSet bars;
  bars.SetPriceFormat(2, 10);
  const qel::PriceScale scale = qel::ComputePriceScale(RECT{0, 30, 300, 400}, 14, 2147483640, 1900000000, bars, 0);
  ASSERT_GT(scale.labelCount, 0);
  // The highest price is only 7 below INT32_MAX, so the top value has to stop at the limit; a
  // value that wrapped round would turn negative and fail the loop below.
  EXPECT_EQ(scale.topValue, INT32_MAX);
  for (const qel::PriceTick& tick : qel::PriceTicks(scale)) {
    EXPECT_GT(tick.value, 0);
    EXPECT_GE(tick.y, 30);
  }
}

TEST(PriceScale, TheVisibleRangeTakesBarsAndCoveringLines) {
  qel::CBarSet bars;
  const std::string text = "19990104,100,120,90,110,5\n19990105,110,130,100,120,5\n19990106,120,125,80,100,5\n";
  platform::MemoryFile file(std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(bars.Read(file, 0, 10), 1);
  // One value per bar; the gap in the middle must not count as a price.
  const std::int32_t above[3] = {1500, qel::BAR_NO_VALUE, 1000};
  const std::int32_t shortLine[2] = {9999, 9999};
  int high = 0, low = 0;
  ASSERT_TRUE(qel::VisiblePriceRange(bars, 0, 3, {above, shortLine}, {3, 2}, &high, &low));
  EXPECT_EQ(high, 1500);  // the line reaches over the highs; the short one is left out
  // Prices in the text come out ten times larger: the lowest low, 80 in the third bar, is 800.
  EXPECT_EQ(low, 800);
  ASSERT_TRUE(qel::VisiblePriceRange(bars, 1, 1, {}, {}, &high, &low));
  EXPECT_EQ(high, 1300);
  EXPECT_EQ(low, 1000);
  // Index 3 is past the last of the three bars, so there is no range to report.
  EXPECT_FALSE(qel::VisiblePriceRange(bars, 3, 1, {}, {}, &high, &low));
}

}  // namespace
