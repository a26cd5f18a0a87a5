#pragma once

// The history chart pane: daily, weekly or monthly candles of one quote from
// the history cache, three price averages, up to two indicator sub-charts, a
// price and a date axis, a title with the selected bar's values and a
// cross-hair inspector that follows the mouse.
//
// On screen the chart is painted once into a picture of the pane; the title's
// values, the legends and the cross-hair are drawn over that picture at each
// paint, and a mouse move draws again only where a line moves and the values
// change (outside painting, into the window's back buffer), so following the
// mouse repaints no chart. `Draw` paints the whole
// chart (values included, no cross-hair) on any device context at the
// client size, which is how the board prints the pane.

#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrin/font_manager.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "qelboardchart/chart_draw.h"
#include "qelboardchart/chart_geometry.h"
#include "qelboardchart/price_scale.h"
#include "qelboardcore/bar_set.h"
#include "qelboardcore/ta_obj.h"
#include "qelboardcore/ta_series.h"
#include "qelboarddraw/time_axis.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardta/ta_host.h"
#include "qelshellcore/color_set.h"

namespace qel {

// Command ids of the chart.
enum ChartCommand : platform::UINT {
  kCmdAllData = 10023,
  kCmdGrid = 10024,
  kCmdInspector = 10025,
  kCmdDailyChart = 10026,
  kCmdWeeklyChart = 10027,
  kCmdMonthlyChart = 10028,
  kCmdIndicatorFirst = 11200,  // + indicator 0..5
  kCmdIndicatorVolume = 11201,
  kCmdIndicatorRsi = 11202,
  kCmdIndicatorKd = 11203,
  kCmdIndicatorMacd = 11204,
  kCmdIndicatorLast = 11205,
};

// The chart's context menu.
inline constexpr platform::UINT kChartMenuResource = 6;
QZ_EXPORT void RegisterChartMenu();
// Registers "CChartPane" as the history chart's window class (and its
// menu); later calls do nothing.
QZ_EXPORT void RegisterChartPane();

class QZ_EXPORT CChartPane : public CModePaneWnd, public CTAChartHost {
 public:
  static constexpr const char* kClassName = "CChartPane";
  static constexpr int kLineCount = 3;

  explicit CChartPane(const platform::CreateParams& params);
  ~CChartPane() override;

  // The pane framework.
  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnFirstLayout() override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  // The whole chart at the client size, values included; a printer gets the
  // page's print colours for the time it draws (the base's palette calls
  // stay as they are).
  void Draw(platform::CDC* dc) override;
  // The whole chart in `client` (the layout follows it).
  void DrawAt(platform::CDC* dc, const platform::RECT& client);

  // What the indicators read.
  platform::RECT GetSubChartRect(int index) const override;
  int GetPlotLeft() const override { return m_layout.plot.left; }
  int GetPlotRight() const override { return m_layout.plot.right; }
  int GetSlotWidth() const override { return m_slots.slotWidth; }
  int GetBarsPerScreen() const override { return m_slots.perScreen; }
  const CBarSet& GetBarSet() const override { return m_bars; }
  platform::HFONT GetAxisFont() const override { return m_axisFont.font; }
  bool IsGridOn() const override { return m_grid; }
  platform::COLORREF GetColor(int slot) const override;

  // The steps of the chart.
  bool Layout(const platform::RECT& client);
  void ComputeBarSlots();
  void LoadSymbolInfo();
  void ApplyPageSettings(bool rebuild);
  void RebuildIndicators();
  void Load(bool request);
  void DrawBarInfo(platform::CDC* dc, int bar);
  int InfoTextWidth(platform::CDC* dc, const std::string& text, platform::HFONT font);
  // The texts of the bar's line in order with their colours: the date, the
  // prices and volume, each price average's value.
  std::vector<std::pair<std::string, platform::COLORREF>> BarInfoTexts(int bar) const;
  void ScrollBy(int delta);
  int HitTest(int x, int y) const;
  void Track(int x, int y);
  // The cross-hair goes (nothing when none shows).
  void RemoveCrossHair();
  // What a context-menu click at the client point chose: the sub-chart under it.
  void OnContextClick(int x, int y);

