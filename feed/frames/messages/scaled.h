#pragma once

// Prices of snapshots and tick blocks: whole numbers times the scale factor
// of the nibble header, 10 to the power (scale - 8).

#include <cstdint>
#include <optional>

#include "numbers.h"

namespace corlette::messages {

inline constexpr int kFirstScale = 8;
inline constexpr int kLastScale = 14;

struct Scale {
  std::int64_t factor;
  std::int64_t limit;  // the largest value whose product fits 32 bits

  // value times the factor, when the product is 0 or more and fits 32 bits.
  std::optional<std::int32_t> Apply(std::int64_t value) const {
    if (value < 0 || value > limit) return std::nullopt;
    return static_cast<std::int32_t>(value * factor);
  }
};

// The scale of a nibble header, or nothing for one outside 8 to 14.
inline std::optional<Scale> ScaleOf(int scale) {
  if (scale < kFirstScale || scale > kLastScale) return std::nullopt;
  const std::int64_t factor = PowerOfTen(scale - kFirstScale);
  return Scale{factor, kMaxField / factor};
}

}  // namespace corlette::messages
