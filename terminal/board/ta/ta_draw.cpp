/*
 * Draws an indicator's sub-chart and its legend line into a device context. DrawTAObj picks the
 * volume, MACD or level drawing by the object's dynamic type; each of these builds a CRangeScale
 * for the sub-chart, marks the axis through AxisLabels and leaves the lines to the host's
 * DrawValueLine. The axis font is selected first, since label spacing and legend text widths are
 * measured with it. The legend is drawn separately: LegendWriter places the title and the values
 * at one bar from left to right until a text no longer fits.
 */
#include "qelboardta/ta_draw.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/string_table.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelshellcore/number_format.h"

using platform::CDC;
using platform::COLORREF;
using platform::RECT;

namespace qel {
namespace {

constexpr unsigned char kGridDots = 170;

// The axis font selected for one drawing, with the sizes the axes use.
class AxisFont {
 public:
  // Selects before measuring, so that the height and digit width belong to the axis font; without
  // a host font, the one already in dc is measured and used. The height is at least 1 because the
  // axis code divides by it.
  AxisFont(CDC* dc, const CTAChartHost& host) : m_dc(dc) {
    if (platform::HFONT font = host.GetAxisFont()) m_old = dc->SelectObject(font);
    platform::TEXTMETRIC metrics;
    dc->GetTextMetrics(&metrics);
    m_height = std::max(metrics.tmHeight, 1);
    m_digit = dc->GetTextAdvance("0");
  }
  ~AxisFont() {
    if (m_old) m_dc->SelectObject(m_old);
  }
  int Height() const { return m_height; }
  int Digit() const { return m_digit; }

 private:
  CDC* m_dc;
  platform::HFONT m_old = nullptr;
  int m_height = 1;
  int m_digit = 0;
};

bool Drawable(const RECT& rect) { return rect.right - rect.left >= 2 && rect.bottom - rect.top >= 3; }

// The bar width of a volume or histogram bar and its left edge at x.
int BarWidth(const CTAChartHost& host) { return host.GetSlotWidth() - host.GetSlotWidth() / 4; }
// Widths 7 and 8 both start at x - 3: an odd width is centred on x, an even one has its extra
// column on the right.
int BarLeft(int x, int width) { return x - (width % 2 ? width : width - 1) / 2; }

void FillBar(CDC* dc, int x, int width, int y1, int y2, COLORREF colour) {
  if (width < 1) return;
  // FillBox is given the distances to the last column and row, one less than the pixel counts. y1
  // and y2 may come in either order, as a MACD bar can lie above or below its zero row.
  FillBox(dc, BarLeft(x, width), std::min(y1, y2), width - 1, std::abs(y2 - y1), colour);
}

// Labels up a value axis at the sub-chart's right: one is written when it
// lies more than a font height above the last one written and its top stays
// below the sub-chart top plus half a font height; otherwise a short tick.
class AxisLabels {
 public:
  AxisLabels(CDC* dc, const CTAChartHost& host, const RECT& rect, const AxisFont& font, int tickColour)
      : m_dc(dc), m_host(host), m_rect(rect), m_font(font), m_tick(host.GetColor(tickColour)) {}

  // With a font height of 12, a sub-chart top of 20 and the last label at row 119, rows 32 to 106
  // qualify. m_last starts at INT32_MAX, so the first label is held back by the top edge alone.
  bool Fits(int y) const {
    int h = m_font.Height();
    return y < m_last - h && y - h / 2 >= m_rect.top + h / 2;
  }
  void Label(int y, const std::string& text) {
    if (m_host.IsGridOn())
      DrawDottedLine(m_dc, m_rect.left, y, m_rect.right, y, kGridDots, m_host.GetColor(kColorChartGrid),
                     m_host.GetColor(kColorChartBackground));
    DrawLine(m_dc, m_rect.right + 2, y, m_rect.right + 6, y, m_tick);
    DrawTextAt(m_dc, m_rect.right + m_font.Digit() / 2 + 5, y - m_font.Height() / 2, text,
               m_host.GetColor(kColorChartYAxis), m_host.GetColor(kColorChartBackground));
    m_last = y;
  }
  void Tick(int y) { DrawLine(m_dc, m_rect.right + 2, y, m_rect.right + 4, y, m_tick); }
  void Place(int y, const std::optional<std::string>& text) {
    if (text && Fits(y)) Label(y, *text);
    else Tick(y);
  }

