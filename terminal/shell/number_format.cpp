/*
 * Turns scaled integer prices and volumes into display text and typed prices back into scaled
 * integers. A price keeps its fraction in its last digits: decimal places in base 10, the
 * numerator of a fraction in the other bases. The formatters fill and terminate the caller's
 * buffer, while reading a price scales its digits in integer arithmetic to stay exact.
 */
#include "qelshellcore/number_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/decimal_text.h"

namespace qel {
namespace {

using platform::DecimalText;
using platform::ScanDecimal;

constexpr int kScale[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// A count outside 0 to 9 means no scaling, here and in ScaleDigits; if the two differed, prices
// would be read and printed at different scales.
int Scale(int decimals) { return decimals >= 0 && decimals <= 9 ? kScale[decimals] : 1; }
int ScaleDigits(int decimals) { return decimals >= 0 && decimals <= 9 ? decimals : 0; }

// Writes `value` in decimal at `out` and terminates it; returns the length.
int PrintInteger(std::int64_t value, char* out) {
  auto result = std::to_chars(out, out + 24, value);
  *result.ptr = '\0';
  return static_cast<int>(result.ptr - out);
}

// Zero leaves an empty text, and a negative value is written whole whatever the width.
void AbbreviateMagnitude(char* out, std::int64_t v, int width) {
  out[0] = '\0';
  if (v <= 0) {
    if (v < 0) PrintInteger(v, out);
    return;
  }
  char digits[24];
  int n = PrintInteger(v, digits);
  if (n <= width || n <= 3) {
    std::memcpy(out, digits, static_cast<std::size_t>(n) + 1);
    return;
  }
  auto letterOf = [](int count) { return count <= 6 ? 'K' : count <= 9 ? 'M' : 'B'; };
  auto leadOf = [](int count) { return count % 3 == 0 ? 3 : count % 3; };
  int lead = leadOf(n);
  if (lead + 1 > width) {
    std::memcpy(out, digits, static_cast<std::size_t>(n) + 1);
    return;
  }
  const char letter = letterOf(n);
  // A point needs two places beside the lead digits and the letter; a single spare place stays
  // unused. 1234567 in width 5 gives 1.23M, 12345 in width 4 gives 12K.
  const int decimals = width - lead - 1 > 1 ? width - lead - 2 : 0;
  const std::int64_t unit = letter == 'K' ? 1000 : letter == 'M' ? 1000000 : 1000000000;
  std::int64_t step = unit;
  for (int i = 0; i < decimals && step > 1; ++i) step /= 10;
  // Rounds half up at the last place shown. This can add a digit and change lead and letter:
  // 999999 in width 4 becomes 1000000 and prints as 1.0M.
  if (step > 1) {
    std::int64_t rest = v % step;
    if (rest >= step / 2) {
      v += step - rest;
      n = PrintInteger(v, digits);
      lead = leadOf(n);
    }
  }
  // 99999 in width 3 has become 100000 here; three lead digits and a letter no longer fit, so the
  // number is written in full.
  if (lead + 1 > width) {
    std::memcpy(out, digits, static_cast<std::size_t>(n) + 1);
    return;
  }
  char* p = out;
  std::memcpy(p, digits, static_cast<std::size_t>(lead));
  p += lead;
  if (width - lead - 1 > 1) {
    *p++ = '.';
    const int shown = width - lead - 2;
    std::memcpy(p, digits + lead, static_cast<std::size_t>(shown));
    p += shown;
  }
  *p++ = letterOf(n);
  *p = '\0';
}

}  // namespace

void FormatPrice(int price, int priceBase, int decimals, char* out) {
  if (decimals == 0) {
    PrintInteger(price, out);
    return;
  }
  // "%.*f" with a negative precision prints six decimals.
  const int precision = decimals < 0 ? 6 : (decimals > 4 ? 4 : decimals);
  const double value = static_cast<double>(price) / Scale(decimals);
  auto result = std::to_chars(out, out + kPriceTextSize - 1, value, std::chars_format::fixed, precision);
  *result.ptr = '\0';
  // The digits after the mark are then a numerator: 10116 with base 32 and 2 decimals prints as
  // 101*16.
  if (priceBase != 10) {
    if (char* mark = std::strchr(out, '.')) *mark = '*';
  }
}

void FormatPriceText(int price, int priceBase, int decimals, std::string& text) {
  char buffer[128];
  FormatPrice(price, priceBase, decimals, buffer);
  text = buffer;
}

void FormatVolume(int value, int width, char* out) {
  if (value >= 0) {
    AbbreviateMagnitude(out, value, width);
    return;
  }
  // The sign comes on top of the width. Widening before negating keeps the lowest int from
  // overflowing.
  out[0] = '-';
  AbbreviateMagnitude(out + 1, -std::int64_t{value}, width);
}

void FormatLargeVolume(std::int64_t value, int width, char* out) {
  if (value >= 0) {
    AbbreviateMagnitude(out, value, width);
    return;
  }
  out[0] = '-';
  // The most negative value has no positive twin; one less does as well here.
  AbbreviateMagnitude(out + 1, value == INT64_MIN ? INT64_MAX : -value, width);
}

void AbbreviateNumber(char* out, int value, int width) { AbbreviateMagnitude(out, value, width); }

int GetDigitCount(int value) {
  char digits[24];
  return PrintInteger(value, digits);
}

double PriceToDouble(int price, int priceBase, int decimals) {
  if (price == 0) return 0.0;
  // 10116 in base 32 is 101 + 16/32 = 101.5. Quotient and remainder have the same sign, so this
  // holds for negative prices too.
  auto fraction = [price, priceBase](int digits) {
    return static_cast<double>(price % digits) / priceBase + price / digits;
  };
  switch (priceBase) {
    case 10: return static_cast<double>(price) / Scale(decimals);
    case 8: return fraction(10);
    case 16:
    case 32:
    case 64: return fraction(100);
    case 128:
    case 256: return fraction(1000);
    default: return 0.0;
  }
}

std::optional<int> ReadScaledPrice(std::string_view text, int decimals) {
  double number = 0;
  if (!ParseNumber(text, &number)) return std::nullopt;
  DecimalText decimal = *ScanDecimal(text);

  // Exactly: drop the digits past the decimals, then scale what is left.
  std::string_view digits = decimal.digits;
  // Digits 12345 with exponent -3 and 2 decimals give shift -1: the last digit is dropped, not
  // rounded, leaving 1234.
  long shift = decimal.exponent + ScaleDigits(decimals);
  if (shift < 0) {
    std::size_t drop = static_cast<std::size_t>(-shift);
    digits = drop >= digits.size() ? std::string_view() : digits.substr(0, digits.size() - drop);
    shift = 0;
  }
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0;
  // An int has ten digits at most; the test also keeps the int64 loops below from overflowing.
  if (static_cast<long>(digits.size()) + shift > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  for (long i = 0; i < shift; ++i) magnitude *= 10;
  const std::int64_t result = decimal.negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return std::nullopt;
  return static_cast<int>(result);
}

// -1 marks unreadable or out-of-range text, but -0.01 with 2 decimals also gives it;
// ReadScaledPrice tells the two apart.
int ParsePrice(std::string_view text, int priceBase, int decimals) {
  if (priceBase != 10) return 0;
  return ReadScaledPrice(text, decimals).value_or(-1);
}

}  // namespace qel
