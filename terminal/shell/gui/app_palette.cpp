/*
 * Fills a palette with a fixed table of 10 + 216 + 20 + 10 = 256 colours. The table is built on
 * the first call and reused for each later palette.
 */
#include "app_palette.h"

#include <vector>

namespace qel {

void CreateAppPalette(platform::CPalette& palette) {
  // The first ten static colours, a 6 x 6 x 6 cube (red slowest), twenty
  // greys from 240 down and the last ten static colours.
  static const std::vector<platform::PALETTEENTRY> entries = [] {
    std::vector<platform::PALETTEENTRY> e = {
        {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    };
    // Steps of 51 spread 0 to 5 over 0 to 255. A cube colour sits at index 10 + 36 * r + 6 * g +
    // b, so pure red (5, 0, 0) is entry 190.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          e.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                       static_cast<std::uint8_t>(b * 51), 0});
    // From 240 down to 12 in steps of 12 makes twenty greys; black is left to the static colours.
    for (int grey = 240; grey >= 12; grey -= 12) {
      const auto v = static_cast<std::uint8_t>(grey);
      e.push_back({v, v, v, 0});
    }
    const platform::PALETTEENTRY last[] = {
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0}, {255, 255, 255, 0},
    };
    e.insert(e.end(), std::begin(last), std::end(last));
    return e;
  }();
  palette.CreatePalette(entries);
}

}  // namespace qel
