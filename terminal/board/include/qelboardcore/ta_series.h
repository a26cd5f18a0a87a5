#pragma once

// The series of the technical-analysis lines, on 32-bit integers. A source
// is a record array read as 32-bit words: value i is word i * stride + field
// (stride 6 and a field of Stru_BarRec for bars). Doubles become integers by
// truncation toward zero. Missing values are BAR_NO_VALUE.

#include <cstdint>
#include <memory>

#include "platform/export.h"
#include "qelboardcore/bar_set.h"

namespace qel {

// Words of one bar and the fields the lines read.
inline constexpr int kBarStride = 6;
inline constexpr int kBarFieldHigh = 2;
inline constexpr int kBarFieldLow = 3;
inline constexpr int kBarFieldClose = 4;
inline constexpr int kBarFieldVolume = 5;

inline const std::int32_t* BarWords(const Stru_BarRec* bars) { return reinterpret_cast<const std::int32_t*>(bars); }

// Running means over the first period - 1 values (never missing), then the
// mean of the last `period` values. Nothing for a period below 1.
QZ_EXPORT void CalcSMA(const std::int32_t* source, int stride, int field, int n, std::int32_t* out, int period);
// Seeded with the first value; each step recurs on the stored previous value:
// (previous * (period - 1) + 2 * value) / (period + 1).
QZ_EXPORT void CalcEMA(const std::int32_t* source, int stride, int field, int n, std::int32_t* out, int period);
// Seeded with the first value, then (2 * previous + value) / 3.
QZ_EXPORT void Smooth3(const std::int32_t* source, int stride, int field, int n, std::int32_t* out);
// Per mille of the rises among the last `period` close changes (plain sums),
// 500 when the closes did not move; missing below bar `period`.
QZ_EXPORT void CalcRSI(const Stru_BarRec* bars, int n, std::int32_t* out, int period);
// Per mille of the close's place between the lowest low and the highest high
// of the last `period` bars, 500 when they are equal; missing below bar
// period - 1.
QZ_EXPORT void CalcRSV(const Stru_BarRec* bars, int n, std::int32_t* out, int period);

// The value step of an axis of `rows` labels up to `max`: 1 to 5 as they
// are, 6 to 10 give 5, larger ones round up to their leading digit.
QZ_EXPORT int NiceStep(int max, int rows);

// An owned array of values.
class QZ_EXPORT CTAValueBuffer {
 public:
  // n zeroes, reusing the array when it already holds n values. False, and
  // the buffer empty, when n is below 1 or the memory is not there.
  bool Resize(int n);
  void Free();

  std::int32_t* GetValues() { return m_values.get(); }
  const std::int32_t* GetValues() const { return m_values.get(); }
  int GetCount() const { return m_count; }
  // The values when they cover `bars` bars, else null.
  const std::int32_t* Covering(int bars) const { return m_count >= bars && bars > 0 ? m_values.get() : nullptr; }

 private:
  std::unique_ptr<std::int32_t[]> m_values;
  int m_count = 0;
};

// One moving-average line of a chart: off for a period of 0 or less.
class QZ_EXPORT CMALine {
 public:
  // The mean of the field over the bars, when the line is on and there are bars.
  void Compute(const Stru_BarRec* bars, int count, int field);

  int m_period = 0;
  std::uint32_t m_colour = 0;
  CTAValueBuffer m_values;
};

}  // namespace qel
