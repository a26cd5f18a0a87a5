/*
 * Builds one 256-entry colour table and creates palettes from it. The table is assembled in index
 * order: ten fixed colours, a 6 x 6 x 6 colour cube, twenty greys, then ten more fixed colours.
 * CreateAppPalette keeps the finished table in a function-local static, so the building work
 * happens on the first call and later calls reuse the same entries for whichever palette object
 * they are given.
 */
#include "qelshellcore/app_palette.h"

#include <array>
#include <vector>

namespace {

using platform::PALETTEENTRY;

std::vector<PALETTEENTRY> BuildAppColours() {
  static constexpr std::array<PALETTEENTRY, 10> kFirstStatic = {{{0, 0, 0, 0},
                                                                 {128, 0, 0, 0},
                                                                 {0, 128, 0, 0},
                                                                 {128, 128, 0, 0},
                                                                 {0, 0, 128, 0},
                                                                 {128, 0, 128, 0},
                                                                 {0, 128, 128, 0},
                                                                 {192, 192, 192, 0},
                                                                 {192, 220, 192, 0},
                                                                 {166, 202, 240, 0}}};
  static constexpr std::array<PALETTEENTRY, 10> kLastStatic = {{{255, 251, 240, 0},
                                                                {160, 160, 164, 0},
                                                                {128, 128, 128, 0},
                                                                {255, 0, 0, 0},
                                                                {0, 255, 0, 0},
                                                                {255, 255, 0, 0},
                                                                {0, 0, 255, 0},
                                                                {255, 0, 255, 0},
                                                                {0, 255, 255, 0},
                                                                {255, 255, 255, 0}}};
  // The order of the appends below decides each colour's palette index, so moving a block
  // renumbers the entries after it.
  std::vector<PALETTEENTRY> colours(kFirstStatic.begin(), kFirstStatic.end());
  // Six levels per channel, 51 apart, run from 0 to 255, giving 216 entries. A cube colour lands
  // at index 10 + 36r + 6g + b: pure red (r = 5) is at 10 + 180 = 190.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colours.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                           static_cast<std::uint8_t>(b * 51), 0});
  // Steps of 12 from 240 down to 12 give 20 greys, which brings the total to 10 + 216 + 20 + 10 =
  // 256. Changing the step or the limits changes that total.
  for (int grey = 240; grey >= 12; grey -= 12) {
    const auto level = static_cast<std::uint8_t>(grey);
    colours.push_back({level, level, level, 0});
  }
  colours.insert(colours.end(), kLastStatic.begin(), kLastStatic.end());
  return colours;
}

}  // namespace

void CreateAppPalette(platform::CPalette& palette) {
  // The screen always has more than 256 colours here, so the 16-colour
  // palette of a small screen is never made.
  static const std::vector<PALETTEENTRY> kColours = BuildAppColours();
  palette.CreatePalette(kColours);
}
