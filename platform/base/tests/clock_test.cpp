/*
 * Checks the conversion of a time point to broken-down UTC and local time, and the test clock that
 * replaces both the wall clock and the steady one. The local-time test sets TZ for the whole
 * process, so it has to clear it again before it ends.
 */
#include "platform/clock.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(Clock, UtcBrokenDownTimeHasTheDayOfWeek) {
  // 2024-02-29 13:45:30.250 UTC was a Thursday.
  auto when = sys_days{year{2024} / 2 / 29} + hours{13} + minutes{45} + seconds{30} + milliseconds{250};
  platform::SystemTime t = platform::ToSystemTimeUtc(when);
  // The third field is the weekday, counted from Sunday as 0: Thursday is 4.
  EXPECT_EQ(t, (platform::SystemTime{2024, 2, 4, 29, 13, 45, 30, 250}));
}

TEST(Clock, LocalTimeFollowsTz) {
  ::setenv("TZ", "Asia/Hong_Kong", 1);
  ::tzset();
  auto when = sys_days{year{2024} / 1 / 1} + hours{20};  // 04:00 next day in Hong Kong
  platform::SystemTime t = platform::ToSystemTimeLocal(when);
  EXPECT_EQ(t.wDay, 2);
  EXPECT_EQ(t.wHour, 4);
  ::unsetenv("TZ");
  ::tzset();
}

TEST(Clock, TestClockFixesAndMovesBothClocks) {
  auto start = sys_days{year{2026} / 12 / 18};
  platform::TestClock clock(start, 5000);
  EXPECT_EQ(platform::Now(), start);
  EXPECT_EQ(platform::SteadyMilliseconds(), 5000);
  clock.Advance(milliseconds{1500});
  EXPECT_EQ(platform::Now(), start + milliseconds{1500});
  EXPECT_EQ(platform::SteadyMilliseconds(), 6500);
}

}  // namespace
