/*
 * Checks the rule for database dates and the text of the main window's title. Dates are compared
 * with a fixed "today" and titles are built from fixed times, so the results do not depend on the
 * clock. The title tests go through CurrentTitleInputs, which reads the local time zone, and
 * ComposeFrameTitle, which makes the text; the fixture therefore sets the language and TZ first
 * and resets them afterwards.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include "platform/string_table.h"
#include "qelapp/app_strings.h"
#include "qelapp/frame_title.h"
#include "qelapp/terminal_app.h"

namespace {

using qelapp::IsValidDatabaseDate;

struct DateCase {
  const char* text;
  bool valid;
};

// Both ends of the range are valid and the days just outside them are not. Seven or nine digits,
// an empty text and a letter O in place of a zero are refused as well.
TEST(DatabaseDate, EightDigitsFrom1997UpToToday) {
  constexpr int today = 20261219;
  const DateCase cases[] = {
      {"19970101", true}, {"20261219", true},  {"20261220", false}, {"1997010", false},
      {"1997O101", false}, {"19961231", false}, {"", false},         {"199701011", false},
  };
  for (const DateCase& c : cases) EXPECT_EQ(IsValidDatabaseDate(c.text, today), c.valid) << c.text;
}

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qelapp::RegisterAppResources();
    platform::SetActiveLanguage(platform::Language::English);
    ::setenv("TZ", "Asia/Hong_Kong", 1);
    ::tzset();
  }
  void TearDown() override {
    platform::SetActiveLanguage(std::nullopt);
    ::unsetenv("TZ");
    ::tzset();
  }
};

// 2026-12-19 09:00:00 in Hong Kong (UTC+8).
constexpr long long kNineAm = 1797642000;

// The connecting time is now minus login in whole minutes: 3600 + 60 seconds are 61 minutes, shown
// as 01:01, and 59 seconds are still 00:00. The disclaimer comes at 09:00 and 09:05 but not at
// 09:01.
TEST_F(TitleTest, InputsAndTexts) {
  const std::string disclaimer = "  The information provided by this product is for reference only !";
  struct Case {
    bool connecting, loggedIn;
    long long login, now;
    std::string title;
  } const cases[] = {
      {true, false, 0, kNineAm + 60, "Velmont Tickora - Connecting..."},
      {true, false, 0, kNineAm, "Velmont Tickora - Connecting..."},  // no disclaimer while connecting
      {false, false, 0, kNineAm + 60, "Velmont Tickora"},
      {false, false, 0, kNineAm + 300, "Velmont Tickora" + disclaimer},
      {false, true, kNineAm - 3600, kNineAm + 60, "Velmont Tickora - [Gateway=gw1 Connecting time 01:01]"},
      {false, true, kNineAm - 59, kNineAm, "Velmont Tickora - [Gateway=gw1 Connecting time 00:00]" + disclaimer},
  };
  for (const Case& c : cases) {
    const qelapp::TitleInputs inputs = qelapp::CurrentTitleInputs(c.connecting, c.loggedIn, c.login, c.now);
    EXPECT_EQ(qelapp::ComposeFrameTitle(inputs, "gw1"), c.title);
  }
}

TEST_F(TitleTest, FiveMinuteMarkFollowsTheLocalZone) {
  // 09:00 in Hong Kong is 06:30 in India: not a mark there.
  EXPECT_TRUE(qelapp::CurrentTitleInputs(false, false, 0, kNineAm).fiveMinuteMark);
  ::setenv("TZ", "Asia/Kolkata", 1);
  ::tzset();
  EXPECT_TRUE(qelapp::CurrentTitleInputs(false, false, 0, kNineAm).fiveMinuteMark);  // 06:30
  // Two minutes on it is 06:32 in India, and 32 is not a multiple of five.
  EXPECT_FALSE(qelapp::CurrentTitleInputs(false, false, 0, kNineAm + 120).fiveMinuteMark);
  ::setenv("TZ", "Asia/Kathmandu", 1);  // UTC+5:45: 06:45
  ::tzset();
  EXPECT_TRUE(qelapp::CurrentTitleInputs(false, false, 0, kNineAm).fiveMinuteMark);
  EXPECT_FALSE(qelapp::CurrentTitleInputs(false, false, 0, kNineAm + 60).fiveMinuteMark);
}

}  // namespace
