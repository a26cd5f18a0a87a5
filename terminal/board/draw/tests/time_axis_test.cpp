/*
 * Checks the planning of time axis labels: when two dates lie in different periods, how a label is
 * written, which units and widths Setup picks, and which bars get a label. Dates come from a
 * helper that pins the zone to Hong Kong, so results do not depend on the machine. The placement
 * tests set round label widths by hand after Setup, which makes each position easy to work out
 * without knowing the font.
 */
#include <QImage>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dc.h"
#include "qelboarddraw/time_axis.h"

namespace {

// Local time in Hong Kong (the test pins the zone).
std::int32_t Hk(int year, int month, int day, int hour = 12, int minute = 0) {
  // In a POSIX zone string the sign counts westwards, so "HKT-8" is eight hours ahead of UTC.
  // tzset makes the C library take the new value; the setting then stays for the whole process.
  setenv("TZ", "HKT-8", 1);
  tzset();
  std::tm local{};
  // std::tm counts years from 1900 and months from 0. mktime also carries days past a month's end
  // into the next month, which lets callers pass 26 + i.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return static_cast<std::int32_t>(std::mktime(&local));
}

// The pairs with the same day or month in two different years show that the year must be compared
// too: 1 January is day 0 of both 2023 and 2024.
TEST(PeriodChanged, ComparesInTheLocalCalendar) {
  struct Case {
    int unit;
    std::int32_t d1, d2;
    bool changed;
  };
  const Case cases[] = {
      {kPeriodDay, Hk(2024, 3, 1, 9), Hk(2024, 3, 1, 16), false},
      {kPeriodDay, Hk(2024, 3, 1, 23, 59), Hk(2024, 3, 2, 0, 1), true},  // 15:59 and 16:01 in UTC: one day there
      {kPeriodDay, Hk(2023, 1, 1), Hk(2024, 1, 1), true},
      {kPeriodMonth, Hk(2024, 1, 31), Hk(2024, 2, 1), true},
      {kPeriodMonth, Hk(2024, 2, 1), Hk(2024, 2, 29), false},
      {kPeriodMonth, Hk(2023, 2, 1), Hk(2024, 2, 1), true},
      {kPeriodYear, Hk(2023, 12, 31), Hk(2024, 1, 1), true},
      {kPeriodYear, Hk(2024, 1, 1), Hk(2024, 12, 31), false},
      {kPeriodHour, Hk(2024, 3, 1, 9, 59), Hk(2024, 3, 1, 10, 0), true},
      {kPeriodHour, Hk(2024, 3, 1, 9, 0), Hk(2024, 3, 1, 9, 59), false},
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodChanged(c.unit, c.d1, c.d2), c.changed) << c.unit << " " << c.d1;
}

TEST(FormatTimeLabel, WritesEachUnitInLocalTime) {
  const std::int32_t date = Hk(2024, 3, 1, 9, 5);
  struct Case {
    int unit;
    std::string text;
  };
  // Unit 99 is not a known one and falls back to hours and minutes.
  const Case cases[] = {{0, "09:05"}, {1, "9"}, {2, "03/01"}, {3, "3"}, {4, "2024"}, {5, "24/03"}, {99, "09:05"}};
  for (const Case& c : cases) EXPECT_EQ(FormatTimeLabel(TimeLabel{c.unit, date, 0, 1}), c.text) << c.unit;
  // A date of 1 marks a blank label, whatever its unit.
  EXPECT_EQ(FormatTimeLabel(TimeLabel{2, 1, 0, 1}), " ");
  const TimeLabel fresh;
  EXPECT_EQ(fresh.unit, 2);
  EXPECT_EQ(fresh.date, 0);
  EXPECT_EQ(fresh.x, 0);
  EXPECT_EQ(fresh.ordinary, 0);
}

TEST(CTimeAxisPlanner, SetupTakesUnitsByPeriodAndWidthsFromTheFont) {
  QImage image(10, 10, QImage::Format_RGB32);
  platform::CDC dc(&image);
  struct Case {
    int period;
    int normal, boundary, periodUnit;
    const char* normalSample;
    const char* boundarySample;
  };
  // Period 7 stands for every value outside 0 to 2, which all take the intraday row.
  const Case cases[] = {
      {0, 2, 5, 1, "09/09", "99/29"},
      {1, 2, 4, 2, "09/09", "2999"},
      {2, 3, 4, 2, "29", "2999"},
      {7, 0, 1, 3, "69:69", "29"},
  };
  for (const Case& c : cases) {
    CTimeAxisPlanner planner;
    planner.Setup(c.period, &dc, nullptr);
    EXPECT_EQ(planner.m_normalUnit, c.normal);
    EXPECT_EQ(planner.m_boundaryUnit, c.boundary);
    EXPECT_EQ(planner.m_periodUnit, c.periodUnit);
    // The label width must hold both kinds of text, so the wider of the two samples counts.
    const int width = std::max(dc.GetTextExtent(c.normalSample).cx, dc.GetTextExtent(c.boundarySample).cx);
    EXPECT_EQ(planner.m_labelWidth, width);
    EXPECT_EQ(planner.m_spacing, width + dc.GetTextExtent("XX").cx);
  }
  QZFontRef font{};
  // With a font reference the gap is twice its dbcsWidth, 2 x 6 = 12, in place of the measured
  // "XX".
  font.dbcsWidth = 6;
  CTimeAxisPlanner planner;
  planner.Setup(0, &dc, &font);
  EXPECT_EQ(planner.m_spacing, planner.m_labelWidth + 12);
}

// A daily chart, one bar every 10 pixels, labels 30 wide and 40 apart.
CTimeAxisPlanner DailyPlanner() {
  QImage image(10, 10, QImage::Format_RGB32);
  platform::CDC dc(&image);
  CTimeAxisPlanner planner;
  // Setup must run before the two widths are set, because it works them out itself and would
  // overwrite them.
  planner.Setup(0, &dc, nullptr);
  planner.m_labelWidth = 30;
  planner.m_spacing = 40;
  return planner;
}

TEST(CTimeAxisPlanner, AMonthsStartTakesTheCloseOrdinaryLabelsPlace) {
  CTimeAxisPlanner planner = DailyPlanner();
  const platform::RECT plot{0, 0, 200, 100};
  // Bar 4 at x 40 is 30 January and gets an ordinary label. Bar 6 at x 60 is 1 February, only 20
  // pixels on, and replaces it. Spacing then counts from 60, so the next labels come at 100 and
  // 140.
  for (int i = 0; i < 20; ++i) planner.AddBar(plot, Hk(2024, 1, 26 + i), i * 10);
  std::vector<std::string> texts;
  for (const TimeLabel& label : planner.Labels())
    texts.push_back(FormatTimeLabel(label) + "@" + std::to_string(label.x) + (label.ordinary ? "" : "!"));
  // The first bar has none; 28 Jan at 40 gives way to 1 Feb at 60; 170 is
  // too close, and from 180 a label would end right of the plot.
  EXPECT_EQ(texts, (std::vector<std::string>{"24/02@60!", "02/05@100", "02/09@140"}));
  // A bar that fits but gets no label leaves this at the last label's x, while the last date still
  // moves on.
  EXPECT_EQ(planner.m_lastLabelX, 140);
  EXPECT_EQ(planner.m_rightLimit, 200);
  EXPECT_EQ(planner.m_lastDate, Hk(2024, 2, 12));  // the last bar that fitted (x 170)
}

TEST(CTimeAxisPlanner, APeriodsStartNeverReplacesAnother) {
  CTimeAxisPlanner planner = DailyPlanner();
  // Only the period unit is replaced. The boundary unit from Setup stays, so these daily starts
  // are still labelled with year and month.
  planner.m_periodUnit = kPeriodDay;  // every bar starts a period
  const platform::RECT plot{0, 0, 300, 100};
  planner.AddBar(plot, Hk(2024, 1, 1), 0);
  planner.AddBar(plot, Hk(2024, 1, 2), 10);   // close to the plot's edge: dropped
  planner.AddBar(plot, Hk(2024, 1, 3), 50);   // kept
  planner.AddBar(plot, Hk(2024, 1, 4), 60);   // close to a start: dropped
  planner.AddBar(plot, Hk(2024, 1, 5), 270);  // ends at 300: kept
  ASSERT_EQ(planner.Labels().size(), 2u);
  EXPECT_EQ(planner.Labels()[0].x, 50);
  EXPECT_EQ(planner.Labels()[0].unit, kTimeLabelYearMonth);
  EXPECT_EQ(planner.Labels()[1].x, 270);
  EXPECT_EQ(planner.Labels()[1].ordinary, 0);
}

}  // namespace
