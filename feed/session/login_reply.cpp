/*
 * Reads the login reply by fixed offsets and turns its local time into epoch seconds.
 * ReadLoginReply checks length and prefix before slicing, then ReadServerTime validates the digits
 * field by field, with 0 standing for no valid time.
 */
#include "feedsession/login_reply.h"

#include <limits>

#include "platform/clock.h"

namespace feedsession {
namespace {

// The number the digits at `from` make, or -1 when one is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  // The caller must ensure that the range lies inside the text. The -1 for a non-digit fails each
  // lower bound in ReadServerTime.
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The days of a month of the Gregorian calendar.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::int32_t ReadServerTime(std::string_view digits) {
  if (digits.size() != 12) return 0;
  const int year = Digits(digits, 0, 4);
  const int month = Digits(digits, 4, 2);
  const int day = Digits(digits, 6, 2);
  const int hour = Digits(digits, 8, 2);
  const int minute = Digits(digits, 10, 2);
  if (year < 1988 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59) {
    return 0;
  }
  // mktime would carry 31 February into March.
  if (day > DaysInMonth(year, month)) return 0;
  const std::int64_t seconds = platform::LocalToEpochSeconds(year, month, day, hour, minute);
  // Local times past the 32-bit limit in January 2038 also give 0.
  if (seconds <= 0 || seconds > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(seconds);
}

std::optional<LoginReply> ReadLoginReply(std::string_view text) {
  if (text.size() < 32 || text.substr(0, 3) != "HPb") return std::nullopt;
  LoginReply reply;
  // Offsets: 3 + 16 = 19 starts the time, 19 + 12 = 31 is the result, and 32 starts the status,
  // which is empty for a 32-byte text.
  reply.result = text[31];
  reply.serverTime = ReadServerTime(text.substr(19, 12));
  reply.status = text.substr(32);
  return reply;
}

}  // namespace feedsession
