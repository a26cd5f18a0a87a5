/*
 * Checks both scales with tables of inputs and expected results, in each direction, with and
 * without clamping. The cases centre on rounding at half a pixel, on inputs outside the scale, and
 * on scales with a zero step, range or height, where a plain formula would divide by zero.
 */
#include <gtest/gtest.h>

#include "qelboarddraw/scales.h"

namespace {

// One value-to-row case, used for both kinds of scale.
struct ToY {
  int value;
  BOOL clamp;
  int y;
  BOOL outside;
};

TEST(CLinearScale, MapsValuesToPixelsWithClampAndFlag) {
  // Pixels 10 (top) to 110 (bottom); 1000 at the bottom, 5 per 2 pixels: 1250 at the top.
  const CLinearScale scale(10, 110, 1000, 5, 2);
  EXPECT_EQ(scale.m_topValue, 1250);
  const ToY cases[] = {
      {1000, FALSE, 110, FALSE}, {1250, FALSE, 10, FALSE}, {1001, FALSE, 110, FALSE},  // 0.4 pixel
      {1002, FALSE, 109, FALSE},                                                       // 0.8 -> 1
      {1300, FALSE, -10, TRUE},  {1300, TRUE, 10, TRUE},   {1250, TRUE, 10, FALSE},  // -39.5 below cuts to -39:
      {900, FALSE, 149, TRUE},   {900, TRUE, 110, TRUE},   {1100, TRUE, 70, FALSE},
  };
  for (const ToY& c : cases) {
    // Starts at a value that is neither TRUE nor FALSE, so a method that forgets to write the flag
    // fails the comparison.
    BOOL outside = -1;
    EXPECT_EQ(scale.ValueToY(c.value, &outside, c.clamp), c.y) << c.value << " clamp " << c.clamp;
    EXPECT_EQ(outside, c.outside) << c.value;
  }
  struct ToValue {
    int y;
    BOOL clamp;
    int value;
    BOOL outside;
  };
  const ToValue back[] = {
      {110, FALSE, 1000, FALSE}, {10, FALSE, 1250, FALSE}, {109, FALSE, 1003, FALSE},  // 2.5 -> 3
      {0, FALSE, 1275, TRUE},    {0, TRUE, 1250, TRUE},    {120, TRUE, 1000, TRUE},
      {120, FALSE, 976, TRUE},  // -24.5 cut toward zero
  };
  for (const ToValue& c : back) {
    BOOL outside = -1;
    EXPECT_EQ(scale.YToValue(c.y, &outside, c.clamp), c.value) << c.y;
    EXPECT_EQ(outside, c.outside) << c.y;
  }
}

TEST(CLinearScale, ZeroStepsMapToTheBottom) {
  // The value step is the divisor going to pixels, the pixel step coming back. Either one at zero
  // makes both directions give the bottom, clamped or not.
  const CLinearScale noValueStep(10, 110, 1000, 0, 2);
  const CLinearScale noPixelStep(10, 110, 1000, 5, 0);
  for (const CLinearScale* scale : {&noValueStep, &noPixelStep}) {
    EXPECT_EQ(scale->ValueToY(5000), 110);
    EXPECT_EQ(scale->ValueToY(5000, nullptr, TRUE), 110);
    EXPECT_EQ(scale->YToValue(40), 1000);
  }
}

TEST(CRangeScale, MinAtTheBottomMaxAtTheTop) {
  const CRangeScale scale(0, 100, 200, 400);
  // 301 lies 0.5 pixel above 300's row and the half rounds up, to 51 from the bottom: row 49.
  const ToY cases[] = {
      {200, FALSE, 100, FALSE}, {400, FALSE, 0, FALSE},  {300, FALSE, 50, FALSE}, {301, FALSE, 49, FALSE},
      {303, FALSE, 48, FALSE},  {500, FALSE, -50, TRUE}, {500, TRUE, 0, TRUE},    {100, TRUE, 100, TRUE},
  };
  for (const ToY& c : cases) {
    BOOL outside = -1;
    EXPECT_EQ(scale.ValueToY(c.value, &outside, c.clamp), c.y) << c.value;
    EXPECT_EQ(outside, c.outside) << c.value;
  }
  EXPECT_EQ(scale.YToValue(50), 300);
  // The row is clamped before it is converted, so -10 counts as row 0 and 130 as row 100.
  EXPECT_EQ(scale.YToValue(-10, nullptr, TRUE), 400);
  EXPECT_EQ(scale.YToValue(130, nullptr, TRUE), 200);

  // max below min: min still at the bottom, max at the top, larger values lower.
  const CRangeScale upsideDown(0, 100, 400, 200);
  EXPECT_EQ(upsideDown.ValueToY(400), 100);
  EXPECT_EQ(upsideDown.ValueToY(200), 0);
  EXPECT_GT(upsideDown.ValueToY(390), upsideDown.ValueToY(210));
  // 100 lies below both ends, so it is clamped to 200, the lower value, which stands at the top
  // here.
  EXPECT_EQ(upsideDown.ValueToY(100, nullptr, TRUE), 0);

  // A flat range (a flat indicator) sits on the bottom.
  const CRangeScale flat(0, 100, 7, 7);
  EXPECT_EQ(flat.ValueToY(7), 100);
  EXPECT_EQ(flat.ValueToY(9, nullptr, TRUE), 100);
  EXPECT_EQ(flat.YToValue(30), 7);
  const CRangeScale noHeight(50, 50, 0, 10);
  EXPECT_EQ(noHeight.YToValue(20), 0);
}

TEST(LinearScale, ATopPastThe32BitPricesStaysAtTheLimit) {
  // Rows of 28555800 over 13 rows from 1838129120 reach past 2^31.
  const CLinearScale scale(30, 400, 1838129120, 28555800, 28);
  // The unlimited top would be 1838129120 + 370 x 28555800 / 28 = 2215473620, above the largest
  // 32-bit value of 2147483647.
  EXPECT_EQ(scale.m_topValue, INT32_MAX);
  EXPECT_EQ(scale.YToValue(400), 1838129120);
  EXPECT_EQ(scale.YToValue(372), 1838129120 + 28555800);
  // The limit itself lies about 303.3 pixels up, at row 97, well below the top row 30. Values keep
  // their true place although the top value is cut.
  EXPECT_EQ(scale.ValueToY(INT32_MAX), 400 - static_cast<int>((double(INT32_MAX) - 1838129120) * 28 / 28555800 + 0.5));
}

}  // namespace
