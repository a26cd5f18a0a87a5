#pragma once

// The tick chart pane (pane kind 3): today's price line of one quote from the
// tick store, one point per trade or per minute, with a volume sub-chart
// that can be hidden, a price axis on the exchange's price steps, a time
// axis, a title line with the selected record's values and a cross-hair.
// It holds the day's records and shows at most 330 of them in a window that
// follows the newest until the user scrolls back. A live trade draws only
// the new line segments and volume bars into the window's back buffer and
// shows that strip at once; the cross-hair lies over the chart apart from
// it, so drawing under it never leaves a mark.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "bedrin/font_manager.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "qelboarddraw/text_runs.h"
#include "qelboardchart/chart_geometry.h"
#include "qelboardchart/price_scale.h"
#include "qelboardcore/bar_set.h"
#include "qelboardcore/quote_hold.h"
#include "qelboarddraw/time_axis.h"
#include "qelboardintraday/pv_ta_obj.h"
#include "qelboardintraday/pv_window.h"
#include "qelboardpanes/pane_frame.h"
#include "tessary/notify.h"

namespace qel {

// Command ids of the tick chart.
enum PriceVolumeCommand : platform::UINT {
  kCmdPriceVolumeGrid = 10024,
  kCmdPriceVolumeInspector = 10025,
  kCmdPriceVolumeTickMode1 = 11313,
  kCmdPriceVolumeTickMode2 = 11314,
  kCmdShowVolume = 11400,
};
// The pane's context menu.
inline constexpr platform::UINT kPriceVolumeMenuResource = 8;
QZ_EXPORT void RegisterPriceVolumeMenu();

// Tick modes.
inline constexpr int PVolTick = 0;
inline constexpr int PVolMinute = 1;

class CPriceVolumeCrossHair;

class QZ_EXPORT CPriceVolumePane : public CModePaneWnd, public CPriceVolumeChartHost {
 public:
  static constexpr const char* kClassName = "CPriceVolumePane";
  // Colour slots of the page, "Tick Chart" group.
  enum Slot : int {
    kBackgroundSlot = 120,
    kTextSlot = 121,
    kBorderSlot = 122,
    kXAxisSlot = 123,
    kYAxisSlot = 124,
    kGridSlot = 125,
    kInspectorSlot = 126,
    kUpSlot = 127,
    kDownSlot = 128,
    kEqualSlot = 129,
  };

  explicit CPriceVolumePane(const platform::CreateParams& params);
  ~CPriceVolumePane() override;

  // The pane framework.
  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnFirstLayout() override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void RealizePalette(platform::CDC* dc) override;
  void ReleasePalette(platform::CDC* dc) override;
  // The whole chart at the client size (how the board prints the pane).
  void Draw(platform::CDC* dc) override;
  platform::COLORREF GetBackgroundColour() const override { return Colour(kBackgroundSlot); }

  // What the indicators read.
  platform::RECT GetSubChartRect(int index) const override { return index == 0 ? m_layout.sub[0] : platform::RECT{}; }
  int GetPlotLeft() const override { return m_layout.plot.left; }
  int GetPlotRight() const override { return m_layout.plot.right; }
  int GetSlotWidth() const override { return m_slots.slotWidth; }
  int GetBarsPerScreen() const override { return m_slots.perScreen; }
  const CBarSet& GetBarSet() const override { return m_slotSet; }
  platform::HFONT GetAxisFont() const override { return m_axisFont.font; }
  bool IsGridOn() const override { return m_grid; }
  // The chart slots (40 background, 42 border, 44 y-axis, 45 grid) are the
  // tick chart's (120 on); others as the page has them.
  platform::COLORREF GetColor(int slot) const override;
  const Stru_TickRec* GetWindowRecords() const override { return m_window.Records(); }
  int GetWindowCount() const override { return m_window.Count(); }
  int GetAddedCount() const override { return m_added; }
  bool IsPartialPaint() const override { return m_partial; }

  // The steps of the chart.
  void LoadSymbolInfo();
  void ApplyPageSettings(bool rebuild);
  void RebuildIndicators();
  void Load();
  bool Layout(const platform::RECT& client);
  void ComputeSlots();
  // Paints the chart in `client`, or only what the last update added.
  void Paint(platform::CDC* dc, const platform::RECT& client, bool partial);
  void DrawInfoLine(platform::CDC* dc, int slot);
  std::string InfoLineText(int slot) const;
  std::string InfoLinePrefix() const;
  std::string InfoLineValues(int slot) const;
  void OnQuoteInstant(platform::WPARAM code, const tagQZIQuoteNotify* notice);
  void ScrollBy(int delta);
  int HitTest(int x, int y) const;
  void Track(int x, int y);
  void SetTickMode(int mode);

