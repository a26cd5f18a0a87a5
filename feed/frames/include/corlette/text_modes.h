#pragma once

// The three ways the terminal takes the feed's double-byte text.

#include <span>

#include "platform/export.h"

namespace corlette {

enum TextMode : int {
  kTextBlank = 0,   // every byte with bit 7 set, and the byte after it, becomes a blank
  kTextBig5 = 1,    // Big5 kept as it comes
  kTextGb2312 = 2,  // Big5 converted to GB2312
};

// Converts in place, up to the first 0 byte or the end of the span; the text
// keeps its length in every mode. Any other mode keeps the text.
QZ_EXPORT void ConvertText(std::span<char> text, int mode);

// The GB2312 pair standing in for a Big5 character that has none.
inline constexpr unsigned char kGb2312Replacement[2] = {0xA1, 0xF5};

}  // namespace corlette
