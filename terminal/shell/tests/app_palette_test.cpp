/*
 * Checks the size, version and sampled entries of the palette that CreateAppPalette builds.
 */
#include "qelshellcore/app_palette.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(CreateAppPalette, HoldsTheProgramsTwoHundredFiftySixColours) {
  CPalette palette;
  CreateAppPalette(palette);
  ASSERT_EQ(palette.GetEntryCount(), 256);
  EXPECT_EQ(palette.GetVersion(), 0x300);
  struct Case {
    int index;
    PALETTEENTRY entry;
  };
  // Samples mark where runs start and end. The colour cube starts at 10 with six steps per
  // channel, so the first green step is 10 + 6 and the first red one 10 + 36.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},           {1, {128, 0, 0, 0}},       {9, {166, 202, 240, 0}},
      {10, {0, 0, 0, 0}},          {11, {0, 0, 51, 0}},       {16, {0, 51, 0, 0}},
      {46, {51, 0, 0, 0}},         {225, {255, 255, 255, 0}}, {226, {240, 240, 240, 0}},
      {245, {12, 12, 12, 0}},      {246, {255, 251, 240, 0}}, {255, {255, 255, 255, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(palette.Entries()[static_cast<std::size_t>(c.index)], c.entry) << c.index;
  for (const PALETTEENTRY& e : palette.Entries()) EXPECT_EQ(e.peFlags, 0);
}

}  // namespace
