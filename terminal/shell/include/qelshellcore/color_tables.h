#pragma once

// The built-in colours of the price board: the four colour schemes a user may
// choose, the table that stands in while a pane prints, the fixed swatches of
// the Color Settings grid, and the groups of slots the dialog's tree shows.

#include <array>
#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/color.h"

namespace qel {

inline constexpr int kColorSlotCount = 200;
inline constexpr int kCustomColorCount = 16;
inline constexpr int kColorSchemeCount = 4;  // schemes 1 to 4
inline constexpr int kFixedSwatchCount = 56;  // 7 rows of 8

// The top byte that makes a colour palette-relative: drawn as the nearest
// entry of the realised palette.
inline constexpr platform::COLORREF kPaletteRelative = 0x02000000u;
constexpr platform::COLORREF PaletteRelative(platform::COLORREF colour) {
  return (colour & 0x00FFFFFFu) | kPaletteRelative;
}

using ColorSlots = std::array<platform::COLORREF, kColorSlotCount>;

// Scheme 1 ("White palette") to 4 ("Black palette"); null outside 1..4.
// Slots without an item are 0, and slot 114 is plain black (no top byte);
// every other colour is palette-relative.
QZ_EXPORT const ColorSlots* ColorScheme(int scheme);
// What panes draw with while they print: scheme 1 with a few slots changed.
QZ_EXPORT const ColorSlots& PrintColors();
// Rows 0 to 6 of the swatch grid, row by row, palette-relative.
QZ_EXPORT std::span<const platform::COLORREF, kFixedSwatchCount> FixedSwatches();

// One group of the Color Settings tree: a title string and a run of slots,
// named by the strings from `firstItemId` on until one is missing. From
// `fieldBase` on (when not -1) the slots are the text colours of the quote
// fields, slot = fieldBase + field id.
struct ColorSlotGroup {
  std::uint32_t titleId;
  int firstSlot;
  int lastSlot;
  std::uint32_t firstItemId;
  int fieldBase;
};
QZ_EXPORT std::span<const ColorSlotGroup> ColorSlotGroups();

// Quote fields whose colour has no item of its own: Bid, Ask, BARatio and
// Last 1 to 4.
QZ_EXPORT bool IsQuoteFieldWithoutColor(int fieldId);

}  // namespace qel