  // State, for the board and the tests.
  const ChartLayout& GetLayout() const { return m_layout; }
  const BarSlots& GetSlots() const { return m_slots; }
  const PriceScale& GetPriceScale() const { return m_priceScale; }
  const CTimeAxisPlanner& GetDatePlanner() const { return m_datePlanner; }
  int GetSelectedBar() const { return m_selected; }
  platform::POINT GetCrossHair() const { return {m_crossX, m_crossY}; }
  int GetIndicatorCount() const { return m_indicatorCount; }
  const CTAObj* GetIndicator(int i) const { return i >= 0 && i < m_indicatorCount ? m_indicators[i].get() : nullptr; }
  const CMALine& GetPriceLine(int i) const { return m_lines[i]; }
  int GetPeriod() const { return m_period; }
  int GetDecimals() const { return m_decimals; }
  int GetPriceBase() const { return m_priceBase; }
  int GetExchangeClass() const { return m_exchangeClass; }
  const std::string& GetSymbolName() const { return m_name; }
  bool HasNoData() const { return m_noData; }
  // The string the pane shows while it has no bars.
  std::uint32_t GetNoBarsMessage() const;
  // The message painted last while there were no bars; 0 once bars are painted.
  std::uint32_t GetShownMessage() const { return m_shownMessage; }
  // The held history request's code, empty for none.
  const std::string& GetRequestCode() const { return m_requestCode; }
  int GetRequestPeriod() const { return m_requestPeriod; }
  int GetMenuSubChart() const { return m_menuSubChart; }
  // How often the chart itself was painted (not the values over it).
  int GetChartPaints() const { return m_chartPaints; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void RegisterCommands();
  // The line and indicator colours from the page's colour set.
  void ApplyColours();
  void SetPeriod(int period);
  void ChooseIndicator(int type);
  CPageData* Page() const;
  CQZGdiManager* Gdi() const;
  bool HasBars() const { return m_bars.GetCount() > 0; }
  void InvalidateCaches();
  // The chart picture must be painted again.
  void Redraw();
  void UpdateScrollBar();
  void ReleaseRequest();
  // The chart without the values over it (`values` adds them, for printing).
  void DrawChart(platform::CDC* dc, const platform::RECT& client, bool values);
  void DrawMessage(platform::CDC* dc, const platform::RECT& client);
  void DrawPriceChart(platform::CDC* dc);
  ChartAxisStyle AxisStyle(int textSlot) const;
  // The values and the cross-hair where they meet the region.
  void DrawValues(platform::CDC* dc, const QRegion& region);
  platform::RECT ValuesRect() const;
  platform::RECT LegendRect(int i) const;
  bool CanTrack() const;
  // The cross-hair's two lines as parts to draw again.
  void AddCrossHairParts(std::vector<platform::RECT>& parts, bool horizontal, bool vertical) const;
  void DrawParts(const std::vector<platform::RECT>& parts);
  void TrackCursor();

  // Data.
  std::string m_requestCode;
  int m_requestPeriod = 0;
  CBarSet m_bars;
  bool m_noData = false;
  std::uint32_t m_shownMessage = 0;
  // Geometry.
  ChartLayout m_layout;
  bool m_layoutValid = false;
  BarSlots m_slots;
  // Symbol.
  int m_decimals = 3;
  int m_priceBase = 10;
  int m_exchangeClass = 0;
  int m_period = 0;
  std::string m_name;
  // Inspector.
  int m_crossX = -1;
  int m_crossY = -1;
  int m_selected = -1;
  // Caches.
  PriceScale m_priceScale;
  bool m_dateAxisValid = false;
  CTimeAxisPlanner m_datePlanner;
  int m_menuSubChart = -1;
  // Fonts.
  QZFontRef m_titleFont{};
  QZFontRef m_axisFont{};
  QZFontRef m_boldAxisFont{};
  // Switches.
  bool m_grid = true;
  bool m_allData = false;
  bool m_inspector = true;
  // Lines and indicators; the TAParam entry (0 or 1) each sub-chart shows.
  CMALine m_lines[kLineCount];
  std::unique_ptr<CTAObj> m_indicators[2];
  int m_indicatorEntry[2] = {0, 1};
  int m_indicatorCount = 0;
  // The chart as last painted, and its paints.
  QImage m_picture;
  bool m_pictureValid = false;
  int m_chartPaints = 0;
};

}  // namespace qel
