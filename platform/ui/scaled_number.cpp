/*
 * Prints integers that carry an implied number of decimals, such as 1234 with 2 decimals as 12.34,
 * without using floating point.
 */
#include "platform/scaled_number.h"

#include <algorithm>
#include <cstdio>

namespace platform {

long long PowerOfTen(int decimals) {
  long long power = 1;
  // 10^18 is the largest power of ten a signed 64-bit value holds, hence the clamp.
  for (int i = 0; i < std::clamp(decimals, 0, 18); ++i) power *= 10;
  return power;
}

std::string FormatScaled(long long value, int decimals) {
  decimals = std::clamp(decimals, 0, 18);
  // Digits of the magnitude, kept unsigned so that the most negative value works too.
  const bool negative = value < 0;
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  const auto power = static_cast<unsigned long long>(PowerOfTen(decimals));
  char text[48];
  // The fraction is zero-padded to its full width: -5 with 3 decimals splits into 0 and 5 and
  // prints as -0.005.
  if (decimals == 0)
    std::snprintf(text, sizeof text, "%s%llu", negative ? "-" : "", magnitude);
  else
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "", magnitude / power, decimals,
                  magnitude % power);
  return text;
}

}  // namespace platform
