/*
 * Checks the stepping of the board font over a table of faces and sizes, first through the
 * function that only computes the new size, then through the one that writes it into the font.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qelboardpanes/pane_frame.h"

namespace {

// The zeroed struct and the copy of one character less than the field keep the face terminated.
QZFontParam Font(const char* face, int points) {
  QZFontParam font{};
  std::strncpy(font.face, face, sizeof font.face - 1);
  font.points = points;
  return font;
}

TEST(BoardFontSize, StepsByTheSizeAndStaysWithinRange) {
  const struct {
    const char* face;
    int points;
    BOOL larger;
    BOOL ok;
    int after;
  } cases[] = {
      {"Arial", 19, TRUE, TRUE, 20},   // a step of 1 below 20
      {"Arial", 20, FALSE, TRUE, 18},  // 2 from 20
      {"Arial", 39, TRUE, TRUE, 41},
      {"Arial", 40, FALSE, TRUE, 34},  // 6 from 40
      {"Arial", 70, TRUE, TRUE, 72},   // clamped to 72
      {"Arial", 72, TRUE, FALSE, 72},  // no change
      {"Arial", 4, FALSE, FALSE, 4},
      {"Arial", 5, FALSE, TRUE, 4},
      {"Arial", 3, TRUE, FALSE, 3},    // outside 4-72
      {"Arial", 80, FALSE, FALSE, 80},
      {"No Such Face Anywhere", 12, TRUE, FALSE, 12},
  };
  for (const auto& c : cases) {
    QZFontParam font = Font(c.face, c.points);
    // Compared only after a successful step.
    int size = -1;
    EXPECT_EQ(StepBoardFontSize(font, c.larger, &size), c.ok) << c.face << " " << c.points;
    if (c.ok) {
      EXPECT_EQ(size, c.after) << c.points;
    }
    EXPECT_EQ(SetBoardFontSize(font, c.larger), c.ok);
    // After a refused step the font must keep its size, so those cases repeat it as the size
    // after.
    EXPECT_EQ(font.points, c.after) << c.points;
  }
}

}  // namespace
