/*
 * Draws two rows of quote items, pages through them on a timer and repaints single cells as quotes
 * arrive. Everything enters through DefWindowProc: the data service's message starts or stops the
 * subscriptions, the timer turns the page, and instant notices bring quotes or rows of the month
 * page. A first index and a count per row choose the visible items, and painting makes their text
 * from a locked record or from the notice's own. Symbols are held between Start and Stop and must
 * be released before their pointers are replaced.
 */
#include "qelbars/ticker_bar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/screen.h"
#include "platform/window_dc.h"
#include "qelboardcore/pane_symbols.h"
#include "qelshellcore/session_host.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "ticker_items.h"

namespace qelbars {

using namespace platform;

int LocalMonth() { return ToSystemTimeLocal(Now()).wMonth; }

CTickerBar::CTickerBar(QWidget* parent) : QWidget(parent), WidgetWindow(this) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

CTickerBar::~CTickerBar() {
  // The timer is ended while the window handle it was set on can still be asked for.
  KillTimer(GetSafeHwnd(), kTickerTimer);
  // A ticker that goes while the service runs gives back what it holds.
  if (m_active) Stop();
}

// Returns FALSE without a parent or when the timer cannot be set. The bar starts with no size, so
// this first layout uses the sample's width until a resize gives a real one.
BOOL CTickerBar::Create(QWidget* parent, UINT id) {
  if (!parent) return FALSE;
  setParent(parent);
  SetParentHwnd(HandleOf(parent));
  SetDlgCtrlID(this, static_cast<int>(id));
  setGeometry(0, 0, 0, 0);
  show();
  if (SetTimer(GetSafeHwnd(), kTickerTimer, kTickerPageMs) == 0) return FALSE;
  Relayout();
  return TRUE;
}

// Goes back to the first page, with 4 cells a row on screens narrower than 800 and 6 otherwise.
// CalcItemWidths comes last because it reads the screen width and count set here.
void CTickerBar::Relayout() {
  m_screenWidth = ScreenSize().cx;
  m_row1First = m_row2First = 0;
  m_screenCount = m_screenWidth < 800 ? 4 : 6;
  m_row1Count = m_row2Count = m_screenCount;
  CalcItemWidths();
}

void CTickerBar::CalcItemWidths() {
  const QFontMetrics metrics(font());
  const bool exact800 = m_screenWidth == 800;
  const QString rate = QString::fromUtf8(exact800 ? "馬克 9.9999/99克" : "馬克 9.9999/99克克克");
  const QString price = QString::fromUtf8(exact800 ? "馬克 S9999.99(+99.99)(99.99)" : "馬克 S9999.99(+99.99)克克克");
  // The longer of the two sample texts decides, so a cell has room for either kind of item.
  const int sample = std::max(metrics.horizontalAdvance(rate), metrics.horizontalAdvance(price)) - 10;
  // The counts are the screen's; a bar narrower than the screen (a window
  // that is not maximised) shows the whole cells that fit, so that paging
  // still brings every item into view.
  m_row1Count = m_row2Count = m_screenCount;
  if (width() > 0 && width() < m_screenWidth && sample > 0)
    m_row1Count = m_row2Count = std::clamp(width() / sample, 1, m_screenCount);
  // Spare width is shared among the cells. A bar 900 wide on a 1280 screen with a sample of 200
  // shows 900 / 200 = 4 cells, each 900 / 4 = 225 wide.
  m_itemWidth = std::max(sample, m_row1Count > 0 ? width() / m_row1Count : 0);
}

// The rows are split by a one-pixel line at half the height. Cell 1 gives 10 pixels to cell 2, and
// cell 3 starts 10 later, which leaves a gap after cell 2.
RECT CTickerBar::CellRect(int row, int pos) const {
  const int h = m_barHeight;
  RECT rect{pos * m_itemWidth, 0, (pos + 1) * m_itemWidth, h / 2};
  if (row == 1) {
    rect.top = h / 2 + 1;
    rect.bottom = h;
  }
  if (pos == 1) rect.right -= 10;
  if (pos == 2) rect.left -= 10;
  if (pos == 3) rect.left += 10;
  return rect;
}

// Overwrites the symbol pointers without releasing them, so the caller must have called ReleaseAll
// before.
void CTickerBar::LoadItems() {
  TickerItems items = LoadTickerItems(LocalMonth());
  for (int i = 0; i < kRow1Items; ++i) {
    m_row1Labels[i] = items.row1[i].label;
    m_row1Symbols[i] = items.row1[i].symbol;
  }
  for (int i = 0; i < kRow2Items; ++i) {
    m_row2Labels[i] = items.row2[i].label;
    m_row2Symbols[i] = items.row2[i].symbol;
  }
  m_thisMonthCoded = items.thisMonthCoded;
  m_nextMonthCoded = items.nextMonthCoded;
}

// Moves the two futures places, 2 and 5, to the contracts of the given month and the one after.
// Months outside 1 to 12 change nothing and leave the month page still to be read.
void CTickerBar::SetFuturesMonth(int month) {
  if (month < 1 || month > 12) return;
  const FuturesPair pair = FuturesOfMonth(month);
  const tagQZIQuoteSymbol* found[2] = {TessaryGetQuoteSymbol(pair.thisMonth.code), TessaryGetQuoteSymbol(pair.nextMonth.code)};
  const int places[2] = {2, 5};
  for (int k = 0; k < 2; ++k) {
    const tagQZIQuoteSymbol*& held = m_row2Symbols[places[k]];
    // An unknown contract leaves the old symbol in place, and an unchanged one is not subscribed
    // again. The old symbol is released before its pointer is lost.
    if (found[k] && found[k] != held) {
      Release(held);
      held = found[k];
      Subscribe(held);
    }
  }
  // Labels that name the contract follow the month the server gives.
  if (m_thisMonthCoded) m_row2Labels[2] = pair.thisMonth.label;
  if (m_nextMonthCoded) m_row2Labels[5] = pair.nextMonth.label;
  m_monthPageDone = TRUE;
  InvalidateRect(this);
}

// Tells whose record an item shows. In the second row, item 1 reads the record of item 0, and
// items 3 and 4 read that of item 2, so one quote can change several cells.
const tagQZIQuoteSymbol* CTickerBar::RecordSymbol(int row, int item) const {
  if (row == 0) return m_row1Symbols[item];
  if (item == 1) return m_row2Symbols[0];
  if (item == 3 || item == 4) return m_row2Symbols[2];
  return m_row2Symbols[item];
}

// Gives the label followed by the value. Without a symbol or a record the label stands alone, as
// after Stop, and an item out of range gives an empty text.
std::string CTickerBar::FormatItem(int row, int item, const tagQZIQuoteRec* live) {
  if (row == 0 && (item < 0 || item >= kRow1Items)) return {};
  if (row != 0 && (item < 0 || item >= kRow2Items)) return {};
  const std::string& label = row == 0 ? m_row1Labels[item] : m_row2Labels[item];
  const tagQZIQuoteSymbol* symbol = RecordSymbol(row, item);
  if (!symbol) return label;
  tagQZIQuoteRec record{};
  if (live) {
    record = *live;
  } else {
    tagQZIQuoteRec* locked = nullptr;
    if (!TessaryLockQuoteRec(symbol, &locked)) return label;
    // The record is copied while locked, so the lock is given back before any formatting. A
    // successful lock is matched by an unlock even when it yields no record.
    if (locked) record = *locked;
    TessaryUnlockQuoteRec(symbol);
    if (!locked) return label;
  }
  // The last index record is kept because the formatter gets it for the other items too. On a page
  // that shows the index first, it is fresh before they are drawn.
  if (row == 1 && item == 0) m_indexSnapshot = record;
  const TickerKind kind = row == 0 ? (item < 6 ? TickerKind::kRate : TickerKind::kPrice) : Row2Kind(item);
  const tagQZIQuoteSymbol* index = m_row2Symbols[0];
  return label + FormatTickerValue(kind, *symbol, record, index, m_indexSnapshot);
}

// Finds the cell showing an item, or -1 when it is on another page. Were there 6 items, with the
// first at 4 and 4 cells, item 0 would be at position 2, since (4 + 2) % 6 = 0.
int CTickerBar::PositionOf(int row, int item) const {
  const int first = row == 0 ? m_row1First : m_row2First;
  const int count = row == 0 ? m_row1Count : m_row2Count;
  const int items = row == 0 ? kRow1Items : kRow2Items;
  for (int pos = 0; pos < count; ++pos)
    if ((first + pos) % items == item) return pos;
  return -1;
}

void CTickerBar::paintEvent(QPaintEvent* event) {
  CPaintDC dc(this, event);
  // The live pair is set only while DrawNow repaints; at other times both are null and the cells
  // lock their own records.
  DrawCells(&dc, event->region(), m_liveSymbol, m_live);
}

// Draws the visible cells that meet `cells`; those reading `symbol` from
// the notification's record `live`.
void CTickerBar::DrawCells(CDC* dc, const QRegion& cells, const tagQZIQuoteSymbol* symbol,
                           const tagQZIQuoteRec* live) {
  QFont tickerFont = font();
  dc->SelectObject(&tickerFont);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT, this));
  const COLORREF face = GetSysColor(COLOR_BTNFACE, this);
  dc->SetBkColor(face);
  dc->SetBkMode(OPAQUE);
  dc->FillSolidRect(RECT{0, 0, width(), height()}, face);
  for (int row = 0; row < 2; ++row) {
    const int count = row == 0 ? m_row1Count : m_row2Count;
    const int first = row == 0 ? m_row1First : m_row2First;
    const int items = row == 0 ? kRow1Items : kRow2Items;
    for (int pos = 0; pos < count; ++pos) {
      RECT rect = CellRect(row, pos);
      if (!cells.intersects(QRect(rect.left, rect.top, rect.Width(), rect.Height()))) continue;
      const int item = (first + pos) % items;
      // Compared through RecordSymbol, so that a volume cell also takes the notice's record when
      // it shares the symbol.
      const bool fromLive = symbol && RecordSymbol(row, item) == symbol;
      const std::string text = FormatItem(row, item, fromLive ? live : nullptr);
      dc->FillSolidRect(rect, face);
      dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
  }
}

void CTickerBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_barHeight = height();
  // The first indexes are left alone, so a resize keeps the page's start and changes how many
  // cells follow it.
  CalcItemWidths();
}

void CTickerBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cell width is measured in the widget's font, so a new font needs a new layout.
  if (event->type() == QEvent::FontChange) Relayout();
}

// Each row moves on by the cells it shows, not by the screen's count, so a narrow bar skips no
// item. The timer runs from Create on, hence the check for a running service.
void CTickerBar::Page() {
  if (!m_active) return;
  m_row1First += m_row1Count;
  if (m_row1First >= kRow1Items) m_row1First = 0;
  m_row2First += m_row2Count;
  if (m_row2First > kRow2Items) m_row2First = 0;
  InvalidateRect(this);
  repaint();
}

// Null symbols and an absent session are passed over, so callers can run through whole arrays
// without checks.
void CTickerBar::Subscribe(const tagQZIQuoteSymbol* symbol) {
  if (!symbol) return;
  if (qel::SessionHost* host = qel::GetSessionHost()) host->SubscribeQuotes(symbol->code, 1);
}

void CTickerBar::Release(const tagQZIQuoteSymbol* symbol) {
  if (!symbol) return;
  if (qel::SessionHost* host = qel::GetSessionHost()) host->UnsubscribeQuotes(symbol->code, 1);
}

