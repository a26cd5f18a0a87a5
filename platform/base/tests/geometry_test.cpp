/*
 * Checks MulDiv's rounding and its failure value, and the size and emptiness of Rect.
 */
#include "platform/geometry.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

// 5*1/2 is 2.5 and gives 3, while 4*1/3 gives 1. A zero denominator or a result too big for int
// gives -1.
TEST(Geometry, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {5, 1, 2, 3},     {-5, 1, 2, -3},  {5, -1, 2, -3},   {7, 1, 2, 4},  {4, 1, 3, 1},
      {5, 1, 3, 2},     {100, 200, 300, 67}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {1, 1, 0, -1},    {INT_MAX, 2, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(Geometry, RectCountsRightAndBottomOutside) {
  platform::Rect rect{2, 3, 12, 8};
  EXPECT_EQ(rect.Width(), 10);
  EXPECT_EQ(rect.Height(), 5);
  EXPECT_FALSE(rect.IsRectEmpty());
  EXPECT_TRUE((platform::Rect{5, 5, 5, 9}).IsRectEmpty());
  // The width is -2 - 5 = -7; a negative size counts as empty, like a zero one.
  EXPECT_TRUE((platform::Rect{5, 5, -2, 9}).IsRectEmpty());
}

}  // namespace
