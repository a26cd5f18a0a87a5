#pragma once

// The tick chart's indicator family: the objects keep the history chart's
// indicator interface, so the pane drives them the same way, but they read
// the pane's window of records instead of bars. The only kind is the volume
// sub-chart, one bar per window record coloured by the volume against the
// record before, which can also draw just the bars an update added.

#include <cstdint>
#include <memory>

#include "platform/dc.h"
#include "platform/export.h"
#include "qelboardcore/bar_set.h"
#include "qelboardcore/page_data.h"
#include "qelboardta/ta_host.h"
#include "tessary/quote_record.h"

namespace qel {

// Colour slots of the volume sub-chart ("Tick Chart" group).
inline constexpr int kColorTickUpVolume = 130;
inline constexpr int kColorTickDownVolume = 131;
inline constexpr int kColorTickEqualVolume = 132;

// What the tick chart offers its indicators beyond the chart's geometry.
class QZ_EXPORT CPriceVolumeChartHost : public CTAChartHost {
 public:
  virtual const Stru_TickRec* GetWindowRecords() const = 0;
  virtual int GetWindowCount() const = 0;
  // The records the last update added, the newest ones of the window.
  virtual int GetAddedCount() const = 0;
  // The paint in progress draws only what the last update added.
  virtual bool IsPartialPaint() const = 0;
};

class QZ_EXPORT CPriceVolumeTAObj {
 public:
  virtual ~CPriceVolumeTAObj() = default;

  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }
  virtual void SetParams(const TAParam* params);
  // From the page's 200 colour slots.
  virtual void SetColors(const platform::COLORREF* colours);
  void Invalidate() { m_scaled = false; }
  bool IsScaled() const { return m_scaled; }
  void SetScaled() { m_scaled = true; }
  int GetScaleMin() const { return m_scaleMin; }
  int GetScaleMax() const { return m_scaleMax; }
  virtual void CalcScale(const CPriceVolumeChartHost& pane, const Stru_BarRec* bars, int first, int n);
  virtual void Draw(const CPriceVolumeChartHost& pane, platform::CDC* dc, int index, int first, int n) const;
  // The legend at two records: nothing in this family.
  virtual void DrawLegend2(const CPriceVolumeChartHost& pane, platform::CDC* dc, int index, int bar1, int bar2) const;

 protected:
  int m_type = 0;
  bool m_scaled = false;
  int m_scaleMin = 0;
  int m_scaleMax = 0;
};

class QZ_EXPORT CPriceVolumeVolume : public CPriceVolumeTAObj {
 public:
  void SetColors(const platform::COLORREF* colours) override;
  // 0 to the largest volume of the window * 12 / 10, rounded (1 for none).
  void CalcScale(const CPriceVolumeChartHost& pane, const Stru_BarRec* bars, int first, int n) override;
  // The axis and every bar, or only the bars the update added.
  void Draw(const CPriceVolumeChartHost& pane, platform::CDC* dc, int index, int first, int n) const override;
  // The colour of window record j's bar.
  platform::COLORREF BarColour(const Stru_TickRec* records, int j) const;

  platform::COLORREF m_upColour = 0;
  platform::COLORREF m_downColour = 0;
  platform::COLORREF m_equalColour = 0;
};

// The object of an indicator type (1 volume); null for a type without one.
QZ_EXPORT std::unique_ptr<CPriceVolumeTAObj> CreatePriceVolumeTAObject(int type);

}  // namespace qel
