/*
 * Turns price bars into four drawable indicators: volume with moving averages, RSI, KD and MACD.
 * CreateTAObject makes the object for a type, SetParams and SetColors pick its entries out of
 * shared flat arrays, and Compute fills its value buffers. CalcScale and the getters then read
 * those buffers, so they need Compute to have run with the current periods. A value that is
 * missing is BAR_NO_VALUE, which the text getters show as "N/A".
 */
#include "qelboardcore/ta_obj.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/geometry.h"
#include "platform/string_table.h"
#include "qelshellcore/number_format.h"

namespace qel {
namespace {

std::string LoadText(std::uint32_t id) { return platform::ProgramModule().LoadString(id); }

// A bar outside the buffer reads as BAR_NO_VALUE; a freed buffer has a count of 0, so this covers
// it too.
std::int32_t ValueAt(const CTAValueBuffer& buffer, int bar) {
  if (bar < 0 || bar >= buffer.GetCount()) return BAR_NO_VALUE;
  return buffer.GetValues()[bar];
}

// The lower bound stops one above INT32_MIN because INT32_MIN is BAR_NO_VALUE: a clamped result
// can't be mistaken for a missing one.
std::int32_t ClampToInt(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN + 1, INT32_MAX));
}

// m * 12 / 10 of the larger magnitude, truncated.
int SymmetricMax(std::int64_t lowest, std::int64_t highest) {
  // Values of -50 and 30 give m = 50 and a limit of 60. The product is taken in 64 bits, so 32-bit
  // input can't wrap before the clamp.
  std::int64_t m = std::max(std::llabs(lowest), std::llabs(highest));
  return ClampToInt(m * 12 / 10);
}

}  // namespace

// Works in one pass, so a "%1" inside an inserted argument is not expanded again. A '%' followed
// by anything but 1 or 2 is copied as it stands.
std::string ArgText(std::string_view pattern, std::string_view arg1, std::string_view arg2) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
      text += pattern[i + 1] == '1' ? arg1 : arg2;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

// Arguments are used in order and are already text, so %s and %d act alike. An unknown conversion,
// or one left after the arguments run out, is dropped; a lone '%' at the end is copied.
std::string PrintfText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      char conversion = pattern[++i];
      if (conversion == '%') text += '%';
      else if ((conversion == 's' || conversion == 'd') && next != args.end()) text += *next++;
      continue;
    }
    text += c;
  }
  return text;
}

std::string FormatTAValue(std::int32_t value, int decimals) {
  if (value == BAR_NO_VALUE) return "N/A";
  std::string text;
  FormatPriceText(value, 10, decimals, text);
  return text;
}

// ---- CVolume

CVolume::CVolume() {
  // SetParams, SetColors, CalcScale and Compute dereference these pointers, so each line must
  // exist from construction on.
  for (auto& line : m_lines) line = std::make_unique<CMALine>();
}

void CVolume::SetParams(const std::int32_t* params) {
  // Positions in params are fixed: volume periods start at 3, RSI uses 6 and 7, KD 8, and MACD 9
  // to 11. Moving an entry means changing every SetParams.
  for (int i = 0; i < kLineCount; ++i) m_lines[i]->m_period = params[3 + i];
}

void CVolume::SetColors(const std::uint32_t* colours) {
  m_upColour = colours[kColorUpVolume];
  m_downColour = colours[kColorDownVolume];
  m_equalColour = colours[kColorEqualVolume];
  for (int i = 0; i < kLineCount; ++i) m_lines[i]->m_colour = colours[kColorVolumeMA1 + i];
}

// The top is the largest volume or average in the window plus a fifth, so 1000 gives 1200. The
// caller must make sure that bars reaches first + n.
void CVolume::CalcScale(const Stru_BarRec* bars, int first, int n) {
  std::int32_t max = 0;
  if (bars != nullptr && first >= 0 && n > 0) {
    for (int i = first; i < first + n; ++i) max = std::max(max, bars[i].volume);
    for (const auto& line : m_lines) {
      // Skips a line that is switched off or whose buffer doesn't cover the window, which would be
      // read past its end.
      if (line->m_period <= 0 || line->m_values.GetCount() < first + n) continue;
      const std::int32_t* values = line->m_values.GetValues();
      for (int i = first; i < first + n; ++i)
        if (values[i] != BAR_NO_VALUE) max = std::max(max, values[i]);
    }
  }
  m_nScaleMin = 0;
  int scaled = platform::MulDiv(max, 12, 10);
  // With no volume the top becomes 1 so that the range isn't empty. A negative product is taken as
  // overflow and becomes the largest integer.
  m_nScaleMax = max == 0 ? 1 : scaled < 0 ? INT32_MAX : scaled;
}

void CVolume::Compute(const Stru_BarRec* bars, int decimals, int count) {
  (void)decimals;
  for (auto& line : m_lines) line->Compute(bars, count, kBarFieldVolume);
}

// ---- the RSI and KD base

CLevelTAObj::CLevelTAObj() { m_nScaleMax = 1000; }

