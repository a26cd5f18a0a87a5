#pragma once

// What an indicator reads from the chart it is drawn in: the geometry of
// its sub-chart and of the bar slots, the bars, the axis font, the grid
// switch, the chart's colours and its value-line drawing.

#include <cstdint>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/win_types.h"
#include "qelboardcore/bar_set.h"
#include "qelboarddraw/scales.h"

namespace qel {

// Colour slots of the chart itself.
inline constexpr int kColorChartBackground = 40;
inline constexpr int kColorChartText = 41;
inline constexpr int kColorChartBorder = 42;
inline constexpr int kColorChartYAxis = 44;
inline constexpr int kColorChartGrid = 45;

class QZ_EXPORT CTAChartHost {
 public:
  virtual ~CTAChartHost() = default;

  // The sub-chart below the price chart at position 0 or 1.
  virtual platform::RECT GetSubChartRect(int index) const = 0;
  virtual int GetPlotLeft() const = 0;
  virtual int GetPlotRight() const = 0;
  virtual int GetSlotWidth() const = 0;
  virtual int GetBarsPerScreen() const = 0;
  virtual const CBarSet& GetBarSet() const = 0;
  virtual platform::HFONT GetAxisFont() const = 0;
  virtual bool IsGridOn() const = 0;
  virtual platform::COLORREF GetColor(int slot) const = 0;

  // The centre x of visible bar i (0 the first visible).
  int GetBarX(int i) const;

  // A 1-pixel line through the values of the visible bars first to
  // first + n - 1, broken at missing values; the last visible point is set
  // too. Nothing when the values do not reach the last visible bar.
  virtual void DrawValueLine(platform::CDC* dc, const std::int32_t* values, int length, platform::COLORREF colour,
                             const CRangeScale& scale, int first, int n) const;
  // The same on the price chart's scale.
  void DrawValueLine(platform::CDC* dc, const std::int32_t* values, int length, platform::COLORREF colour,
                     const CLinearScale& scale, int first, int n) const;

 private:
  template <typename Scale>
  void DrawValueLineOn(platform::CDC* dc, const std::int32_t* values, int length, platform::COLORREF colour,
                       const Scale& scale, int first, int n) const;
};

}  // namespace qel
