/*
 * Parses decimal text strictly: blanks may surround a number, but any other leftover character
 * makes the parse fail. ScanDecimal checks the syntax and splits the text into sign, digits and
 * power of ten; ParseNumber builds on it and hands the scanned number to from_chars for the
 * double. ParseInteger goes its own way, directly to a 64-bit value.
 */
#include "platform/decimal_text.h"

#include <charconv>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The double of a scanned number; nothing when it lies beyond a double.
std::optional<double> ToDouble(const DecimalText& decimal) {
  std::string_view number = decimal.number;
  // The scan guarantees a nonempty number, so front() is valid here.
  if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

// The value is digits times ten to the exponent: " -12.50e3 " gives digits "1250", exponent -2 + 3
// = 1, negative set, and number "-12.50e3" without the blanks.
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
  // Digits on one side of the point are enough, so "5." and ".5" pass while "." and "+" do not.
  if (wholeDigits + fractionDigits == 0) return std::nullopt;
  result.exponent = -static_cast<long>(fractionDigits);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    // The guard stops the accumulation at six significant digits, at most 999999, so a long
    // exponent cannot overflow; its remaining digits are still consumed.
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

// On failure *value is 0 unless stated otherwise by the return: callers must test the result, not
// the value.
bool ParseNumber(std::string_view text, double* value) {
  *value = 0;
  std::optional<DecimalText> decimal = ScanDecimal(text);
  if (!decimal) return false;
  std::optional<double> number = ToDouble(*decimal);
  if (!number) return false;
  *value = *number;
  // A zero counts only if the text begins with the digit 0: "0.00" succeeds, while ".0" and "-0"
  // return false.
  return !(*number == 0 && decimal->first != '0');
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = TrimBlanks(text);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);  // from_chars takes no plus sign
  const bool minus = !plus && !text.empty() && text.front() == '-';
  // Rejects an empty text and a lone sign. After a plus, minus stays false, so "+-5" fails here on
  // its '-'.
  if (text.size() <= (minus ? 1u : 0u) || !IsDigit(text[minus ? 1 : 0])) return std::nullopt;
  std::int64_t value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value outside 64 bits sets ec, and trailing characters as in "12a" leave ptr short of the
  // end.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace platform
