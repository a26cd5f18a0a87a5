// The texts of a time-and-sales line: price, volume and the cells they
// are drawn in.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qelboarddraw/store_text.h"
#include "qelboardtimesale/ts_pane.h"
#include "qelshellcore/number_format.h"

// Gives the price right-aligned in width cells, or all blanks for 0. A price of 12345 with 2
// decimals and width 9 gives three blanks and 123.45.
std::string CTSPane::FormatField(int, int width, const tagQZIQuoteSymbol& quote, int price) {
  width = std::max(width, 0);
  if (price == 0) return std::string(static_cast<std::size_t>(width), ' ');
  const int decimals = std::clamp<int>(quote.decimals, 0, 9);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Widened before llabs, since the lowest int has no positive counterpart in int.
  const long long value = price;
  const long long whole = std::llabs(value) / scale;
  const long long fraction = std::llabs(value) % scale;
  char text[64];
  if (decimals > 0)
    std::snprintf(text, sizeof text, "%s%lld.%0*lld", value < 0 ? "-" : "", whole, decimals, fraction);
  else
    std::snprintf(text, sizeof text, "%s%lld", value < 0 ? "-" : "", whole);
  std::string out = text;
  if (quote.priceBase != 10) std::replace(out.begin(), out.end(), '.', '*');
  const auto cells = static_cast<std::size_t>(width);
  if (out.size() < cells) out.insert(0, cells - out.size(), ' ');
  // Too long a text loses its front: 12345678.90 in 9 cells becomes 345678.90.
  if (out.size() > cells) out.erase(0, out.size() - cells);
  return out;
}

// Tries the full number first and shortens it only when it is too wide: 950 fits 4 cells with a
// blank before it, 12345 does not.
std::string CTSPane::FormatVolumeText(int volume, int width) {
  width = std::clamp(width, 0, 30);
  const auto cells = static_cast<std::size_t>(width);
  if (volume == 0) return std::string(cells, ' ');
  char text[64];
  std::snprintf(text, sizeof text, "%*d", width, volume);
  std::string out = text;
  if (out.size() > cells) {
    char shortened[64] = {};
    if (volume > 0)
      qel::AbbreviateNumber(shortened, volume, width);
    else
      qel::FormatVolume(volume, width, shortened);
    out = shortened;
    if (out.size() < cells) out.insert(0, cells - out.size(), ' ');
  }
  return out;
}

// Fills exactly the given number of cells, so blanks past the end of the text overwrite what stood
// there in an opaque context.
void CTSPane::DrawFixedText(platform::CDC* dc, int x, int y, std::string_view text, int cells, int cellWidth) {
  std::size_t at = 0;
  for (int cell = 0; cell < cells; ++cell, x += cellWidth) {
    const unsigned char byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    if (byte == 0) {
      dc->TextOut(x, y, " ");
      continue;
    }
    // A double-byte character is drawn only if both its bytes and both its cells are there;
    // otherwise a blank stands in.
    if ((byte & 0x80) && at + 1 < text.size() && cell + 1 < cells) {
      dc->TextOut(x, y, StoreTextToUtf8(text.substr(at, 2)));
      at += 2;
      ++cell;
      x += cellWidth;
      continue;
    }
    dc->TextOut(x, y, byte & 0x80 ? std::string_view(" ") : text.substr(at, 1));
    ++at;
  }
}
