/*
 * Chooses which bars of a chart get a time label and writes the labels' text in local time. Setup
 * picks the units for a chart period, measures the label width and clears the state; the bars are
 * then added from left to right. Each bar that fits is compared with the fitting bar before it,
 * and the first one in a new period gets a boundary label, which may push out an ordinary label
 * standing too close.
 */
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "qelboarddraw/time_axis.h"

namespace {

std::tm LocalOf(std::int32_t date) {
  const std::time_t t = date;
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// The widest text of each format in the axis font.
const char* SampleOf(int unit) {
  switch (unit) {
    case kTimeLabelHourMinute: return "69:69";
    case kTimeLabelHour: return "29";
    case kTimeLabelMonthDay: return "09/09";
    case kTimeLabelMonth: return "29";
    case kTimeLabelYear: return "2999";
    case kTimeLabelYearMonth: return "99/29";
    default: return "69:69";
  }
}

}  // namespace

bool PeriodChanged(int unit, std::int32_t d1, std::int32_t d2) {
  const std::tm a = LocalOf(d1);
  const std::tm b = LocalOf(d2);
  switch (unit) {
    // The day of the year alone would take 1 January 2023 and 1 January 2024 for the same day.
    case kPeriodDay: return a.tm_yday != b.tm_yday || a.tm_year != b.tm_year;
    case kPeriodMonth: return a.tm_mon != b.tm_mon || a.tm_year != b.tm_year;
    case kPeriodYear: return a.tm_year != b.tm_year;
    // Takes kPeriodHour and any unknown unit.
    default: return a.tm_hour != b.tm_hour;
  }
}

std::string FormatTimeLabel(const TimeLabel& label) {
  // A date of 1 stands for a blank label and is not turned into a time.
  if (label.date == 1) return " ";
  const std::tm t = LocalOf(label.date);
  char text[32];
  switch (label.unit) {
    case kTimeLabelHour: std::snprintf(text, sizeof text, "%d", t.tm_hour); break;
    case kTimeLabelMonthDay: std::snprintf(text, sizeof text, "%02d/%02d", t.tm_mon + 1, t.tm_mday); break;
    case kTimeLabelMonth: std::snprintf(text, sizeof text, "%d", t.tm_mon + 1); break;
    case kTimeLabelYear: std::snprintf(text, sizeof text, "%d", t.tm_year + 1900); break;
    case kTimeLabelYearMonth: std::snprintf(text, sizeof text, "%02d/%02d", t.tm_year % 100, t.tm_mon + 1); break;
    default: std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min); break;
  }
  return text;
}

void CTimeAxisPlanner::Setup(int period, platform::CDC* dc, const QZFontRef* axisFont) {
  struct Units {
    int normal, boundary, period;
  };
  static constexpr Units kByPeriod[] = {
      {kTimeLabelMonthDay, kTimeLabelYearMonth, kPeriodMonth},  // daily
      {kTimeLabelMonthDay, kTimeLabelYear, kPeriodYear},        // weekly
      {kTimeLabelMonth, kTimeLabelYear, kPeriodYear},           // monthly
      {kTimeLabelHourMinute, kTimeLabelHour, kPeriodHour},      // intraday
  };
  // Any period outside 0 to 2, negative ones included, takes the intraday row.
  const Units& units = kByPeriod[period >= 0 && period <= 2 ? period : 3];
  m_normalUnit = units.normal;
  m_boundaryUnit = units.boundary;
  m_periodUnit = units.period;
  m_labelWidth = 0;
  m_spacing = 0;
  // Without a dc both widths stay 0, so bars are not held apart by spacing.
  if (dc) {
    platform::HFONT old = axisFont && axisFont->font ? dc->SelectObject(axisFont->font) : nullptr;
    m_labelWidth = std::max(dc->GetTextExtent(SampleOf(m_normalUnit)).cx, dc->GetTextExtent(SampleOf(m_boundaryUnit)).cx);
    // The gap between labels is about two characters: twice the given font's dbcsWidth, or the
    // measured "XX" when no font is passed.
    m_spacing = m_labelWidth + (axisFont ? 2 * axisFont->dbcsWidth : dc->GetTextExtent("XX").cx);
    if (old) dc->SelectObject(old);
  }
  m_lastLabelX = 0;
  m_rightLimit = 0;
  m_lastDate = 0;
  m_started = false;
  m_labels.clear();
}

// Bars must come in rising x. The first one gets no label: it only sets the starting date and the
// plot's edges, and the `plot` of later calls is not read.
void CTimeAxisPlanner::AddBar(const platform::RECT& plot, std::int32_t date, int x) {
  if (!m_started) {
    m_started = true;
    m_lastLabelX = plot.left;
    m_rightLimit = plot.right;
    m_lastDate = date;
    return;
  }
  // Returns before m_lastDate is updated, so a bar that does not fit leaves no trace. With a width
  // of 30 and a limit of 200, x 170 still fits and 180 does not.
  if (x + m_labelWidth > m_rightLimit) return;
  TimeLabel label{m_normalUnit, date, x, 1};
  if (PeriodChanged(m_periodUnit, m_lastDate, date)) label = {m_boundaryUnit, date, x, 0};
  // Moves on even if the label is dropped below. A period's start that finds no room is thus lost,
  // and the next bar in that period is an ordinary one.
  m_lastDate = date;
  if (x - m_lastLabelX < m_spacing) {
    // Too close: a period's start takes the place of an ordinary label, never
    // of another start; an ordinary label gives way.
    if (label.ordinary || m_labels.empty() || !m_labels.back().ordinary) return;
    // The replaced label's x is given up too, and spacing counts from the new one: a start at 60
    // replacing a label at 40 puts the next label at 100 or later when the spacing is 40.
    m_labels.back() = label;
  } else {
    m_labels.push_back(label);
  }
  m_lastLabelX = x;
}
