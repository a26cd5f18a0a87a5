#pragma once

// The market ticker: two rows of live prices (currencies and world indices
// above; the local index, its volume and its futures below) that page
// through their items every 20 seconds while the data service runs. Its
// quotes and the futures page are subscribed through the session host.

#include <QWidget>
#include <array>
#include <string>

#include "platform/export.h"
#include "platform/geometry.h"
#include "platform/widget_window.h"
#include "tessary/notify.h"
#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"

class QPaintEvent;

namespace platform {
class CDC;
}

namespace qelbars {

inline constexpr platform::UINT kTickerTimer = 7;
inline constexpr platform::UINT kTickerPageMs = 20000;
inline constexpr int kRow1Items = 12;
inline constexpr int kRow2Items = 6;
// The server page whose row 2 names the month of the futures contract.
inline constexpr char kMonthPage[] = "0785";

class QZ_EXPORT CTickerBar : public QWidget, public platform::WidgetWindow {
 public:
  explicit CTickerBar(QWidget* parent = nullptr);
  ~CTickerBar() override;

  // A child of `parent` with the id; the paging timer starts.
  BOOL Create(QWidget* parent, platform::UINT id);

  // The screen width decides 4 or 6 items a row; both rows start over.
  void Relayout();
  void CalcItemWidths();
  // Both tables from the string table for the local month.
  void LoadItems();
  // Row 2's futures become the month's (1 to 12) and the next month's.
  void SetFuturesMonth(int month);

  // The text of an item now (row 0 or 1), from the live record given, else
  // the store's.
  std::string FormatItem(int row, int item, const tagQZIQuoteRec* live = nullptr);
  // The cell of visible position `pos` of a row, in client coordinates.
  platform::RECT CellRect(int row, int pos) const;
  int FirstItem(int row) const { return row == 0 ? m_row1First : m_row2First; }
  int VisibleCount(int row) const { return row == 0 ? m_row1Count : m_row2Count; }
  int ItemWidth() const { return m_itemWidth; }
  const std::string& Label(int row, int item) const { return row == 0 ? m_row1Labels[item] : m_row2Labels[item]; }
  const tagQZIQuoteSymbol* Symbol(int row, int item) const {
    return row == 0 ? m_row1Symbols[item] : m_row2Symbols[item];
  }
  BOOL IsActive() const { return m_active; }

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Start(platform::WPARAM active);
  void Stop();
  void Page();
  void OnQuote(const tagQZIQuoteNotify* notify);
  void OnPageRows(const tagQZIPageRowsNotify* notify);
  void Subscribe(const tagQZIQuoteSymbol* symbol);
  void Release(const tagQZIQuoteSymbol* symbol);
  void ReleaseAll();
  // The symbol whose record an item reads (row 2's volumes read another's).
  const tagQZIQuoteSymbol* RecordSymbol(int row, int item) const;
  // The visible position of an item, or -1.
  int PositionOf(int row, int item) const;
  void DrawNow(const QRegion& cells, const tagQZIQuoteNotify* notify);
  void DrawCells(platform::CDC* dc, const QRegion& cells, const tagQZIQuoteSymbol* symbol, const tagQZIQuoteRec* live);

  BOOL m_active = FALSE;
  BOOL m_monthPageDone = FALSE;
  int m_row1First = 0;
  int m_row1Count = 6;
  int m_row2First = 0;
  int m_row2Count = 6;
  std::array<std::string, kRow1Items> m_row1Labels;
  std::array<std::string, kRow2Items> m_row2Labels;
  std::array<const tagQZIQuoteSymbol*, kRow1Items> m_row1Symbols{};
  std::array<const tagQZIQuoteSymbol*, kRow2Items> m_row2Symbols{};
  // Row 2's futures labels that stand for their contract codes.
  bool m_thisMonthCoded = false;
  bool m_nextMonthCoded = false;
  int m_screenWidth = 0;
  int m_screenCount = 6;  // the cells a row shows on this screen
  int m_itemWidth = 0;
  int m_barHeight = 0;
  tagQZIQuoteRec m_indexSnapshot{};
  // The futures page while subscribed.
  char m_page[4] = {};
  bool m_pageHeld = false;
  // A notification's record for the cells drawn from it.
  const tagQZIQuoteSymbol* m_liveSymbol = nullptr;
  const tagQZIQuoteRec* m_live = nullptr;
};

// The local month (1 to 12) of the platform's clock.
QZ_EXPORT int LocalMonth();

}  // namespace qelbars
