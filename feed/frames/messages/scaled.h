#pragma once

// Prices of snapshots and tick blocks: whole numbers times the scale factor
// of the nibble header, 10 to the power (scale - 8).

#include <cstdint>
#include <optional>

#include "numbers.h"

namespace corlette::messages {

inline constexpr int kFirstScale = 8;
inline constexpr int kLastScale = 14;

// The factor of a scale nibble, or nothing for one outside 8 to 14.
inline std::optional<std::int64_t> ScaleFactor(int scale) {
  if (scale < kFirstScale || scale > kLastScale) return std::nullopt;
  return PowerOfTen(scale - kFirstScale);
}

// value times factor, when the product is 0 or more and fits 32 bits.
inline std::optional<std::int32_t> Scaled(std::int64_t value, std::int64_t factor) {
  if (value < 0 || value > kMaxField / factor) return std::nullopt;
  return static_cast<std::int32_t>(value * factor);
}

}  // namespace corlette::messages
