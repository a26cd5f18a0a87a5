#pragma once

// Numbers in the message texts. Everything is read in 64 bits and refused
// when the record's 32-bit field cannot hold it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corlette::messages {

inline constexpr std::int64_t kMaxField = 0x7FFFFFFF;

// A price text: digits with at most one point, or a range x/y or x-y whose y
// gives the last digits of the upper bound.
struct PriceText {
  std::int64_t value = 0;
  std::int64_t upper = 0;  // ranges only
  int decimals = -1;       // -1: no point given
  bool range = false;
  bool dash = false;  // the range was written x-y
};
std::optional<PriceText> ReadPriceText(std::string_view token);

// A price text that is no range, above 0 ("price") or also 0 ("price or zero").
std::optional<std::int32_t> ReadPrice(std::string_view token, bool zeroAllowed);

// A whole number read leniently: leading digits, whatever follows. A negative
// number or one beyond 32 bits gives 2147483647; no digits at all give 0.
std::int32_t ReadVolume(std::string_view token);

// Only digits, 1 to 18 of them.
std::optional<std::int64_t> ReadDigits(std::string_view text);
// Digits with an optional leading "-".
std::optional<std::int64_t> ReadSigned(std::string_view text);

// A float in which a "-" after a digit or a point is the exponent mark.
// Nothing for a malformed, negative or out-of-range value; empty gives 0.
std::optional<float> ReadFloat(std::string_view token);

// 10 to the power 0 to 18.
std::int64_t PowerOfTen(int exponent);

inline bool FitsField(std::int64_t value) { return value >= 0 && value <= kMaxField; }

}  // namespace corlette::messages
