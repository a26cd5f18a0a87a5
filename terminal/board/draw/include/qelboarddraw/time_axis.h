#pragma once

// The date and time labels of a chart's axis: which bars get a label, and
// which labels start a new period (a month, a year, an hour). Dates are
// seconds since 1970, read in the local calendar.

#include <cstdint>
#include <string>
#include <vector>

#include "bedrin/font_manager.h"
#include "platform/dc.h"
#include "platform/export.h"

// Label formats.
inline constexpr int kTimeLabelHourMinute = 0;
inline constexpr int kTimeLabelHour = 1;
inline constexpr int kTimeLabelMonthDay = 2;
inline constexpr int kTimeLabelMonth = 3;
inline constexpr int kTimeLabelYear = 4;
inline constexpr int kTimeLabelYearMonth = 5;

// Periods that make a boundary.
inline constexpr int kPeriodDay = 0;
inline constexpr int kPeriodMonth = 1;
inline constexpr int kPeriodYear = 2;
inline constexpr int kPeriodHour = 3;

struct TimeLabel {
  std::int32_t unit = kTimeLabelMonthDay;
  std::int32_t date = 0;
  std::int32_t x = 0;
  std::int32_t ordinary = 0;  // 1 ordinary, 0 the start of a period
};
static_assert(sizeof(TimeLabel) == 16);

// Whether d1 and d2 lie in different periods of the local calendar: 0 day
// (of the year), 1 month, 2 year, any other the hour.
QZ_EXPORT bool PeriodChanged(int unit, std::int32_t d1, std::int32_t d2);
// The label's text in its format; a date of 1 is " ".
QZ_EXPORT std::string FormatTimeLabel(const TimeLabel& label);

class QZ_EXPORT CTimeAxisPlanner {
 public:
  // Chart periods: 0 daily, 1 weekly, 2 monthly, any other intraday. The
  // widths come from the axis font (selected into `dc` while measuring) or
  // the context's font.
  void Setup(int period, platform::CDC* dc, const QZFontRef* axisFont);
  // Feeds the bars left to right: the first only marks the plot; later ones
  // may get a label.
  void AddBar(const platform::RECT& plot, std::int32_t date, int x);

  const std::vector<TimeLabel>& Labels() const { return m_labels; }

  int m_normalUnit = kTimeLabelMonthDay;
  int m_boundaryUnit = kTimeLabelYearMonth;
  int m_periodUnit = kPeriodMonth;
  int m_spacing = 0;
  int m_labelWidth = 0;
  int m_lastLabelX = 0;
  int m_rightLimit = 0;
  std::int32_t m_lastDate = 0;

 private:
  bool m_started = false;
  std::vector<TimeLabel> m_labels;
};
