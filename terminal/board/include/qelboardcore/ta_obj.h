#pragma once

// The indicators below a history chart: volume, RSI, KD and MACD. Each
// computes its series from the chart's bars, finds its vertical scale over
// the visible bars and gives the texts of its legend; the chart's window
// side draws them. Values are 32-bit integers; RSI and KD are per mille.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/export.h"
#include "qelboardcore/bar_set.h"
#include "qelboardcore/ta_series.h"

namespace qel {

// Indicator numbers.
inline constexpr int kTAVolume = 1;
inline constexpr int kTARSI = 2;
inline constexpr int kTAKD = 3;
inline constexpr int kTAMACD = 4;

// The page's technical-analysis parameters as the objects read them: 14
// values, [3..5] volume MA periods, [6..7] RSI periods, [8] KD period,
// [9..11] MACD short EMA, long EMA and signal periods.
inline constexpr int kTAParamCount = 14;

// Colour slots of the page's colour set.
inline constexpr int kColorUpVolume = 53;
inline constexpr int kColorDownVolume = 54;
inline constexpr int kColorEqualVolume = 55;
inline constexpr int kColorVolumeMA1 = 56;
inline constexpr int kColorRSI1 = 59;
inline constexpr int kColorKD1 = 61;
inline constexpr int kColorMACDDif = 63;
inline constexpr int kColorMACDSignal = 64;
inline constexpr int kColorMACDPositive = 65;
inline constexpr int kColorMACDNegative = 66;

// Strings of the legends.
inline constexpr std::uint32_t kStrMALegend = 12304;   // "  %1MA: %2"
inline constexpr std::uint32_t kStrKLegend = 12305;    // "%%K: %s", then %D
inline constexpr std::uint32_t kStrDifLegend = 12307;  // "Dif: %s", then signal, histogram
inline constexpr std::uint32_t kStrVolumeTitle = 12400;
inline constexpr std::uint32_t kStrRSITitle = 12401;
inline constexpr std::uint32_t kStrKDTitle = 12402;
inline constexpr std::uint32_t kStrMACDTitle = 12403;

// Text helpers of the legends: "%1" and "%2" replaced; printf's "%s", "%d"
// filled in order and "%%" made one percent sign.
QZ_EXPORT std::string ArgText(std::string_view pattern, std::string_view arg1, std::string_view arg2 = {});
QZ_EXPORT std::string PrintfText(std::string_view pattern, std::initializer_list<std::string_view> args);
// A value as a price of base 10, or "N/A" when it is missing.
QZ_EXPORT std::string FormatTAValue(std::int32_t value, int decimals);

class QZ_EXPORT CTAObj {
 public:
  virtual ~CTAObj() = default;

  virtual int GetType() const { return m_nType; }
  virtual void SetType(int type) { m_nType = type; }
  // `params`: the page's kTAParamCount technical-analysis values.
  virtual void SetParams(const std::int32_t* params) { (void)params; }
  // `colours`: the page colour set's colour slots, by slot number.
  virtual void SetColors(const std::uint32_t* colours) { (void)colours; }
  virtual void Invalidate() { m_bScaled = 0; }
  virtual int IsScaled() const { return m_bScaled; }
  virtual void SetScaled() { m_bScaled = 1; }
  virtual int GetScaleMin() const { return m_nScaleMin; }
  virtual int GetScaleMax() const { return m_nScaleMax; }
  virtual void CalcScale(const Stru_BarRec* bars, int first, int n) {
    (void)bars, (void)first, (void)n;
  }
  virtual const std::int32_t* GetLine(int i) const {
    (void)i;
    return nullptr;
  }
  virtual int GetDecimals(int i) const {
    (void)i;
    return 0;
  }
  virtual int GetLineCount() const { return 0; }
  virtual int GetLevelCount() const { return 0; }
  virtual int GetLevel(int i) const {
    (void)i;
    return 0;
  }
  virtual std::uint32_t GetLineColor(int i, int bar) const {
    (void)i, (void)bar;
    return 0;
  }
  virtual std::string GetTitle() const { return {}; }
  virtual std::string GetValueText(int i, int bar) const {
    (void)i, (void)bar;
    return {};
  }
  virtual void Compute(const Stru_BarRec* bars, int decimals, int count) {
    (void)bars, (void)decimals, (void)count;
  }

  // How many values line i holds (0 when it has none).
  virtual int GetLineLength(int i) const {
    (void)i;
    return 0;
  }