 private:
  CDC* m_dc;
  const CTAChartHost& m_host;
  RECT m_rect;
  const AxisFont& m_font;
  COLORREF m_tick;
  int m_last = INT32_MAX;
};

// The volume text of a value in the set's divisor, when it fits 32 bits.
std::optional<std::string> VolumeText(const CTAChartHost& host, std::int32_t value, int width) {
  // Multiplied in 64 bits, so 500,000,000 with a divisor of 10 gives 5,000,000,000 and is refused
  // instead of wrapping. On nullopt the axis places a tick, while the legend leaves the average
  // out.
  std::int64_t volume = std::int64_t{host.GetBarSet().GetVolumeDivisor()} * value;
  if (value == BAR_NO_VALUE || volume > INT32_MAX || volume < INT32_MIN) return std::nullopt;
  char text[kVolumeTextSize + 8];
  FormatVolume(static_cast<int>(volume), width, text);
  return std::string(text);
}

void DrawVolumeAxisIn(const CTAChartHost& host, CDC* dc, const RECT& rect, int scaleMax, const AxisFont& font) {
  const CRangeScale scale = SubChartScale(rect, 0, scaleMax);
  int height = rect.bottom - rect.top;
  // A height of 100 with a font height of 16 gives 6, limited to 4 rows. A sub-chart lower than
  // the font still gets 1 row and then leaves at the next check without an axis.
  int rows = std::clamp(height / font.Height(), 1, 4);
  if (height / rows < font.Height()) return;
  int step = NiceStep(scaleMax, rows);
  AxisLabels labels(dc, host, rect, font, kColorChartBorder);
  // Label rather than Place: zero is written even where Fits would refuse it, and it sets the row
  // from which the labels above are spaced.
  labels.Label(scale.ValueToY(0), "0");
  // With scaleMax 3500 and a step of 1000 this places 1000, 2000 and 3000; the rest above the last
  // whole step stays unmarked.
  for (std::int64_t k = 1; k <= scaleMax / step; ++k) {
    auto value = static_cast<std::int32_t>(k * step);
    labels.Place(scale.ValueToY(value), VolumeText(host, value, 5));
  }
}

void DrawVolume(const CVolume& volume, const CTAChartHost& host, CDC* dc, const RECT& rect, int first, int n,
                const AxisFont& font) {
  CRangeScale scale = SubChartScale(rect, volume.GetScaleMin(), volume.GetScaleMax());
  DrawVolumeAxisIn(host, dc, rect, volume.GetScaleMax(), font);
  const CBarSet& set = host.GetBarSet();
  // A range outside the set would read past its bars, so the drawing ends here with just the axis.
  if (first < 0 || first + n > set.GetCount()) return;
  const Stru_BarRec* bars = set.GetBars();
  // The first visible bar is compared with the one left of the screen. Bar 0 has none and is
  // compared with 0, so a positive close counts as up.
  std::int32_t previous = first > 0 ? bars[first - 1].close : 0;
  for (int i = 0; i < n; ++i) {
    const Stru_BarRec& bar = bars[first + i];
    if (bar.volume > 0) {
      COLORREF colour = bar.close > previous   ? volume.m_upColour
                        : bar.close < previous ? volume.m_downColour
                                               : volume.m_equalColour;
      FillVolumeBar(host, dc, host.GetBarX(i), scale.ValueToY(bar.volume), rect, colour);
    }
    // Also runs for bars without volume, so that the next bar is compared with its direct
    // predecessor.
    previous = bar.close;
  }
  for (int k = 0; k < CVolume::kLineCount; ++k) {
    const CMALine& line = volume.Line(k);
    if (line.m_period > 0)
      host.DrawValueLine(dc, line.m_values.GetValues(), line.m_values.GetCount(), line.m_colour, scale, first, n);
  }
}

void DrawMACD(const CMACD& macd, const CTAChartHost& host, CDC* dc, const RECT& rect, int first, int n,
              const AxisFont& font) {
  CRangeScale scale = SubChartScale(rect, macd.GetScaleMin(), macd.GetScaleMax());
  AxisLabels zero(dc, host, rect, font, kColorChartText);
  zero.Place(scale.ValueToY(0), std::string("0.0"));
  if (!macd.IsOn()) return;
  const CTAValueBuffer& dif = macd.GetDif();
  const CTAValueBuffer& signal = macd.GetSignal();
  host.DrawValueLine(dc, dif.GetValues(), dif.GetCount(), macd.m_colours[0], scale, first, n);
  host.DrawValueLine(dc, signal.GetValues(), signal.GetCount(), macd.m_colours[1], scale, first, n);
  // DrawValueLine checks the length of its own series, but the histogram is read here bar by bar
  // and needs both series to reach the last visible bar.
  if (first < 0 || dif.GetCount() < first + n || signal.GetCount() < first + n) return;
  // The histogram has its own range, so its bars start from the row of 0 in this scale, which can
  // differ from the zero row of the lines.
  CRangeScale hist = SubChartScale(rect, macd.GetHistMin(), macd.GetHistMax());
  int width = BarWidth(host);
  int y0 = hist.ValueToY(0);
  for (int i = 0; i < n; ++i) {
    std::int32_t h = macd.GetHistogram(first + i);
    if (h == 0) continue;
    FillBar(dc, host.GetBarX(i), width, y0, hist.ValueToY(h), h > 0 ? macd.m_colours[2] : macd.m_colours[3]);
  }
}

void DrawLevels(const CTAObj& object, const CTAChartHost& host, CDC* dc, const RECT& rect, int first, int n,
                const AxisFont& font) {
  CRangeScale scale = SubChartScale(rect, object.GetScaleMin(), object.GetScaleMax());
  AxisLabels labels(dc, host, rect, font, kColorChartBorder);
  // Fits looks upwards from the last label, so levels must come in rising order to be labelled; a
  // lower or crowded one gets a tick.
  for (int i = 0; i < object.GetLevelCount(); ++i)
    labels.Place(scale.ValueToY(object.GetLevel(i)), FormatTAValue(object.GetLevel(i), object.GetDecimals(i)));
  for (int i = 0; i < object.GetLineCount(); ++i) {
    if (const std::int32_t* values = object.GetLine(i))
      host.DrawValueLine(dc, values, object.GetLineLength(i), object.GetLineColor(i, -1), scale, first, n);
  }
}

// Texts one after another from the legend's left, while each fits whole.
class LegendWriter {
 public:
  LegendWriter(CDC* dc, const CTAChartHost& host, const RECT& rect)
      : m_dc(dc), m_host(host), m_x(rect.left + 2), m_y(rect.top + 2), m_end(rect.right - 2) {}

