/*
 * Maps values to pixel rows and back for two kinds of scale. CLinearScale is fixed by a bottom
 * value and a ratio of value step to pixel step, and derives its top value; CRangeScale is fixed
 * by the values at both ends. The optional outside flag is judged on the input before any
 * clamping, and also when a degenerate scale returns early.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "qelboarddraw/scales.h"

namespace {

// Rounds as the charts always have: a half added, then cut toward zero.
int Rounded(double value) { return static_cast<int>(value + 0.5); }

// std::clamp needs its bounds in order, and a may be the larger.
int Between(int y, int a, int b) { return std::clamp(y, std::min(a, b), std::max(a, b)); }

}  // namespace

CLinearScale::CLinearScale(int top, int bottom, int bottomValue, int valueStep, int pixelStep) {
  Set(top, bottom, bottomValue, valueStep, pixelStep);
}

void CLinearScale::Set(int top, int bottom, int bottomValue, int valueStep, int pixelStep) {
  m_top = top;
  m_bottom = bottom;
  m_bottomValue = bottomValue;
  m_valueStep = valueStep;
  m_pixelStep = pixelStep;
  m_topValue = m_bottomValue;  // what a zero step gives
  // Needs the other fields set first. With pixels 10 to 110, bottom value 1000 and 5 per 2 pixels,
  // the top value is 1000 + 100 x 5 / 2 = 1250.
  m_topValue = YToValue(top);
}

int CLinearScale::ValueToY(int value, BOOL* outside, BOOL clamp) const {
  if (outside) *outside = value > m_topValue || value < m_bottomValue;
  if (m_valueStep == 0 || m_pixelStep == 0) return m_bottom;
  if (clamp) {
    if (value >= m_topValue) return m_top;
    if (value <= m_bottomValue) return m_bottom;
  }
  // Worked in double, since the product of difference and step can pass 32 bits.
  const int y = m_bottom - Rounded((double(value) - m_bottomValue) * m_pixelStep / m_valueStep);
  return clamp ? Between(y, m_top, m_bottom) : y;
}

int CLinearScale::YToValue(int y, BOOL* outside, BOOL clamp) const {
  if (outside) *outside = y < m_top || y > m_bottom;
  if (m_valueStep == 0 || m_pixelStep == 0) return m_bottomValue;
  if (clamp) {
    if (y <= m_top) return m_topValue;
    if (y >= m_bottom) return m_bottomValue;
  }
  // A top row past the 32-bit prices (an index near the limit) stays at the limit.
  const double value = m_bottomValue + std::trunc((double(m_bottom) - y) * m_valueStep / m_pixelStep + 0.5);
  return static_cast<int>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

CRangeScale::CRangeScale(int top, int bottom, int min, int max) { Set(top, bottom, min, max); }

void CRangeScale::Set(int top, int bottom, int min, int max) {
  m_top = top;
  m_bottom = bottom;
  m_min = min;
  m_max = max;
}

int CRangeScale::ValueToY(int value, BOOL* outside, BOOL clamp) const {
  const int low = std::min(m_min, m_max);
  const int high = std::max(m_min, m_max);
  if (outside) *outside = value < low || value > high;
  // An empty range would divide by zero below.
  if (m_max == m_min) return m_bottom;
  if (clamp) value = std::clamp(value, low, high);
  const double span = double(m_max) - m_min;
  // Floor rounds halves up on both sides of zero, unlike Rounded. On rows 0 to 100 for 200 to 400,
  // 303 gives 51.5, so 52 up from the bottom: row 48. With max below min both differences change
  // sign, and min stays at the bottom.
  const int y = m_bottom - static_cast<int>(std::floor((double(value) - m_min) * (double(m_bottom) - m_top) / span + 0.5));
  return clamp ? Between(y, m_top, m_bottom) : y;
}

int CRangeScale::YToValue(int y, BOOL* outside, BOOL clamp) const {
  if (outside) *outside = y < std::min(m_top, m_bottom) || y > std::max(m_top, m_bottom);
  if (m_bottom == m_top) return m_min;
  if (clamp) y = Between(y, m_top, m_bottom);
  const double span = double(m_max) - m_min;
  return m_min + static_cast<int>(std::floor((double(m_bottom) - y) * span / (double(m_bottom) - m_top) + 0.5));
}
