#pragma once

// Numbers typed into fields, read the same whatever the user's locale: "." is
// the decimal point, no thousands separators, the whole field or nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// A number as the text wrote it: value = digits x 10^exponent.
struct DecimalText {
  bool negative = false;
  std::string digits;
  long exponent = 0;
  std::string_view number;  // the text of the number, sign included
  char first = '\0';        // the first character after the leading blanks
};

// The whole text, blanks and tabs around it aside, as an optional sign,
// digits with an optional ".", an optional exponent; nothing otherwise.
QZ_EXPORT std::optional<DecimalText> ScanDecimal(std::string_view text);

// True when the whole text, blanks and tabs around it aside, is one decimal
// number: an optional sign, digits with an optional ".", an optional exponent.
// No "inf", "nan" or hexadecimal; a value beyond a double fails; a zero that
// does not start with "0" (".0", "-0") fails. The value is stored in every
// case (0 when the text is no number).
QZ_EXPORT bool ParseNumber(std::string_view text, double* value);

// The whole text, blanks and tabs around it aside, as an optional sign and
// decimal digits; nothing when it is not, or lies beyond 64 bits.
QZ_EXPORT std::optional<std::int64_t> ParseInteger(std::string_view text);

}  // namespace platform
