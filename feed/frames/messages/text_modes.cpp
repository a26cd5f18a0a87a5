/*
 * Rewrites Big5 text in place up to its first 0 or the end of the span, either blanking the
 * two-byte characters or mapping them by table to GB2312. Other modes leave it alone, and the
 * length never changes.
 */
#include "corlette/text_modes.h"

#include <cstdint>

#include "big5_gb2312_table.h"

namespace corlette {
namespace {

// A byte with its top bit set takes the next byte with it, so columns keep their places: 41 A4 40
// 42 becomes 41 20 20 42.
void Blank(std::span<char> text) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0x80) == 0) continue;
    text[i] = ' ';
    if (i + 1 < text.size() && text[i + 1] != '\0') text[++i] = ' ';
  }
}

void ToGb2312(std::span<char> text) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const int lead = static_cast<unsigned char>(text[i]);
    if (lead < text::kFirstBig5Lead || lead > text::kLastBig5Lead) continue;
    if (i + 1 == text.size() || text[i + 1] == '\0') {
      text[i] = ' ';  // half a character
      return;
    }
    const int slot = text::TrailSlot(static_cast<unsigned char>(text[i + 1]));
    if (slot < 0) continue;  // not a Big5 pair: the lead stays as it is
    const std::uint8_t* pair =
        &text::kBig5ToGb2312[((lead - text::kFirstBig5Lead) * text::kBig5TrailSlots + slot) * 2];
    // Both bytes are read from the table, and the step of i keeps the new trail byte from being
    // taken for a lead.
    text[i] = static_cast<char>(pair[0]);
    text[++i] = static_cast<char>(pair[1]);
  }
}

}  // namespace

void ConvertText(std::span<char> text, int mode) {
  if (mode == kTextBlank) {
    Blank(text);
  } else if (mode == kTextGb2312) {
    ToGb2312(text);
  }
}

}  // namespace corlette
