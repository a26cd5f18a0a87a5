/*
 * Converts between packed digit strings and local time, as MMDDYY or as YYYYMMDDhhmm. Parsing
 * passes three gates in order: exact length and digits, calendar and year limits, then the
 * platform's conversion. The caller's date is written only when all three succeed. The check
 * functions run the same parse, discard the time and can show a message.
 */
#include <cstdio>
#include <string>

#include "cormist/da32.h"
#include "larkwin/ui32.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace {

// The exact length makes the fixed offsets used by the parsers valid, and the digit test keeps out
// signs and blanks that stoi would accept.
bool AllDigits(const std::string& text, std::size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int Number(const std::string& text, std::size_t at, std::size_t count) { return std::stoi(text.substr(at, count)); }

bool RealDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays.
  if (year < 1970 || year > 2036 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ToLocal(int year, int month, int day, int hour, int minute, std::time_t& date) {
  const std::int64_t seconds = platform::LocalToEpochSeconds(year, month, day, hour, minute);
  // -1 signals failure here. Inputs carry no seconds, so with whole-minute zone offsets no
  // accepted date yields it: midnight of 1970-01-01 in Hong Kong gives -28800.
  if (seconds == -1) return false;
  date = static_cast<std::time_t>(seconds);
  return true;
}

platform::SystemTime Local(std::time_t date) {
  return platform::ToSystemTimeLocal(platform::WallClock::from_time_t(date));
}

}  // namespace

BOOL ui32String2Date(const std::string& text, std::time_t& date) {
  if (!AllDigits(text, 6)) return FALSE;
  const int month = Number(text, 0, 2), day = Number(text, 2, 2), yy = Number(text, 4, 2);
  // 70 to 99 become 1970 to 1999 and 00 to 69 become 2000 to 2069, of which RealDate accepts only
  // up to 2036. Each accepted pair of digits thus names one year.
  const int year = yy < 70 ? 2000 + yy : 1900 + yy;
  if (!RealDate(year, month, day)) return FALSE;
  return ToLocal(year, month, day, 0, 0, date) ? TRUE : FALSE;
}

std::string ui32Date2String(const std::time_t& date) {
  const platform::SystemTime t = Local(date);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.wMonth, t.wDay, t.wYear % 100);
  return text;
}

BOOL ui32String2DateEx(const std::string& text, std::time_t& date) {
  if (!AllDigits(text, 12)) return FALSE;
  const int year = Number(text, 0, 4), month = Number(text, 4, 2), day = Number(text, 6, 2);
  const int hour = Number(text, 8, 2), minute = Number(text, 10, 2);
  // Upper limits are enough for hour and minute, since digits alone cannot give a negative number.
  if (!RealDate(year, month, day) || hour > 23 || minute > 59) return FALSE;
  return ToLocal(year, month, day, hour, minute, date) ? TRUE : FALSE;
}

std::string ui32Date2StringEx(const std::time_t& date) {
  const platform::SystemTime t = Local(date);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return text;
}

BOOL ui32CheckDate(const char* text, BOOL report) {
  std::time_t date = 0;
  // Null is tested first, because a std::string must not be built from it. It counts as an invalid
  // date.
  if (text && ui32String2Date(text, date)) return TRUE;
  if (report) da32ShowMessage(DA32_MSG_INVALID_DATE, platform::MB_OK);
  return FALSE;
}

BOOL ui32CheckDateEx(const char* text, BOOL report) {
  std::time_t date = 0;
  if (text && ui32String2DateEx(text, date)) return TRUE;
  if (report) da32ShowMessage(DA32_MSG_INVALID_DATETIME, platform::MB_OK);
  return FALSE;
}
