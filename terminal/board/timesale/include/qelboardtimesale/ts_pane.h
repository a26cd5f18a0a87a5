#pragma once

// The time-and-sales pane (pane kind 4): the day's trades of one quote,
// newest last, in as many side-by-side columns as the width allows, each
// line the time, the side (B or A) when known, the price and the volume.
// Ticks (tick mode 0) or one-minute records (tick mode 1) are read from the
// store; the window pages with the bar and the keys, and new trades are
// drawn line by line as the store reports them.

#include <string>
#include <vector>

#include "platform/export.h"
#include "qelboardcore/quote_hold.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardtimesale/ts_window.h"
#include "tessary/symbol_records.h"

// Registers "CTSPane" as the frames' class of pane kind 4; again does nothing.
QZ_EXPORT void RegisterTimeSalePane();

inline constexpr platform::UINT kCmdTickMode1 = 11313;
inline constexpr platform::UINT kCmdTickMode2 = 11314;

class QZ_EXPORT CTSPane : public CModePaneWnd {
 public:
  static constexpr const char* kClassName = "CTSPane";
  // Colour slots of the page.
  static constexpr int kBackgroundSlot = 140;
  static constexpr int kTextSlot = 141;

  explicit CTSPane(const platform::CreateParams& params);
  ~CTSPane() override;

  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void OnDataService(BOOL running) override;
  void RealizePalette(platform::CDC* dc) override;
  void ReleasePalette(platform::CDC* dc) override;
  void Draw(platform::CDC* dc) override;
  platform::COLORREF GetBackgroundColour() const override { return m_backColour; }

  BOOL PrepareData();
  platform::LRESULT TSModeRealtimeDsp(platform::WPARAM code, platform::LPARAM record);
  void DrawTick(platform::CDC* dc, int row, int column, BOOL flash);
  void DrawHeader(platform::CDC* dc);
  void UpdateScrollBar();
  void ReloadSymbol();
  // The pane data's quote looked up in the store; false when it has none.
  bool LookUpQuote();
  void ApplyPageSettings();

  // The price of a line: `width` characters, blanks for 0, "*" for "." when
  // the price base is not 10, the last `width` characters of a longer text.
  static std::string FormatField(int fieldId, int width, const tagQZIQuoteSymbol& quote, int price);
  // A volume right-aligned in `width` characters, shortened with K, M or B
  // when it does not fit; blanks for 0.
  static std::string FormatVolumeText(int volume, int width);
  // One output per cell of `cellWidth`, a double-byte character over two
  // cells, a NUL as a blank, up to `cells` cells.
  static void DrawFixedText(platform::CDC* dc, int x, int y, std::string_view text, int cells, int cellWidth);

  // The line's rectangle.
  platform::RECT LineRect(int row, int column) const;
  const CTSWindow& Window() const { return m_window; }
  int GetTickMode() const { return m_nTickMode; }
  int GetScrollScale() const { return m_nScrollScale; }
  const tagQZIQuoteSymbol* GetQuote() const { return m_pQuote; }
  const std::string& GetSubscribedCode() const { return m_hold.Code(); }

 protected:
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Metrics {
    platform::HFONT font = nullptr;
    int height = 0;
    int charWidth = 0;
    int wideWidth = 0;
  };
  Metrics BoardMetrics() const;
  platform::COLORREF Colour(int slot) const;
  CQZGdiManager* Gdi() const;
  int LineSpacing() const;
  bool ReadRecords(std::vector<Stru_TickRec>& records, const char* failureText) const;
  void Relayout();
  void Refresh();
  void OnHScroll(unsigned code, int thumb);
  void StepWindow(int mode);
  void SetTickMode(int mode);
  void DrawNewLines(int firstEntry, int lastEntry);

  qel::CQuoteHold m_hold;
  int m_nTopMargin = 0;
  int m_nColumnWidth = 0;
  int m_nColumnGap = 0;
  const tagQZIQuoteSymbol* m_pQuote = nullptr;
  CTSWindow m_window;
  BOOL m_bPrepared = FALSE;
  BOOL m_bDirectionColumn = FALSE;
  BOOL m_bNewRecord = FALSE;
  int m_nPrepareMode = CTSWindow::kPrepareNewest;
  int m_nScrollScale = 1;
  int m_nTickMode = 0;
  std::string m_title;
  platform::COLORREF m_textColour = 0;
  platform::COLORREF m_backColour = 0;
  bool m_printing = false;
};
