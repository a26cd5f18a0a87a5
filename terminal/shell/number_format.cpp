#include "qelshellcore/number_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace qel {
namespace {

constexpr int kScale[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

int Scale(int decimals) { return decimals >= 0 && decimals <= 9 ? kScale[decimals] : 1; }
int ScaleDigits(int decimals) { return decimals >= 0 && decimals <= 9 ? decimals : 0; }

// Writes `value` in decimal at `out` and terminates it; returns the length.
int PrintInteger(std::int64_t value, char* out) {
  auto result = std::to_chars(out, out + 24, value);
  *result.ptr = '\0';
  return static_cast<int>(result.ptr - out);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the text wrote it: value = digits x 10^exponent.
struct DecimalText {
  bool negative = false;
  std::string digits;
  long exponent = 0;
  std::string_view number;  // the text of the number, sign included
  char first = '\0';        // the first character after the leading blanks
};

std::optional<DecimalText> ScanDecimal(std::string_view text) {
  DecimalText result;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size()) return std::nullopt;
  result.first = text[i];
  const std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') result.negative = text[i++] == '-';
  std::size_t wholeDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++wholeDigits) result.digits += text[i];
  std::size_t fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits) result.digits += text[i];
  }
  if (wholeDigits + fractionDigits == 0) return std::nullopt;
  result.exponent = -static_cast<long>(fractionDigits);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    long exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');  // beyond any double anyway
    result.exponent += negativeExponent ? -exponent : exponent;
  }
  result.number = text.substr(start, i - start);
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  return result;
}

// The double of a scanned number; nothing when it lies beyond a double.
std::optional<double> ToDouble(const DecimalText& decimal) {
  std::string_view number = decimal.number;
  if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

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
  const int decimals = width - lead - 1 > 1 ? width - lead - 2 : 0;
  const std::int64_t unit = letter == 'K' ? 1000 : letter == 'M' ? 1000000 : 1000000000;
  std::int64_t step = unit;
  for (int i = 0; i < decimals && step > 1; ++i) step /= 10;
  if (step > 1) {
    std::int64_t rest = v % step;
    if (rest >= step / 2) {
      v += step - rest;
      n = PrintInteger(v, digits);
      lead = leadOf(n);
    }
  }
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
  out[0] = '-';
  AbbreviateMagnitude(out + 1, -std::int64_t{value}, width);
}

void AbbreviateNumber(char* out, int value, int width) { AbbreviateMagnitude(out, value, width); }

int GetDigitCount(int value) {
  char digits[24];
  return PrintInteger(value, digits);
}

double PriceToDouble(int price, int priceBase, int decimals) {
  if (price == 0) return 0.0;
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

bool ParseNumber(std::string_view text, double* value) {
  *value = 0;
  std::optional<DecimalText> decimal = ScanDecimal(text);
  if (!decimal) return false;
  std::optional<double> number = ToDouble(*decimal);
  if (!number) return false;
  *value = *number;
  return !(*number == 0 && decimal->first != '0');
}

int ParsePrice(std::string_view text, int priceBase, int decimals) {
  if (priceBase != 10) return 0;
  double number = 0;
  if (!ParseNumber(text, &number)) return -1;
  DecimalText decimal = *ScanDecimal(text);

  // Exactly: drop the digits past the decimals, then scale what is left.
  std::string_view digits = decimal.digits;
  long shift = decimal.exponent + ScaleDigits(decimals);
  if (shift < 0) {
    std::size_t drop = static_cast<std::size_t>(-shift);
    digits = drop >= digits.size() ? std::string_view() : digits.substr(0, digits.size() - drop);
    shift = 0;
  }
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0;
  if (static_cast<long>(digits.size()) + shift > 10) return -1;
  std::int64_t magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  for (long i = 0; i < shift; ++i) magnitude *= 10;
  const std::int64_t result = decimal.negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

}  // namespace qel
