#pragma once

// A font request as pages and settings store it, apart from the font manager
// that makes fonts from it, so the stored data needs no window.

#include <cstdint>

inline constexpr std::uint32_t kQZFontBold = 0x1;
inline constexpr std::uint32_t kQZFontItalic = 0x2;
inline constexpr std::uint32_t kQZFontUnderline = 0x4;

// A font request; pages store it as it lies in memory (40 bytes).
struct QZFontParam {
  char face[32];        // zero-terminated
  std::int32_t points;
  std::uint32_t style;  // kQZFont* bits
};
static_assert(sizeof(QZFontParam) == 40);
