#pragma once

// The price-volume histogram pane (pane kind 5): for one quote, the day's
// volume at each traded price as a horizontal bar split into the volume at
// or below the bid, between, and at or above the ask, on a price axis and a
// volume axis, under a title with the last trade. New ticks are drawn bar
// by bar as the store reports them, or the whole is built again when the
// axes no longer hold them.

#include <array>
#include <string>

#include "platform/export.h"
#include "qelboardcore/quote_hold.h"
#include "qelboarddraw/scales.h"
#include "qelboarddraw/text_runs.h"
#include "qelboardhistogram/pvh_axes.h"
#include "qelboardhistogram/pvh_levels.h"
#include "qelboardpanes/pane_frame.h"
#include "tessary/notify.h"
#include "tessary/symbol_records.h"

// Registers "CPVHPane" as the frames' class of pane kind 5; again does nothing.
QZ_EXPORT void RegisterHistogramPane();

class QZ_EXPORT CPVHPane : public CModePaneWnd {
 public:
  static constexpr const char* kClassName = "CPVHPane";
  // Colour slots of the page, from the background on.
  enum Slot : int {
    kBackgroundSlot = 160,
    kTitleSlot = 161,
    kFrameSlot = 162,
    kVolumeLabelSlot = 163,
    kPriceLabelSlot = 164,
    kGridSlot = 165,
    kNeutralSlot = 166,
    kBidSlot = 167,
    kAskSlot = 168,
  };

  explicit CPVHPane(const platform::CreateParams& params);
  ~CPVHPane() override;

  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void OnDataService(BOOL running) override;
  void RealizePalette(platform::CDC* dc) override;
  void ReleasePalette(platform::CDC* dc) override;
  void Draw(platform::CDC* dc) override;
  platform::COLORREF GetBackgroundColour() const override { return m_colours[0]; }

  const CPVHLevels& Levels() const { return m_levels; }
  bool IsBuilt() const { return m_bBuilt; }
  int GetProcessedTicks() const { return m_nProcessed; }
  std::int32_t GetVolumeMaximum() const { return m_volumeMaximum; }
  const PVHPriceAxis& GetPriceAxis() const { return m_priceAxis; }
  const CLinearScale& GetPriceScale() const { return m_priceScale; }
  const platform::RECT& GetChartRect() const { return m_chart; }
  const tagQZIQuoteSymbol* GetQuote() const { return m_pQuote; }
  // The title as drawn last.
  const std::string& GetTitle() const { return m_titleText; }
  // The bar row of a level.
  platform::RECT BarRect(const PVHFileRec& level) const;
  int VolumeX(std::int32_t volume) const;

 protected:
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  struct FontMetrics {
    platform::HFONT font = nullptr;
    int height = 0;
    int charWidth = 0;
  };
  void SetupFontsAndColours();
  void TakeUpSymbol();
  // The pane data's quote looked up in the store; false when it has none.
  bool LookUpQuote();
  FontMetrics Font(bool title) const;
  CQZGdiManager* Gdi() const;
  platform::COLORREF Colour(int slot) const { return m_colours[static_cast<std::size_t>(slot - kBackgroundSlot)]; }
  void ReadColours();
  void Layout();
  bool Build();
  void SetAxes();
  void RebuildNow();
  std::string TitlePrefix() const;
  std::string TitleValues() const;
  platform::RECT DrawTitle(platform::CDC* dc, bool again);
  void DrawPriceAxis(platform::CDC* dc);
  void DrawVolumeAxis(platform::CDC* dc);
  void DrawBar(platform::CDC* dc, const PVHFileRec& level);
  void OnQuote(platform::WPARAM code, const tagQZIQuoteNotify* notice);
  bool DrawNewTick(const Stru_TickRec& tick);

  const tagQZIQuoteSymbol* m_pQuote = nullptr;
  qel::CQuoteHold m_hold;
  std::string m_name;  // the store's bytes, trailing blanks gone
  int m_nDecimals = 0;
  int m_nPriceBase = 10;
  int m_nExchangeClass = 0;
  QZFontParam m_titleFont{};
  QZFontParam m_axisFont{};
  platform::RECT m_title{};
  platform::RECT m_chart{};
  PVHPriceAxis m_priceAxis;
  CLinearScale m_priceScale;
  std::int32_t m_lowestPrice = 0;
  std::int32_t m_highestPrice = 0;
  std::int32_t m_volumeMaximum = 10;
  PVHFileRec m_current{};
  bool m_hasCurrent = false;
  int m_nProcessed = 0;
  std::int32_t m_lastPrice = 0;
  bool m_bBuilt = false;
  bool m_bTooSmall = false;
  bool m_printing = false;
  std::string m_titleText;
  std::string m_titlePrefix;  // as drawn last, its values from m_titleValuesX
  int m_titleValuesX = -1;
  CTextRunLine m_titleValues;
  CPVHLevels m_levels;
  std::array<platform::COLORREF, 9> m_colours{};
};