void CTickerBar::ReleaseAll() {
  for (const tagQZIQuoteSymbol*& symbol : m_row1Symbols) {
    Release(symbol);
    // Cleared so that a second call releases nothing twice and painting falls back to the bare
    // labels.
    symbol = nullptr;
  }
  for (const tagQZIQuoteSymbol*& symbol : m_row2Symbols) {
    Release(symbol);
    symbol = nullptr;
  }
  if (m_pageHeld) {
    if (qel::SessionHost* host = qel::GetSessionHost()) host->UnsubscribePage(m_page, 0);
    m_pageHeld = false;
  }
}

// Runs when the service comes up or restarts. The old symbols go first, since LoadItems overwrites
// them, and the new ones are subscribed after it has filled the arrays.
void CTickerBar::Start(WPARAM active) {
  // A second start without a stop must not hold everything twice.
  ReleaseAll();
  m_active = static_cast<BOOL>(active);
  // A restarted service (a database reload) takes the server's month again.
  m_monthPageDone = FALSE;
  LoadItems();
  qel::SessionHost* host = qel::GetSessionHost();
  if (const tagQZIPageSymbol* page = qel::FindPageSymbolByText(kMonthPage); page && host) {
    std::memcpy(m_page, page->id, sizeof m_page);
    // The hold is noted only if the subscription succeeded, so ReleaseAll gives back no page that
    // was never held. The id is copied to release the same page later.
    m_pageHeld = host->SubscribePage(m_page, 0) != FALSE;
  }
  for (const tagQZIQuoteSymbol* symbol : m_row1Symbols) Subscribe(symbol);
  for (const tagQZIQuoteSymbol* symbol : m_row2Symbols) Subscribe(symbol);
  InvalidateRect(this);
}

