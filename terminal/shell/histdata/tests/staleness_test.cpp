/*
 * Checks when a cached history file counts as stale, how its file name is formed and how a code
 * and kind survive packing into a message parameter. The staleness table gives file time and
 * current time as local calendar fields, and At turns both into clock times before the call. The
 * expected results depend on the time zone the tests run in.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "qelhistdata/hist_data_manager.h"

namespace {
using platform::LocalToEpochSeconds;
using platform::WallClock;

// `kind` selects the rule: 0 compares days, 1 weeks and 2 months. The row with kind 5 is not stale
// even after 23 years.
struct StaleCase {
  const char* name;
  int kind;
  int file[5];  // local year, month, day, hour, minute
  int now[5];
  bool stale;
};

// Reads the five fields as local time, so a row means the same wall clock reading in any zone.
WallClock::time_point At(const int t[5]) {
  return WallClock::time_point(std::chrono::seconds(LocalToEpochSeconds(t[0], t[1], t[2], t[3], t[4])));
}

// A weekly file is stale once the weekday has gone back, as from Saturday to Sunday 15 hours
// later, or once seven full days have passed. Monday 9:01 to the next Monday 9:00 is a minute
// short and stays fresh. Files dated in the future are not stale in the daily, weekly and monthly
// rows.
class StalenessTest : public ::testing::TestWithParam<StaleCase> {};

// The tests run with TZ=HKT-8: the calendar is Hong Kong's, not UTC's.
TEST_P(StalenessTest, ByTheLocalCalendar) {
  const StaleCase& c = GetParam();
  std::int64_t modified = std::chrono::duration_cast<std::chrono::seconds>(At(c.file).time_since_epoch()).count();
  // The row "dailyEarlyHongKongMorning" shows why the zone matters: 7:00 and 9:00 local time are
  // 23:00 and 1:00 UTC, so a UTC calendar would see two days and call the file stale.
  EXPECT_EQ(qel::IsHistFileStale(modified, c.kind, At(c.now)), c.stale);
}

// 2024-03-02 is a Saturday, 2024-03-04 a Monday.
INSTANTIATE_TEST_SUITE_P(
    Table, StalenessTest,
    ::testing::Values(
        StaleCase{"dailyYesterdayLate", 0, {2024, 3, 4, 23, 59}, {2024, 3, 5, 0, 1}, true},
        StaleCase{"dailyToday", 0, {2024, 3, 5, 0, 0}, {2024, 3, 5, 23, 59}, false},
        StaleCase{"dailyEarlyHongKongMorning", 0, {2024, 3, 5, 7, 0}, {2024, 3, 5, 9, 0}, false},
        StaleCase{"dailyFuture", 0, {2024, 3, 9, 10, 0}, {2024, 3, 5, 10, 0}, false},
        StaleCase{"dailyNewYear", 0, {2023, 12, 31, 18, 0}, {2024, 1, 1, 8, 0}, true},
        StaleCase{"weeklySaturdayToSunday", 1, {2024, 3, 2, 18, 0}, {2024, 3, 3, 9, 0}, true},
        StaleCase{"weeklyMondayToWednesday", 1, {2024, 3, 4, 18, 0}, {2024, 3, 6, 9, 0}, false},
        StaleCase{"weeklySameDay", 1, {2024, 3, 6, 8, 0}, {2024, 3, 6, 9, 0}, false},
        StaleCase{"weeklySevenDays", 1, {2024, 3, 4, 9, 0}, {2024, 3, 11, 9, 0}, true},
        StaleCase{"weeklyJustUnderSevenDays", 1, {2024, 3, 4, 9, 1}, {2024, 3, 11, 9, 0}, false},
        StaleCase{"weeklyFuture", 1, {2024, 3, 20, 9, 0}, {2024, 3, 6, 9, 0}, false},
        StaleCase{"weeklyAcrossYear", 1, {2023, 12, 30, 9, 0}, {2024, 1, 1, 9, 0}, true},
        StaleCase{"monthlySameMonth", 2, {2024, 3, 1, 0, 0}, {2024, 3, 31, 23, 0}, false},
        StaleCase{"monthlyNextMonth", 2, {2024, 2, 29, 23, 0}, {2024, 3, 1, 0, 30}, true},
        StaleCase{"monthlyDecemberToJanuary", 2, {2023, 12, 31, 9, 0}, {2024, 1, 2, 9, 0}, true},
        StaleCase{"monthlyFuture", 2, {2024, 5, 1, 9, 0}, {2024, 3, 2, 9, 0}, false},
        StaleCase{"kindFiveNever", 5, {2001, 1, 1, 9, 0}, {2024, 3, 2, 9, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Blanks are trimmed at the ends only, so " 5  " gives D5.DAT while "A B?" keeps its inner blank.
// Kind 7 gets the same letter as kind 2. A code that is blank, too long or holds a slash,
// backslash or control character gives an empty name.
TEST(HistCacheName, PeriodLetterAndTrimmedCode) {
  EXPECT_EQ(qel::HistCacheName(" 5  ", 0), "D5.DAT");
  EXPECT_EQ(qel::HistCacheName("0005", 1), "W0005.DAT");
  EXPECT_EQ(qel::HistCacheName("0005", 2), "M0005.DAT");
  EXPECT_EQ(qel::HistCacheName("0005", 7), "M0005.DAT");
  EXPECT_EQ(qel::HistCacheName("A B?", 0), "DA B?.DAT");
  for (const char* bad : {"", "    ", "../x", "a/b", "ab\\c", "TOOLONGCODE", "\x01"})
    EXPECT_EQ(qel::HistCacheName(bad, 0), "") << bad;
}

// Packing and unpacking must return the same code and kind, including codes with an inner blank
// and one of seven characters.
TEST(HistDataParam, PacksCodeAndKind) {
  for (const char* code : {"0005", "A B?", "1234567", "X"}) {
    for (int kind : {0, 1, 2}) {
      qel::HistDataParam param = qel::UnpackHistDataParam(qel::PackHistDataParam(code, kind));
      EXPECT_EQ(param.code, code);
      EXPECT_EQ(param.kind, kind);
    }
  }
}

}  // namespace