 protected:
  int m_nType = 0;
  int m_bScaled = 0;
  int m_nScaleMin = 0;
  int m_nScaleMax = 0;
};

class QZ_EXPORT CVolume : public CTAObj {
 public:
  CVolume();
  void SetParams(const std::int32_t* params) override;
  void SetColors(const std::uint32_t* colours) override;
  void CalcScale(const Stru_BarRec* bars, int first, int n) override;
  void Compute(const Stru_BarRec* bars, int decimals, int count) override;

  static constexpr int kLineCount = 3;
  CMALine& Line(int i) { return *m_lines[i]; }
  const CMALine& Line(int i) const { return *m_lines[i]; }

  std::uint32_t m_upColour = 0;
  std::uint32_t m_downColour = 0;
  std::uint32_t m_equalColour = 0;

 private:
  std::unique_ptr<CMALine> m_lines[kLineCount];
};

// Lines with values and the two levels 300 and 700 on a 0..1000 scale.
class QZ_EXPORT CLevelTAObj : public CTAObj {
 public:
  CLevelTAObj();
  int GetDecimals(int i) const override;
  int GetLineCount() const override { return 2; }
  int GetLevelCount() const override { return 2; }
  int GetLevel(int i) const override;
  std::uint32_t GetLineColor(int i, int bar) const override;

 protected:
  std::uint32_t m_lineColours[2] = {};
  int m_levels[2] = {300, 700};
};

class QZ_EXPORT CRSI : public CLevelTAObj {
 public:
  void SetParams(const std::int32_t* params) override;
  void SetColors(const std::uint32_t* colours) override;
  const std::int32_t* GetLine(int i) const override;
  int GetLineLength(int i) const override;
  std::string GetTitle() const override;
  std::string GetValueText(int i, int bar) const override;
  void Compute(const Stru_BarRec* bars, int decimals, int count) override;

  void SetPeriods(int period1, int period2) {
    m_periods[0] = period1;
    m_periods[1] = period2;
  }

 private:
  CTAValueBuffer m_rsi[2];
  int m_periods[2] = {};
};

class QZ_EXPORT CKD : public CLevelTAObj {
 public:
  void SetParams(const std::int32_t* params) override;
  void SetColors(const std::uint32_t* colours) override;
  const std::int32_t* GetLine(int i) const override;
  int GetLineLength(int i) const override;
  std::string GetTitle() const override;
  std::string GetValueText(int i, int bar) const override;
  void Compute(const Stru_BarRec* bars, int decimals, int count) override;

  void SetPeriod(int period) { m_period = period; }
  const CTAValueBuffer& GetRSV() const { return m_rsv; }

 private:
  int m_period = 0;
  CTAValueBuffer m_k;
  CTAValueBuffer m_d;
  CTAValueBuffer m_rsv;
};

class QZ_EXPORT CMACD : public CTAObj {
 public:
  void SetParams(const std::int32_t* params) override;
  void SetColors(const std::uint32_t* colours) override;
  void CalcScale(const Stru_BarRec* bars, int first, int n) override;
  int GetDecimals(int i) const override;
  int GetLineCount() const override { return 3; }
  std::uint32_t GetLineColor(int i, int bar) const override;
  std::string GetTitle() const override;
  std::string GetValueText(int i, int bar) const override;
  void Compute(const Stru_BarRec* bars, int decimals, int count) override;

  // Any period of 0 switches MACD off.
  void SetPeriods(int ema1, int ema2, int signal);
  bool IsOn() const { return m_ema1 > 0; }
  const CTAValueBuffer& GetDif() const { return m_dif; }
  const CTAValueBuffer& GetSignal() const { return m_signal; }
  // DIF - signal at a bar; 0 without values there.
  std::int32_t GetHistogram(int bar) const;
  int GetHistMin() const { return m_histMin; }
  int GetHistMax() const { return m_histMax; }

  std::uint32_t m_colours[4] = {};

 private:
  int m_ema1 = 0;
  int m_ema2 = 0;
  int m_signalPeriod = 0;
  CTAValueBuffer m_dif;
  CTAValueBuffer m_signal;
  int m_valueDecimals = 0;
  int m_histMin = 0;
  int m_histMax = 0;
};

// The indicator of number 1 to 4 with its type set; null for another number
// or when it cannot be made.
QZ_EXPORT std::unique_ptr<CTAObj> CreateTAObject(int type);

}  // namespace qel