  // A text that does not fit closes the writer for good, so a shorter one later cannot take the
  // place of a value left out. The trailing space separates the texts and counts towards the
  // width.
  bool Write(const std::string& text, COLORREF colour) {
    if (m_full) return false;
    std::string spaced = text + " ";
    const int width = m_dc->GetTextAdvance(spaced);
    if (m_x + width >= m_end) {
      m_full = true;
      return false;
    }
    DrawTextAt(m_dc, m_x, m_y, spaced, colour, m_host.GetColor(kColorChartBackground));
    m_x += width;
    return true;
  }

 private:
  CDC* m_dc;
  const CTAChartHost& m_host;
  int m_x, m_y, m_end;
  bool m_full = false;
};

void DrawVolumeLegend(const CVolume& volume, const CTAChartHost& host, CDC* dc, const RECT& rect, int bar) {
  LegendWriter writer(dc, host, rect);
  if (!writer.Write(platform::ProgramModule().LoadString(kStrVolumeTitle), host.GetColor(kColorChartText))) return;
  std::string pattern = platform::ProgramModule().LoadString(kStrMALegend);
  for (int k = 0; k < CVolume::kLineCount; ++k) {
    const CMALine& line = volume.Line(k);
    // An average that is off or does not reach the bar is passed over, whereas a refused Write
    // ends the legend.
    if (line.m_period <= 0 || bar < 0 || bar >= line.m_values.GetCount()) continue;
    std::optional<std::string> value = VolumeText(host, line.m_values.GetValues()[bar], 6);
    if (!value) continue;
    if (!writer.Write(ArgText(pattern, std::to_string(line.m_period), *value), line.m_colour)) return;
  }
}

}  // namespace

void DrawVolumeAxis(const CTAChartHost& host, CDC* dc, const RECT& rect, int scaleMax) {
  if (!dc || !Drawable(rect)) return;
  AxisFont font(dc, host);
  DrawVolumeAxisIn(host, dc, rect, scaleMax, font);
}

void FillVolumeBar(const CTAChartHost& host, CDC* dc, int x, int y, const RECT& rect, COLORREF colour) {
  FillBar(dc, x, BarWidth(host), y, rect.bottom - 1, colour);
}

// rect.bottom lies just outside the sub-chart: with top 20 and bottom 120 the scale runs over rows
// 20 to 119.
CRangeScale SubChartScale(const RECT& rect, int min, int max) { return CRangeScale(rect.top, rect.bottom - 1, min, max); }

void DrawTAObj(const CTAObj& object, const CTAChartHost& host, CDC* dc, int index, int first, int n) {
  RECT rect = host.GetSubChartRect(index);
  if (!dc || !Drawable(rect)) return;
  AxisFont font(dc, host);
  if (auto* volume = dynamic_cast<const CVolume*>(&object)) DrawVolume(*volume, host, dc, rect, first, n, font);
  else if (auto* macd = dynamic_cast<const CMACD*>(&object)) DrawMACD(*macd, host, dc, rect, first, n, font);
  else DrawLevels(object, host, dc, rect, first, n, font);
}

void DrawTALegend(const CTAObj& object, const CTAChartHost& host, CDC* dc, int index, int bar) {
  if (!dc) return;
  RECT rect = host.GetSubChartRect(index);
  AxisFont font(dc, host);
  if (auto* volume = dynamic_cast<const CVolume*>(&object)) return DrawVolumeLegend(*volume, host, dc, rect, bar);
  LegendWriter writer(dc, host, rect);
  if (!writer.Write(object.GetTitle(), host.GetColor(kColorChartText))) return;
  for (int i = 0; i < object.GetLineCount(); ++i) {
    std::string text = object.GetValueText(i, bar);
    if (!text.empty() && !writer.Write(text, object.GetLineColor(i, bar))) return;
  }
}

void DrawTALegend2(const CTAObj& object, const CTAChartHost& host, CDC* dc, int index, int bar1, int bar2) {
  DrawTALegend(object, host, dc, index, bar1);
  DrawTALegend(object, host, dc, index, bar2);
}

}  // namespace qel
