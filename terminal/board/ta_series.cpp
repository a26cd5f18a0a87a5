/*
 * Computes the indicator series, one 32-bit result per bar, and manages the buffers that hold
 * them. CalcSMA, CalcEMA and Smooth3 pick one field out of records a stride apart, so they take
 * bars as well as plain arrays (stride 1, field 0). CalcRSI and CalcRSV read bars directly and
 * mark the bars before their first full window with BAR_NO_VALUE. The caller provides n entries of
 * output.
 */
#include "qelboardcore/ta_series.h"

#include <algorithm>
#include <new>

namespace qel {
namespace {

std::int32_t Truncate(double value) { return static_cast<std::int32_t>(value); }

// Per mille of part in whole, clamped; index prices in bar units need 64 bits.
std::int32_t PerMille(std::int64_t part, std::int64_t whole) {
  // whole must not be 0; both callers handle that case first. For example, 20 of 30 gives 666.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(part * 1000 / whole, 0, 1000));
}

std::int64_t CloseChange(const Stru_BarRec* bars, int i) {
  return std::int64_t{bars[i].close} - bars[i - 1].close;
}

}  // namespace

void CalcSMA(const std::int32_t* source, int stride, int field, int n, std::int32_t* out, int period) {
  if (period < 1) return;
  auto value = [&](int i) { return static_cast<double>(source[std::size_t(i) * stride + field]); };
  double sum = 0;
  // Until a full period exists, the average covers the bars so far: 10, 20, 60, 30 with period 3
  // gives 10, 15, 30, 36.
  int head = std::min(period, n);
  for (int i = 0; i < head; ++i) {
    sum += value(i);
    out[i] = Truncate(sum / (i + 1));
  }
  for (int i = period; i < n; ++i) {
    sum = sum - value(i - period) + value(i);
    out[i] = Truncate(sum / period);
  }
}

void CalcEMA(const std::int32_t* source, int stride, int field, int n, std::int32_t* out, int period) {
  if (n < 1) return;
  auto value = [&](int i) { return static_cast<double>(source[std::size_t(i) * stride + field]); };
  out[0] = Truncate(value(0));
  // The new value weighs 2 / (period + 1): with period 9, 100 followed by 200 gives (800 + 400) /
  // 10 = 120.
  for (int i = 1; i < n; ++i)
    out[i] = Truncate((static_cast<double>(out[i - 1]) * (period - 1) + 2 * value(i)) / (period + 1));
}

void Smooth3(const std::int32_t* source, int stride, int field, int n, std::int32_t* out) {
  if (n < 1) return;
  auto value = [&](int i) { return static_cast<double>(source[std::size_t(i) * stride + field]); };
  out[0] = Truncate(value(0));
  // Two parts previous result to one part new value: 500 followed by 810 gives 603.
  for (int i = 1; i < n; ++i) out[i] = Truncate((2 * static_cast<double>(out[i - 1]) + value(i)) * 0.3333333333333333);
}

void CalcRSI(const Stru_BarRec* bars, int n, std::int32_t* out, int period) {
  if (n < 1) return;
  if (period < 1) {
    std::fill(out, out + n, BAR_NO_VALUE);
    return;
  }
  // A window of period changes needs period + 1 bars, so the first result is at index period.
  std::fill(out, out + std::min(period, n), BAR_NO_VALUE);
  if (period >= n) return;
  std::int64_t up = 0;
  std::int64_t down = 0;
  // A sign of -1 takes out a change that leaves the window. Falls are summed as positive amounts.
  auto add = [&](std::int64_t change, int sign) {
    if (change > 0) up += sign * change;
    else down -= sign * change;
  };
  for (int i = 1; i <= period; ++i) add(CloseChange(bars, i), 1);
  for (int i = period; i < n; ++i) {
    if (i > period) {
      add(CloseChange(bars, i - period), -1);
      add(CloseChange(bars, i), 1);
    }
    // A window without changes reads 500, the middle, which also avoids dividing by zero.
    out[i] = up + down == 0 ? 500 : PerMille(up, up + down);
  }
}

void CalcRSV(const Stru_BarRec* bars, int n, std::int32_t* out, int period) {
  if (n < 1) return;
  if (period < 1) {
    std::fill(out, out + n, BAR_NO_VALUE);
    return;
  }
  std::fill(out, out + std::min(period - 1, n), BAR_NO_VALUE);
  for (int i = period - 1; i < n; ++i) {
    std::int32_t highest = bars[i].high;
    std::int32_t lowest = bars[i].low;
    for (int j = i - period + 1; j < i; ++j) {
      highest = std::max(highest, bars[j].high);
      lowest = std::min(lowest, bars[j].low);
    }
    out[i] = highest == lowest ? 500
                               : PerMille(std::int64_t{bars[i].close} - lowest, std::int64_t{highest} - lowest);
  }
}

// Rounds the step up to one leading digit: 1234 over 4 rows is 308, giving 400. Quotients from 6
// to 10 give 5.
int NiceStep(int max, int rows) {
  int v = max / std::max(rows, 1);
  if (v <= 0) return 1;
  if (v <= 5) return v;
  if (v <= 10) return 5;
  std::int64_t power = 1;
  while (power * 10 <= v) power *= 10;
  std::int64_t step = (v + power - 1) / power * power;
  // Near the 32-bit limit the rounded step would not fit: one label then.
  return static_cast<int>(std::min<std::int64_t>(step, INT32_MAX));
}

// On success the values are all zero, even in a reused buffer. A change of size replaces the
// memory, so earlier GetValues pointers become invalid.
bool CTAValueBuffer::Resize(int n) {
  if (n < 1) {
    Free();
    return false;
  }
  if (m_values && m_count == n) {
    std::fill(m_values.get(), m_values.get() + n, 0);
    return true;
  }
  Free();
  m_values.reset(new (std::nothrow) std::int32_t[std::size_t(n)]());
  if (!m_values) return false;
  m_count = n;
  return true;
}

void CTAValueBuffer::Free() {
  m_values.reset();
  m_count = 0;
}

void CMALine::Compute(const Stru_BarRec* bars, int count, int field) {
  if (m_period <= 0 || count <= 0 || bars == nullptr) return;
  if (!m_values.Resize(count)) return;
  CalcSMA(BarWords(bars), kBarStride, field, count, m_values.GetValues(), m_period);
}

}  // namespace qel