void CTickerBar::Stop() {
  m_active = FALSE;
  ReleaseAll();
  InvalidateRect(this);
}

// Takes the month from characters 15 to 17 of row 2 of the month page. Once a month is accepted,
// further notices are ignored until the next Start; an unreadable one leaves the wait open.
void CTickerBar::OnPageRows(const tagQZIPageRowsNotify* notify) {
  if (m_monthPageDone || !notify || !notify->page || notify->row != 2) return;
  const tagQZIPageSymbol* page = qel::FindPageSymbolByText(kMonthPage);
  if (!page || std::memcmp(page->id, notify->page->id, sizeof page->id) != 0) return;
  char row[80];
  if (TessaryReadPage(page->id, notify->segment, 2, 1, row) < 1) return;
  const int month = MonthOfAbbreviation(std::string_view(row + 15, 3));
  if (month > 0) SetFuturesMonth(month);
}

// Matches symbols by pointer, not by code, and ends at the first visible item that has the symbol.
// Notices without a record or with an empty mask are dropped.
void CTickerBar::OnQuote(const tagQZIQuoteNotify* notify) {
  if (!notify || !notify->symbol || !notify->live || notify->mask == 0) return;
  QRegion cells;
  // Row 1 first: the first visible match only.
  for (int pos = 0; pos < m_row1Count; ++pos) {
    const int item = (m_row1First + pos) % kRow1Items;
    if (m_row1Symbols[item] == notify->symbol) {
      const RECT rect = CellRect(0, pos);
      cells += QRect(rect.left, rect.top, rect.Width(), rect.Height());
      DrawNow(cells, notify);
      return;
    }
  }
  for (int pos = 0; pos < m_row2Count; ++pos) {
    const int item = (m_row2First + pos) % kRow2Items;
    if (m_row2Symbols[item] != notify->symbol) continue;
    // The index's and this month's futures' volumes read the same record.
    std::vector<int> readers{item};
    if (item == 0) readers.push_back(1);
    if (item == 2) readers.insert(readers.end(), {3, 4});
    for (int reader : readers) {
      // A reader on another page has no cell and is left out; it will read the current record when
      // its page is painted.
      const int at = PositionOf(1, reader);
      if (at < 0) continue;
      const RECT rect = CellRect(1, at);
      cells += QRect(rect.left, rect.top, rect.Width(), rect.Height());
    }
    DrawNow(cells, notify);
    return;
  }
}

// The cells are painted at once from the notification's record, which
// lives only during the call.
void CTickerBar::DrawNow(const QRegion& cells, const tagQZIQuoteNotify* notify) {
  if (cells.isEmpty() || !isVisible()) return;
  for (const QRect& rect : cells) {
    // QRect's right and bottom are the last pixels inside, while RECT's lie one past them, hence
    // the added 1.
    const RECT cell{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    InvalidateRect(this, &cell);
  }
  m_liveSymbol = notify->symbol;
  m_live = notify->live;
  // repaint() runs paintEvent before it returns, while the record is still valid. A queued update
  // would come after the pointers are cleared.
  repaint(cells);
  m_liveSymbol = nullptr;
  m_live = nullptr;
}

LRESULT CTickerBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTickerTimer) Page();
      return 0;
    case qel::WM_DATASERVICE:
      // A nonzero wParam means the service is running, and Start keeps it as the active flag.
      if (wParam != 0) Start(wParam);
      else Stop();
      return 0;
    case WM_QUOTEINSTANT:
      if (wParam == QIN_QUOTE) OnQuote(reinterpret_cast<const tagQZIQuoteNotify*>(lParam));
      else if (wParam == QIN_PAGEROWS) OnPageRows(reinterpret_cast<const tagQZIPageRowsNotify*>(lParam));
      return 0;
    default: return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace qelbars