  // State, for the board and the tests.
  const CPriceVolumeWindow& Window() const { return m_window; }
  const ChartLayout& GetLayout() const { return m_layout; }
  const BarSlots& GetSlots() const { return m_slots; }
  const PriceScale& GetPriceScale() const { return m_priceScale; }
  const CTimeAxisPlanner& GetTimePlanner() const { return m_planner; }
  const CPriceVolumeTAObj* GetIndicator() const { return m_indicatorCount > 0 ? m_volume.get() : nullptr; }
  int GetIndicatorCount() const { return m_indicatorCount; }
  int GetSelectedSlot() const { return m_selected; }
  platform::POINT GetCrossHair() const { return {m_crossX, m_crossY}; }
  int GetTickMode() const { return m_mode; }
  bool IsShowVolume() const { return m_showVolume; }
  bool IsReloadPending() const { return m_reload; }
  int GetPriceBase() const { return m_priceBase; }
  const std::string& GetSymbolName() const { return m_name; }
  const std::string& GetSubscribedCode() const { return m_hold.Code(); }
  // How often the whole chart was painted, and drawn in part.
  int GetFullPaints() const { return m_fullPaints; }
  int GetPartialPaints() const { return m_partialPaints; }
  // The x of window slot i.
  int SlotX(int i) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void RegisterCommands();
  CQZGdiManager* Gdi() const;
  platform::COLORREF Colour(int slot) const;
  void ApplyColours();
  void InvalidateCaches();
  void ReadAll();
  void UpdateScrollBar();
  void RepaintNow();
  void PaintUpdate(bool minuteReplaced);
  void ComputePriceRange();
  bool HasPoint(int i) const;
  int PriceY(int i) const;
  void DrawSegment(platform::CDC* dc, int i);
  void DrawPriceLine(platform::CDC* dc, bool partial);
  ChartAxisStyle AxisStyle(int textSlot) const;
  bool CanTrack() const;
  void TrackCursor();
  void RemoveCrossHair();
  void ShowCrossHair();
  Stru_TickRec ToRecord(const Stru_TickRec& stored) const;
  const tagQZIQuoteSymbol* LastQuote() const;

  // Symbol.
  CQuoteHold m_hold;
  std::string m_code;  // the pane's symbol when it was last looked up
  std::string m_name;
  int m_decimals = 3;
  int m_priceBase = 10;
  int m_exchangeClass = 0;
  int m_mode = PVolTick;
  // Records and updates.
  CPriceVolumeWindow m_window;
  bool m_reload = false;
  bool m_partial = false;
  int m_added = 0;
  bool m_lastMinuteUpdated = false;
  bool m_newMinute = false;
  int m_minuteCount = 0;
  // Slots and geometry.
  CBarSet m_slotSet;
  ChartLayout m_layout;
  bool m_layoutValid = false;
  BarSlots m_slots;
  // Inspector.
  int m_crossX = -1;
  int m_crossY = -1;
  int m_selected = kPriceVolumeSlots - 1;
  CPriceVolumeCrossHair* m_crossHair = nullptr;
  // Caches.
  PriceScale m_priceScale;
  bool m_timeAxisValid = false;
  CTimeAxisPlanner m_planner;
  // The volume sub-chart and its scale maximum as last drawn.
  std::unique_ptr<CPriceVolumeTAObj> m_volume;
  int m_indicatorCount = 0;
  int m_volumeScaleMax = 0;
  // Fonts.
  QZFontRef m_titleFont{};
  QZFontRef m_axisFont{};
  QZFontRef m_boldAxisFont{};
  // Switches.
  bool m_grid = true;
  bool m_inspector = true;
  bool m_showVolume = true;
  bool m_printing = false;
  // What a partial paint drew, to be shown at once.
  std::vector<platform::RECT> m_drawn;
  // The title's name and mode as last drawn on screen, and their width (-1 before).
  std::string m_titlePrefix;
  int m_titlePrefixWidth = -1;
  CTextRunLine m_infoValues;  // the values after the prefix, as drawn
  int m_fullPaints = 0;
  int m_partialPaints = 0;
};

}  // namespace qel

// Registers "CPriceVolumePane" as the frames' class of pane kind 3 (and its
// menu); again does nothing.
QZ_EXPORT void RegisterPriceVolumePane();
