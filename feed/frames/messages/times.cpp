/*
 * Turns the digits of message texts into 32-bit seconds since 1970 by way of local calendar
 * values. The readers split the text into a Civil, check its ranges and pass it to LocalSeconds,
 * which keeps its last answer for each thread. ReadTimeOfDay converts on its own, because it may
 * have to step back a day. Bad digits, a failed conversion or a result outside 32 bits give
 * nothing.
 */
#include "times.h"

#include <ctime>
#include <cstdlib>
#include <string>

#include "numbers.h"
#include "platform/clock.h"

namespace corlette::messages {
namespace {

constexpr int kFirstStampYear = 1970;
constexpr int kLastStampYear = 2037;
constexpr std::int64_t kTimeOfDayWindow = 3600;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Two digits at `at`, or -1.
int TwoDigits(std::string_view text, std::size_t at) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

std::tm ToTm(const Civil& civil) {
  std::tm tm{};
  tm.tm_year = civil.year - 1900;
  tm.tm_mon = civil.month - 1;
  tm.tm_mday = civil.day;
  tm.tm_hour = civil.hour;
  tm.tm_min = civil.minute;
  tm.tm_sec = civil.second;
  return tm;
}

bool SameCivil(const Civil& a, const Civil& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

std::optional<std::int32_t> Fit(std::int64_t seconds) {
  if (seconds < -kMaxField - 1 || seconds > kMaxField) return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Years are counted from March, so that a leap day is the last day of its year. For 2000-03-01,
// era is 5 and doe is 0, so days is 730485 - 719468 = 11017, and (11017 + 4) mod 7 is 3, a
// Wednesday.
int DayOfWeek(int year, int month, int day) {
  // Days since 1970-01-01, a Thursday, by the civil calendar.
  const int y = month <= 2 ? year - 1 : year;
  // Division rounds toward zero, so the 399 is taken off to make negative years round down.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // The first part is the number of days before the month, counted from March: April gives (153 +
  // 2) / 5 = 31.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  // The 4 is for the Thursday of day 0; the second mod keeps days before 1970 from giving a
  // negative result.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

// The month is tested before DaysInMonth is called, since that function uses it as a table index.
bool IsValidCivil(const Civil& c, int maxMinute) {
  return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 &&
         c.hour <= 23 && c.minute >= 0 && c.minute <= maxMinute && c.second >= 0 && c.second <= 59;
}

std::optional<std::int32_t> LocalSeconds(const Civil& civil) {
  // The stamps of a stream mostly name the current minute, and each mktime
  // may look at the zone file again, so the last answer is kept, for the
  // zone it was given in.
  struct Last {
    Civil civil;
    std::string zone;
    // Kept apart from the zone text, because an unset TZ and an empty one are different settings.
    bool zoneSet = false;
    std::int64_t seconds = -1;
  };
  thread_local Last last;
  const char* zone = std::getenv("TZ");
  const bool zoneSet = zone != nullptr;
  // Here -1 means that nothing is kept yet. A failed conversion returns before the store below, so
  // it never replaces a good answer.
  if (last.seconds != -1 && SameCivil(last.civil, civil) && last.zoneSet == zoneSet &&
      (!zoneSet || last.zone == zone)) {
    // The kept value is 64 bits wide, so it must pass the range test again on each use.
    return Fit(last.seconds);
  }
  const std::int64_t seconds = platform::LocalToEpochSeconds(ToTm(civil));
  if (seconds == -1) return std::nullopt;
  last.civil = civil;
  last.zoneSet = zoneSet;
  last.zone = zoneSet ? zone : "";
  last.seconds = seconds;
  return Fit(seconds);
}

// Only the form is checked here: month 13 or day 40 comes through, and the caller must test the
// ranges.
std::optional<Civil> ReadTenDigits(std::string_view text, int (*yearOf)(int)) {
  if (text.size() != 10) return std::nullopt;
  int parts[5];
  for (int i = 0; i < 5; ++i) {
    parts[i] = TwoDigits(text, static_cast<std::size_t>(2 * i));
    if (parts[i] < 0) return std::nullopt;
  }
  return Civil{yearOf(parts[0]), parts[1], parts[2], parts[3], parts[4], 0};
}

std::optional<std::int32_t> ReadStamp(std::string_view text) {
  // This has to come first, because month 00 would be refused below.
  if (text == "0000000000") return 0;
  const auto civil = ReadTenDigits(text, &YearOfStamp);
  // YearOfStamp yields 1950 to 2049, so this refuses YY from 50 to 69 and from 38 to 49.
  if (!civil || civil->year < kFirstStampYear || civil->year > kLastStampYear || !IsValidCivil(*civil, 59)) {
    return std::nullopt;
  }
  return LocalSeconds(*civil);
}

std::optional<std::int32_t> ReadHistoryDate(std::string_view text, int width, bool sundayAllowed) {
  if (text.size() < static_cast<std::size_t>(width) || width < 6) return std::nullopt;
  const auto year = ReadDigits(text.substr(0, 4));
  if (!year) return std::nullopt;
  Civil civil;
  civil.year = static_cast<int>(*year);
  int* parts[4] = {&civil.month, &civil.day, &civil.hour, &civil.minute};
  // Width 8 reads month and day and stops, leaving hour and minute at the 0 of Civil; width 6 also
  // leaves the day at 1. Text beyond the width is ignored.
  for (int i = 0; 4 + 2 * i + 2 <= width && i < 4; ++i) {
    *parts[i] = TwoDigits(text, static_cast<std::size_t>(4 + 2 * i));
    if (*parts[i] < 0) return std::nullopt;
  }
  // Unlike in a stamp, a minute of 60 is accepted.
  if (!IsValidCivil(civil, 60)) return std::nullopt;
  if (!sundayAllowed && DayOfWeek(civil.year, civil.month, civil.day) == 0) return std::nullopt;
  return LocalSeconds(civil);
}

std::optional<std::int32_t> ReadTimeOfDay(std::string_view token, std::int64_t now) {
  if (token.size() < 6) return std::nullopt;
  const int hour = TwoDigits(token, 0), minute = TwoDigits(token, 2), second = TwoDigits(token, 4);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const std::time_t nowTime = static_cast<std::time_t>(now);
  std::tm local{};
  if (localtime_r(&nowTime, &local) == nullptr) return std::nullopt;
  Civil civil{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, hour, minute, second};
  std::tm tm = ToTm(civil);
  // With now at 00:10, 235930 has a later hour and becomes yesterday's, 10 minutes 30 seconds
  // back.
  if (hour > local.tm_hour) tm.tm_mday -= 1;  // yesterday's; mktime carries into the month
  const std::int64_t seconds = platform::LocalToEpochSeconds(tm);
  if (seconds == -1 || std::llabs(seconds - now) > kTimeOfDayWindow) return std::nullopt;
  return Fit(seconds);
}

}  // namespace corlette::messages