int CLevelTAObj::GetDecimals(int i) const {
  (void)i;
  return 1;
}

int CLevelTAObj::GetLevel(int i) const { return i >= 0 && i < 2 ? m_levels[i] : 0; }

std::uint32_t CLevelTAObj::GetLineColor(int i, int bar) const {
  (void)bar;
  return i >= 0 && i < 2 ? m_lineColours[i] : 0;
}

// ---- CRSI

void CRSI::SetParams(const std::int32_t* params) { SetPeriods(params[6], params[7]); }

void CRSI::SetColors(const std::uint32_t* colours) {
  m_lineColours[0] = colours[kColorRSI1];
  m_lineColours[1] = colours[kColorRSI1 + 1];
}

// Null means no such line or one switched off; GetLineLength relies on that to report 0. The index
// test must come first, as it guards m_periods.
const std::int32_t* CRSI::GetLine(int i) const {
  if (i < 0 || i > 1 || m_periods[i] < 1) return nullptr;
  return m_rsi[i].GetValues();
}

int CRSI::GetLineLength(int i) const { return GetLine(i) ? m_rsi[i].GetCount() : 0; }

std::string CRSI::GetTitle() const { return LoadText(kStrRSITitle); }

std::string CRSI::GetValueText(int i, int bar) const {
  if (i < 0 || i > 1 || m_periods[i] < 1) return {};
  return ArgText(LoadText(kStrMALegend), std::to_string(m_periods[i]), FormatTAValue(ValueAt(m_rsi[i], bar), 1));
}

void CRSI::Compute(const Stru_BarRec* bars, int decimals, int count) {
  (void)decimals;
  for (int i = 0; i < 2; ++i) {
    // A line that is switched off keeps its old buffer; GetLine and GetValueText hide it by
    // testing the period.
    if (m_periods[i] <= 0 || bars == nullptr) continue;
    if (m_rsi[i].Resize(count)) CalcRSI(bars, count, m_rsi[i].GetValues(), m_periods[i]);
  }
}

// ---- CKD

void CKD::SetParams(const std::int32_t* params) { SetPeriod(params[8]); }

void CKD::SetColors(const std::uint32_t* colours) {
  m_lineColours[0] = colours[kColorKD1];
  m_lineColours[1] = colours[kColorKD1 + 1];
}

const std::int32_t* CKD::GetLine(int i) const {
  if (m_period < 1) return nullptr;
  if (i == 0) return m_k.GetValues();
  if (i == 1) return m_d.GetValues();
  return nullptr;
}

int CKD::GetLineLength(int i) const { return GetLine(i) ? (i == 0 ? m_k : m_d).GetCount() : 0; }

std::string CKD::GetTitle() const {
  if (m_period < 1) return {};
  return ArgText(LoadText(kStrKDTitle), std::to_string(m_period));
}

std::string CKD::GetValueText(int i, int bar) const {
  if (m_period < 1 || i < 0 || i > 1) return {};
  // The string ids for K and D must be consecutive, since i is added to the first.
  return PrintfText(LoadText(kStrKLegend + i), {FormatTAValue(ValueAt(i == 0 ? m_k : m_d, bar), 1)});
}

// K is the smoothed RSV and D is K smoothed again, with m_rsv as the work buffer. With a period of
// 9, bars 0 to 7 have no value and bar 8 is the first with one.
void CKD::Compute(const Stru_BarRec* bars, int decimals, int count) {
  (void)decimals;
  if (m_period < 1 || bars == nullptr) return;
  if (!m_k.Resize(count) || !m_d.Resize(count) || !m_rsv.Resize(count)) {
    // If one buffer can't be had, both lines are emptied, so neither shows zeros or stale values.
    m_k.Free();
    m_d.Free();
    return;
  }
  CalcRSV(bars, count, m_rsv.GetValues(), m_period);
  // Limited to count, so a history shorter than the period is filled without running past the
  // buffers.
  int head = std::min(m_period - 1, count);
  std::fill(m_k.GetValues(), m_k.GetValues() + head, BAR_NO_VALUE);
  std::fill(m_d.GetValues(), m_d.GetValues() + head, BAR_NO_VALUE);
  if (count > m_period - 1) {
    int start = m_period - 1;
    int rest = count - start;
    // Smoothing starts at the first real RSV. Starting at bar 0 would feed BAR_NO_VALUE, a huge
    // negative number, into the later values.
    Smooth3(m_rsv.GetValues() + start, 1, 0, rest, m_k.GetValues() + start);
    Smooth3(m_k.GetValues() + start, 1, 0, rest, m_d.GetValues() + start);
  }
}

// ---- CMACD

void CMACD::SetPeriods(int ema1, int ema2, int signal) {
  // One zero period clears all three, which lets CalcScale and Compute test m_ema1 alone.
  bool off = ema1 == 0 || ema2 == 0 || signal == 0;
  m_ema1 = off ? 0 : ema1;
  m_ema2 = off ? 0 : ema2;
  m_signalPeriod = off ? 0 : signal;
}

