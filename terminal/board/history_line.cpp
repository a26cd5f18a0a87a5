/*
 * Turns one text line of daily prices into a checked bar, or into nothing. The line is cut into
 * six tokens, the first is read as a calendar day and the other five as bounded whole numbers, and
 * the finished bar must then have consistent prices. The first failed step rejects the whole line,
 * so a caller never sees a partly filled bar.
 */
#include <climits>
#include <ctime>

#include "platform/clock.h"
#include "qelboardcore/bar_set.h"

namespace qel {
namespace {

// A tab or carriage return is not a separator: it stays in its token and fails the digit test.
bool IsSeparator(char c) { return c == ' ' || c == ','; }

// Digits only, at most up to `limit`; -1 for anything else.
std::int64_t ReadDigits(std::string_view token, std::int64_t limit) {
  std::int64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps a long token from overflowing the 64-bit value.
    if (value > limit) return -1;
  }
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Seconds of the day's local midnight, or nothing when the token is no day or
// the day lies outside what a 32-bit time holds.
std::optional<std::int32_t> ReadDate(std::string_view token) {
  if (token.size() != 8) return std::nullopt;
  const std::int64_t number = ReadDigits(token, 99999999);
  if (number < 0) return std::nullopt;
  // 20240229 splits into year 2024, month 2 and day 29.
  const int year = static_cast<int>(number / 10000);
  const int month = static_cast<int>(number % 10000 / 100);
  const int day = static_cast<int>(number % 100);
  // The month range is tested before DaysInMonth, which uses the month as an array index.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  const std::int64_t seconds = platform::LocalToEpochSeconds(local);
  if (seconds < 1 || seconds > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

}  // namespace

std::optional<Stru_BarRec> ParseHistoryLine(std::string_view line, int priceBase) {
  if (priceBase != 10) return std::nullopt;  // every price would read as 0
  std::string_view tokens[6];
  int count = 0;
  std::size_t i = 0;
  // Stops after six tokens, so further text on the line is ignored.
  while (count < 6) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) return std::nullopt;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    tokens[count++] = line.substr(start, i - start);
  }

  const std::optional<std::int32_t> date = ReadDate(tokens[0]);
  if (!date) return std::nullopt;
  std::int64_t values[5];
  for (int k = 0; k < 5; ++k) {
    // Prices stop at 214748364, so that ten times the value still fits in 32 bits.
    values[k] = ReadDigits(tokens[k + 1], k < 4 ? kMaxHistoryFilePrice : INT32_MAX);
    if (values[k] < 0) return std::nullopt;
  }
  const Stru_BarRec bar{*date,
                        static_cast<std::int32_t>(values[0]),
                        static_cast<std::int32_t>(values[1]),
                        static_cast<std::int32_t>(values[2]),
                        static_cast<std::int32_t>(values[3]),
                        static_cast<std::int32_t>(values[4])};
  // Zero passes ReadDigits, so zero prices are refused here; a zero volume is kept.
  if (bar.open < 1 || bar.high < 1 || bar.low < 1 || bar.close < 1) return std::nullopt;
  if (bar.high < bar.open || bar.high < bar.close || bar.high < bar.low) return std::nullopt;
  if (bar.low > bar.open || bar.low > bar.close) return std::nullopt;
  return bar;
}

}  // namespace qel
