#include "numbers.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace corlette::messages {
namespace {

constexpr int kMaxDigits = 18;  // any 18 digits fit 64 bits
constexpr int kMaxRangeDigits = 9;

constexpr auto kPowers = [] {
  std::array<std::int64_t, kMaxDigits + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// One unsigned compare: characters below '0' wrap to large values.
bool IsDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10; }

// The digits from `p` on, summed; `p` is left on the first other character.
// The sum wraps past 19 digits, so callers count them (`p` tells how many).
// Walking a pointer and keeping the digit from the test saves a third of the
// steps of an indexed loop.
std::uint64_t SumDigits(const char*& p, const char* end) {
  std::uint64_t sum = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    sum = sum * 10 + digit;
  }
  return sum;
}

// Digits only, of any count, stopping at the limit of a volume.
std::int32_t ReadLongVolume(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kMaxField) return static_cast<std::int32_t>(kMaxField);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int64_t PowerOfTen(int exponent) { return kPowers[static_cast<std::size_t>(exponent)]; }

std::optional<PriceText> ReadPriceText(std::string_view token) {
  // x, digits with at most one point, read up to the separator in one pass:
  // the whole digits, then after a point the decimals. The digits are summed
  // unsigned and counted by position, and only the count is checked at the
  // end: past 18 the sum may wrap, but the text is refused then anyway.
  const char* const begin = token.data();
  const char* const end = begin + token.size();
  const char* p = begin;
  std::uint64_t sum = SumDigits(p, end);
  auto digits = static_cast<std::size_t>(p - begin);
  int decimals = -1;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    const std::uint64_t tail = SumDigits(p, end);
    decimals = static_cast<int>(p - point);
    digits += static_cast<std::size_t>(decimals);
    // The decimals are the last digits of x; past 18 digits it is refused below.
    if (digits <= kMaxDigits) sum = sum * static_cast<std::uint64_t>(PowerOfTen(decimals)) + tail;
  }
  const std::size_t separator = static_cast<std::size_t>(p - begin);
  if (p != end && *p != '/' && *p != '-') return std::nullopt;
  if (digits == 0 || digits > kMaxDigits || sum > kMaxField) return std::nullopt;
  const auto x = static_cast<std::int64_t>(sum);
  PriceText price;
  price.value = x;
  if (separator == token.size()) {
    price.decimals = decimals;
    return price;
  }
  // The last digits of the upper bound; points in them carry no meaning.
  std::int64_t y = 0;
  int yDigits = 0;
  for (char c : token.substr(separator + 1)) {
    if (c == '.') continue;
    if (!IsDigit(c) || yDigits == kMaxRangeDigits) return std::nullopt;
    y = y * 10 + (c - '0');
    ++yDigits;
  }
  if (yDigits == 0) return std::nullopt;
  const std::int64_t step = PowerOfTen(yDigits);
  std::int64_t upper = x / step * step + y;
  if (upper < x) upper += step;
  if (upper > kMaxField) return std::nullopt;
  price.upper = upper;
  price.decimals = decimals < 0 ? 0 : decimals;
  price.range = true;
  price.dash = token[separator] == '-';
  return price;
}

std::optional<std::int32_t> ReadPrice(std::string_view token, bool zeroAllowed) {
  const auto price = ReadPriceText(token);
  if (!price || price->range || (price->value == 0 && !zeroAllowed)) return std::nullopt;
  return static_cast<std::int32_t>(price->value);
}

std::int32_t ReadVolume(std::string_view token) {
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p != end && *p == '-';
  const char* const first = p + (negative ? 1 : 0);
  p = first;
  const std::uint64_t value = SumDigits(p, end);
  const auto digits = p - first;
  if (negative && digits > 0) return static_cast<std::int32_t>(kMaxField);
  // Past 18 digits the sum may have wrapped; such a number is beyond 32 bits
  // unless it starts with zeros, and then it is read again one digit at a time.
  if (digits > kMaxDigits) return ReadLongVolume(std::string_view(first, static_cast<std::size_t>(digits)));
  return value > kMaxField ? static_cast<std::int32_t>(kMaxField) : static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> ReadDigits(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  const char* p = text.data();
  const char* const end = p + text.size();
  const std::uint64_t value = SumDigits(p, end);
  if (p != end) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> ReadSigned(std::string_view text) {
  if (!text.empty() && text[0] == '-') {
    const auto value = ReadDigits(text.substr(1));
    if (!value) return std::nullopt;
    return -*value;
  }
  return ReadDigits(text);
}

// digits[.digits][-[-]digits], exactly when the digits fit 53 bits and the
// power of ten is exact in a double; nothing otherwise.
std::optional<double> ReadSimpleFloat(std::string_view token) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMaxExact = 22;
  std::uint64_t mantissa = 0;
  int digits = 0, scale = 0;
  std::size_t i = 0;
  bool point = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c) && digits < 15) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (point) --scale;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < token.size()) {
    if (token[i] != '-' || ++i == token.size()) return std::nullopt;
    const bool negative = token[i] == '-';
    if (negative) ++i;
    int exponent = 0;
    if (i == token.size()) return std::nullopt;
    for (; i < token.size(); ++i) {
      if (!IsDigit(token[i]) || exponent > kMaxExact) return std::nullopt;
      exponent = exponent * 10 + (token[i] - '0');
    }
    scale += negative ? -exponent : exponent;
  }
  if (scale < -kMaxExact || scale > kMaxExact) return std::nullopt;
  const auto value = static_cast<double>(mantissa);
  return scale < 0 ? value / kExact[-scale] : value * kExact[scale];
}

std::optional<float> ReadFloat(std::string_view token) {
  if (token.empty()) return 0.0f;
  if (const auto simple = ReadSimpleFloat(token)) {
    if (*simple > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*simple);
  }
  constexpr std::size_t kMaxFloatText = 64;
  if (token.size() > kMaxFloatText) return std::nullopt;
  char text[kMaxFloatText];
  for (std::size_t i = 0; i < token.size(); ++i) {
    const bool exponent = token[i] == '-' && i > 0 && (IsDigit(token[i - 1]) || token[i - 1] == '.');
    text[i] = exponent ? 'E' : token[i];
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text, text + token.size(), value);
  if (error != std::errc() || end != text + token.size()) return std::nullopt;
  if (!(value >= 0) || value > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace corlette::messages
