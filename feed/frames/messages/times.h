#pragma once

// Times in the message texts, all local calendar values made into seconds
// since 1970 with the system deciding daylight saving. Each kind of text has
// its own year rule.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corlette::messages {

struct Civil {
  int year = 0;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

int DaysInMonth(int year, int month);
// 0 = Sunday.
int DayOfWeek(int year, int month, int day);
// Month, day and hour in range, minute 0 to maxMinute, second 0 to 59.
bool IsValidCivil(const Civil& civil, int maxMinute);

// The local time as seconds since 1970, when it fits the records' 32 bits.
std::optional<std::int32_t> LocalSeconds(const Civil& civil);

// Two-digit years of the server time message: 1995 + YY.
inline int YearOfServerTime(int yy) { return 1995 + yy; }
// Of the plain key frame: below 51 is 20YY.
inline int YearOfKeyFrame(int yy) { return yy < 51 ? 2000 + yy : 1900 + yy; }
// Of snapshot and tick stamps: above 49 is 19YY.
inline int YearOfStamp(int yy) { return yy > 49 ? 1900 + yy : 2000 + yy; }

// Ten digits YYMMDDhhmm.
std::optional<Civil> ReadTenDigits(std::string_view text, int (*yearOf)(int));

// A snapshot or tick stamp: ten zeros give 0; years 1970 to 2037.
std::optional<std::int32_t> ReadStamp(std::string_view text);

// A history date: 4-digit year, month, then as far as `width` allows day,
// hour and minute (widths 6, 8, 10, 12).
std::optional<std::int32_t> ReadHistoryDate(std::string_view text, int width, bool sundayAllowed);

// hhmmss (at least 6 characters) of today, or of yesterday when the hour is
// later than the local hour of `now`; valid within an hour of `now`.
std::optional<std::int32_t> ReadTimeOfDay(std::string_view token, std::int64_t now);

}  // namespace corlette::messages