void CMACD::SetParams(const std::int32_t* params) { SetPeriods(params[9], params[10], params[11]); }

void CMACD::SetColors(const std::uint32_t* colours) {
  for (int i = 0; i < 4; ++i) m_colours[i] = colours[kColorMACDDif + i];
}

std::int32_t CMACD::GetHistogram(int bar) const {
  std::int32_t dif = ValueAt(m_dif, bar);
  std::int32_t signal = ValueAt(m_signal, bar);
  // Missing input gives 0, the same as a true zero, so GetValueText checks both buffers itself
  // before calling this.
  if (dif == BAR_NO_VALUE || signal == BAR_NO_VALUE) return 0;
  return ClampToInt(std::int64_t{dif} - signal);
}

// The lines and the histogram get separate ranges, each symmetric about zero. If the window isn't
// fully computed, the previous ranges stay.
void CMACD::CalcScale(const Stru_BarRec* bars, int first, int n) {
  (void)bars;
  if (n < 1 || first < 0 || m_ema1 <= 0 || m_dif.GetCount() < first + n || m_signal.GetCount() < first + n) return;
  std::int64_t lowest = INT64_MAX, highest = INT64_MIN;
  std::int64_t histLowest = INT64_MAX, histHighest = INT64_MIN;
  for (int i = first; i < first + n; ++i) {
    for (std::int64_t v : {std::int64_t{m_dif.GetValues()[i]}, std::int64_t{m_signal.GetValues()[i]}}) {
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    std::int64_t h = GetHistogram(i);
    histLowest = std::min(histLowest, h);
    histHighest = std::max(histHighest, h);
  }
  m_nScaleMax = SymmetricMax(lowest, highest);
  m_nScaleMin = -m_nScaleMax;
  m_histMax = SymmetricMax(histLowest, histHighest);
  m_histMin = -m_histMax;
}

int CMACD::GetDecimals(int i) const {
  (void)i;
  return m_valueDecimals;
}

std::uint32_t CMACD::GetLineColor(int i, int bar) const {
  if (i == 0 || i == 1) return m_colours[i];
  if (i != 2 || bar < 0) return 0;
  // The histogram is coloured bar by bar: negative takes entry 3, while zero, positive and missing
  // take entry 2.
  return GetHistogram(bar) < 0 ? m_colours[3] : m_colours[2];
}

std::string CMACD::GetTitle() const {
  if (!IsOn()) return {};
  return PrintfText(LoadText(kStrMACDTitle),
                    {std::to_string(m_ema1), std::to_string(m_ema2), std::to_string(m_signalPeriod)});
}

std::string CMACD::GetValueText(int i, int bar) const {
  if (!IsOn() || i < 0 || i > 2) return {};
  std::int32_t value = BAR_NO_VALUE;
  if (i == 0) value = ValueAt(m_dif, bar);
  else if (i == 1) value = ValueAt(m_signal, bar);
  else if (ValueAt(m_dif, bar) != BAR_NO_VALUE && ValueAt(m_signal, bar) != BAR_NO_VALUE) value = GetHistogram(bar);
  return PrintfText(LoadText(kStrDifLegend + i), {FormatTAValue(value, m_valueDecimals)});
}

void CMACD::Compute(const Stru_BarRec* bars, int decimals, int count) {
  if (m_ema1 == 0 || bars == nullptr) return;
  if (!m_dif.Resize(count) || !m_signal.Resize(count)) {
    m_dif.Free();
    m_signal.Free();
    return;
  }
  std::int32_t* dif = m_dif.GetValues();
  std::int32_t* signal = m_signal.GetValues();
  CalcEMA(BarWords(bars), kBarStride, kBarFieldClose, count, dif, m_ema1);
  // The signal buffer holds the second average for a moment. The subtraction must finish before
  // the last CalcEMA overwrites it with the average of the differences.
  CalcEMA(BarWords(bars), kBarStride, kBarFieldClose, count, signal, m_ema2);
  for (int i = 0; i < count; ++i) dif[i] = ClampToInt(std::int64_t{dif[i]} - signal[i]);
  CalcEMA(dif, 1, 0, count, signal, m_signalPeriod);
  // In base 10 a bar price is ten times the file price, so it carries one more decimal: with 3
  // decimals, 123450 is 12.345.
  m_valueDecimals = decimals + 1;
}

// Returns null for an unknown type and when the object can't be allocated, so callers must test
// the result.
std::unique_ptr<CTAObj> CreateTAObject(int type) {
  std::unique_ptr<CTAObj> object;
  switch (type) {
    case kTAVolume: object.reset(new (std::nothrow) CVolume); break;
    case kTARSI: object.reset(new (std::nothrow) CRSI); break;
    case kTAKD: object.reset(new (std::nothrow) CKD); break;
    case kTAMACD: object.reset(new (std::nothrow) CMACD); break;
    default: return nullptr;
  }
  if (object) object->SetType(type);
  return object;
}

}  // namespace qel
