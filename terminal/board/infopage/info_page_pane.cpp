/*
 * Shows one segment of a server page from a local copy of its rows and keeps that copy current.
 * Reload fills the copy from the store and may renew the subscription; later, window messages
 * patch single rows, which repaint or flash. Mouse positions go through HitTest, which reads a
 * stock or broker number out of the same rows, and the item it gives feeds both the tool tip and
 * the page change. The scroll position is kept in the pane data, so it can be restored at the
 * first layout. The page layout is shared by the panes.
 */
#include "qelboardinfopage/info_page_pane.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "bedrin/flash_manager.h"
#include "qelboardpanes/board_hints.h"
#include "info_page_layout.h"
#include "platform/text_codec.h"
#include "platform/window_dc.h"
#include "qelboardinfopage/info_page_items.h"
#include "qelboardinfopage/template_attr_cache.h"
#include "qelboardinfopage/text_cells.h"
#include "qelshellcore/session_host.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

using platform::RECT;

namespace {

// A first stock row of 0 marks the layout as not read yet.
qel::InfoPageLayout g_layout{.stockRow1 = 0};

// The very first paint of an information page in the program's run takes
// the stored scroll position once more.
bool g_firstPaintDone = false;

// Stands in for rows outside the buffer, so a caller can still read 80 bytes; NUL draws as a
// blank.
const char kNoRow[kTextColumns] = {};

constexpr int kToolTipTextLimit = 80;

// Compares the first four characters without regard to case, so a longer group code with one of
// these beginnings passes as well.
bool IsPageGroup(const tagQZIPageSymbol& page) {
  return strncasecmp(page.groupCode, "HKSE", 4) == 0 || strncasecmp(page.groupCode, "HKBK", 4) == 0;
}

}  // namespace

// If the settings themselves give a first stock row below 1, they are read again on each call.
const qel::InfoPageLayout& LoadInfoPageLayout() {
  if (g_layout.stockRow1 < 1) g_layout = qel::ReadInfoPageLayout();
  return g_layout;
}

void ForgetInfoPageLayout() { g_layout.stockRow1 = 0; }

void RegisterInfoPagePane() {
  if (platform::IsWindowClassRegistered(CInfoPagePane::kClassName)) return;
  platform::RegisterWindowClass(CInfoPagePane::kClassName,
                                [](const platform::CreateParams& p) { return new CInfoPagePane(p); });
}

CInfoPagePane::CInfoPagePane(const platform::CreateParams& params) : CTextPane(params) {
  LoadInfoPageLayout();
  setMouseTracking(true);
  ApplyTextFormat();
  Reload(TRUE);
}

CInfoPagePane::~CInfoPagePane() { Release(); }

// Unsubscribes by the stored page and segment, not by the pane data, which may already name the
// next page when this runs. Clearing the name makes a second call do nothing, so Reload and the
// destructor can both call it.
void CInfoPagePane::Release() {
  if (!m_subscribedPage[0]) return;
  if (qel::SessionHost* host = qel::GetSessionHost()) host->UnsubscribePage(m_subscribedPage, m_subscribedSegment);
  std::memset(m_subscribedPage, 0, sizeof m_subscribedPage);
  m_subscribedSegment = 0;
}

// Without a frame, view or page data the spacing and the three colours stay 0, and they are still
// applied because all flags are set. In the colour set, slot 0 is the background, 1 the text and 2
// the flash.
void CInfoPagePane::ApplyTextFormat() {
  TextFormat format{};
  format.flags = kTextFormatAll;
  format.font = qel::BoardFont();
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  if (const qel::CPageData* page = view ? view->GetPageData() : nullptr) {
    format.lineSpacing = page->m_lineSpacing;
    format.text = page->m_colorSet.m_colors[1];
    format.background = page->m_colorSet.m_colors[0];
    format.flash = page->m_colorSet.m_colors[2];
  }
  SetTextFormat(format);
}

// Pending flashes are cleared before the rows under them change. The old subscription is released
// before the new one is taken, and the rows are read after that. A page without rows leaves the
// total size as it was. The view's search text is set in either case.
void CInfoPagePane::Reload(BOOL resubscribe) {
  if (CQZFlashManager* flash = GetFlashManager()) flash->FlashClear(GetCWnd(), -1, -1);
  const qel::CPaneData* data = GetPaneData();
  if (resubscribe) {
    Release();
    if (data && GetPage())
      if (qel::SessionHost* host = qel::GetSessionHost(); host && host->SubscribePage(data->m_symbol, data->m_subMode)) {
        // Noted after SubscribePage has succeeded, so that Release gives back nothing that was not
        // taken. Four bytes are copied; the fifth stays NUL from the member's initial value or the
        // clearing in Release.
        std::memcpy(m_subscribedPage, data->m_symbol, 4);
        m_subscribedSegment = data->m_subMode;
      }
  }
  LoadRows();
  if (m_rows.count > 0) SetTotalSize(kTextColumns, m_rows.count);
  if (CPaneFrame* frame = GetFrame())
    if (CPaneView* view = frame->GetView()) {
      std::string name;
      GetDisplayName(&name);
      view->SetSearchText(name, FALSE);
    }
}

// A negative size from the store counts as no rows. The buffer is filled with blanks before
// reading, so cells the read does not write show blank and not the former page's text. Resizing
// may move the buffer, so pointers from GetRowText must not be kept across this call.
void CInfoPagePane::LoadRows() {
  const tagQZIPageSymbol* page = GetPage();
  const int count = page ? std::max(TessaryGetPageDatabaseMaxSize(page->id), 0) : 0;
  if (count != m_rows.count) {
    m_rows.data.assign(static_cast<std::size_t>(count) * kTextColumns, ' ');
    m_rows.count = count;
  } else {
    std::fill(m_rows.data.begin(), m_rows.data.end(), ' ');
  }
  if (count > 0) TessaryReadPage(page->id, GetPaneData()->m_subMode, 0, count, m_rows.data.data());
}

const char* CInfoPagePane::GetRowText(int row) {
  if (row < 0 || row >= m_rows.count) return kNoRow;
  return m_rows.data.data() + static_cast<std::size_t>(row) * kTextColumns;
}

// Scrolling and painting

BOOL CInfoPagePane::Scroll(unsigned actions, int thumb) {
  // The base moves first, so what is stored is the position actually reached and not the one asked
  // for.
  const BOOL moved = CTextPane::Scroll(actions, thumb);
  if (qel::CPaneData* data = GetPaneData()) {
    const platform::Point pos = GetScrollPos();
    data->m_textColumn = pos.x;
    data->m_textRow = pos.y;
  }
  return moved;
}

void CInfoPagePane::RestoreScrollPos() {
  const qel::CPaneData* data = GetPaneData();
  if (!data) return;
  // The stored position may come from a longer page: row 40 on a page of 25 rows is cut to 25
  // before it is handed on.
  SetScrollPos(std::clamp(data->m_textColumn, 0, kTextColumns), std::clamp(data->m_textRow, 0, m_rows.count));
}

void CInfoPagePane::OnFirstLayout() { RestoreScrollPos(); }

void CInfoPagePane::Draw(platform::CDC* dc) {
  // Printing neither restores the position nor uses up the one chance, which stays for the first
  // paint on screen.
  if (!g_firstPaintDone && !dc->IsPrinting()) {
    g_firstPaintDone = true;
    const platform::Point before = GetScrollPos();
    RestoreScrollPos();
    const platform::Point after = GetScrollPos();
    // The context was placed for the old position.
    if (before.x != after.x || before.y != after.y)
      dc->SetViewportOrg(-GetCellWidth() * after.x, -GetCellHeight() * after.y);
  }
  CTextPane::Draw(dc);
}

// The rectangle is in client coordinates, so the first visible row is taken off: row 12 with row
// 10 on top and cells 16 high covers 32 to 48. The paint is forced at once, before the caller goes
// on to the next row.
void CInfoPagePane::RepaintRow(int row) {
  const int top = (row - GetScrollPos().y) * GetCellHeight();
  const RECT rect{0, top, width(), top + GetCellHeight()};
  platform::InvalidateRect(this, &rect);
  platform::UpdateWindow(this);
}

// Document hints

void CInfoPagePane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  const qel::CPaneData* data = GetPaneData();
  // The hint's number is in the low 16 bits.
  switch (hint & 0xFFFF) {
    case kHintFont:
    case qelboard::kHintColors:
      ApplyTextFormat();
      return;
    case kHintPaneSymbol:
      Reload(TRUE);
      platform::InvalidateRect(this);
      update();
      return;
    case qelboard::kHintOptions:
      // For this hint the object pointer carries option bits and is not an address, so it must not
      // be dereferenced.
      if (reinterpret_cast<std::intptr_t>(hintObject) & qelboard::kOptionFontColors) ApplyTextFormat();
      return;
    case qelboard::kHintRefresh:
      // The session host is asked to subscribe again first; Reload(FALSE) then reads the rows and
      // leaves the pane's own subscription record alone.
      if (m_rows.count > 0 && data)
        if (qel::SessionHost* host = qel::GetSessionHost()) host->ResubscribePage(data->m_symbol, data->m_subMode);
      Reload(FALSE);
      platform::InvalidateRect(this);
      platform::UpdateWindow(this);
      return;
    case qelboard::kHintSymbolReset: {
      const auto* notice = static_cast<const qelboard::SymbolResetHint*>(hintObject);
      // The reset concerns this pane if its kind is 0 and both the four-character page code and
      // the segment match; otherwise the rows stay as they are.
      if (m_rows.count > 0 && data && notice && notice->kind == 0 && notice->symbol &&
          std::strncmp(static_cast<const char*>(notice->symbol), data->m_symbol, 4) == 0 &&
          notice->segment == data->m_subMode) {
        Reload(FALSE);
        platform::InvalidateRect(this);
        platform::UpdateWindow(this);
      }
      return;
    }
    default:
      CTextPane::OnDocUpdate(sender, hint, hintObject);
  }
}

// Live rows

platform::LRESULT CInfoPagePane::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                               platform::LPARAM lParam) {
  if (message == WM_QUOTEINSTANT) {
    // The message is answered with 0 whether or not it concerns this page, and the base class does
    // not see it. A pane without rows has nothing to patch.
    if (m_rows.count <= 0 || lParam == 0) return 0;
    if (wParam == QIN_PAGEROWS) {
      OnPageRows(reinterpret_cast<const tagQZIPageRowsNotify*>(lParam));
    } else if (wParam == QIN_PAGECLEARED) {
      // Here lParam points to a page pointer, not to a rows notice. No segment comes with it, so
      // the page code alone decides.
      const tagQZIPageSymbol* page = *reinterpret_cast<const tagQZIPageSymbol* const*>(lParam);
      const qel::CPaneData* data = GetPaneData();
      if (page && data && std::strncmp(page->id, data->m_symbol, 4) == 0) {
        Reload(FALSE);
        platform::InvalidateRect(this);
        update();
      }
    }
    return 0;
  }
  return CTextPane::DefWindowProc(message, wParam, lParam);
}

void CInfoPagePane::OnPageRows(const tagQZIPageRowsNotify* notice) {
  const qel::CPaneData* data = GetPaneData();
  if (!notice->page || !notice->text || !data || std::strncmp(notice->page->id, data->m_symbol, 4) != 0 ||
      notice->segment != data->m_subMode || notice->row < 0 || notice->row >= m_rows.count || notice->column < 0 ||
      notice->column >= kTextColumns)
    return;
  // Waiting paints are finished while the buffer still holds the old text; the changes below then
  // bring up their own cells.
  platform::UpdateWindow(this);
  // A text may run on over the next rows, as the store wrote it; what lies
  // past this segment's rows is not ours.
  const char* text = notice->text;
  int left = notice->count;
  // Later rows start at column 0. A text of 100 bytes from row 3, column 70 puts 10 bytes on row
  // 3, 80 on row 4 and 10 on row 5; row 4 is a whole row and repaints, the other two flash.
  for (int row = notice->row, column = notice->column; left > 0 && row < m_rows.count; ++row, column = 0) {
    const int count = std::min(left, kTextColumns - column);
    char* line = m_rows.data.data() + static_cast<std::size_t>(row) * kTextColumns;
    // Equal text neither repaints nor flashes. One differing byte makes the whole piece count as
    // changed, not just that byte.
    if (std::memcmp(line + column, text, static_cast<std::size_t>(count)) != 0) {
      std::memcpy(line + column, text, static_cast<std::size_t>(count));
      if (column == 0 && count == kTextColumns) {
        RepaintRow(row);
      } else {
        // The spans are cut from the row after the copy, so widening to whole numbers and
        // characters sees the new text.
        for (const TextSpan& span : SplitChangedSpan(line, column, count)) FlashCells(row, span.column, span.count, line);
      }
    }
    text += count;
    left -= count;
  }
}

// Items

int CInfoPagePane::FindCodeAt(int row, int column, int width, int x, RECT* rect) {
  const char* text = GetRowText(row);
  column = std::clamp(column, 0, kTextColumns);
  const int end = column + std::clamp(width, 0, kTextColumns - column);
  QZFontRef ref{};
  if (!GetFontRef(&ref)) return 0;
  // Cells are measured as painting measures them: on a window buffer.
  QImage image(1, 1, QImage::Format_RGB32);
  platform::CDC dc(&image);
  dc.SelectObject(ref.font);
  const int cell = GetCellWidth();
  // The search goes on behind the four digits just tried, so "12345" offers 1234 and then starts
  // afresh at the 5.
  for (int at = FindFourDigits(text, column, end); at >= 0; at = FindFourDigits(text, at + 4, end)) {
    const int left = GetTextCellX(&dc, 0, text, at, cell);
    const int right = GetTextCellX(&dc, 0, text, at + 4, cell);
    if (x >= left && x <= right) {
      if (rect) *rect = RECT{left, row * GetCellHeight(), right, (row + 1) * GetCellHeight()};
      return (text[at] - '0') * 1000 + (text[at + 1] - '0') * 100 + (text[at + 2] - '0') * 10 + (text[at + 3] - '0');
    }
  }
  return 0;
}

// Works in page coordinates and converts back at the end: with cells 8 wide and column 10
// leftmost, client x 20 becomes 100, which is column 12. Pages outside the two groups, or of a
// kind other than 3 and 5, have no items.
int CInfoPagePane::HitTest(int x, int y, RECT* rect) {
  const tagQZIPageSymbol* page = GetPage();
  const qel::CPaneData* data = GetPaneData();
  if (m_rows.count <= 0 || !page || !data || !IsPageGroup(*page) || (page->pageKind != 3 && page->pageKind != 5))
    return -1;
  const platform::Point pos = GetScrollPos();
  const int tx = x + pos.x * GetCellWidth();
  const int ty = y + pos.y * GetCellHeight();
  // Division truncates toward zero, so without this check a point just above the page would count
  // as row 0.
  if (ty < 0) return -1;
  const int row = ty / GetCellHeight();
  const qel::InfoPageLayout& layout = LoadInfoPageLayout();
  // A block is a rectangle of cells; the bid and ask blocks share their rows.
  const int column = tx / GetCellWidth();
  const auto inBlock = [row, column](const qel::InfoPageLayout::Block& block) {
    // Both ends are included: a block at row 5 with height 4 covers rows 5 to 8.
    return row >= block.row && row <= block.row + block.height - 1 && column >= block.col &&
           column <= block.col + block.width - 1;
  };
  RECT cells{};
  int item = 0;
  if (page->pageKind == 5) {
    // Numbers on pages of kind 5 get no broker base, so they count as stocks.
    if (row >= layout.brokerRow && row < m_rows.count) item = FindCodeAt(row, 0, kTextColumns, tx, &cells);
  } else if (data->m_subMode == 0 && row < m_rows.count) {
    // The stock rows are tried before the blocks and the bid block before the ask block, so where
    // they overlap the earlier one wins.
    if (row == layout.stockRow1 || row == layout.stockRow2) {
      item = FindCodeAt(row, 0, kTextColumns, tx, &cells);
    } else if (inBlock(layout.bidBroker)) {
      item = FindCodeAt(row, layout.bidBroker.col, layout.bidBroker.width, tx, &cells);
      // Broker 388 becomes item 10388. A result of 0 stays 0, so a miss is not turned into item
      // 10000.
      if (item > 0) item += kBrokerItemBase;
    } else if (inBlock(layout.askBroker)) {
      item = FindCodeAt(row, layout.askBroker.col, layout.askBroker.width, tx, &cells);
      if (item > 0) item += kBrokerItemBase;
    }
  }
  if (item <= 0) return -1;
  if (rect) {
    // Takes the scroll offset off again, since the caller expects client coordinates.
    const int dx = pos.x * GetCellWidth(), dy = pos.y * GetCellHeight();
    *rect = RECT{cells.left - dx, cells.top - dy, cells.right - dx, cells.bottom - dy};
  }
  return item;
}

std::string CInfoPagePane::GetToolTipText(int id) const {
  const int n = id - kToolTipIdBase;
  // Leaves stocks 1 to 9999 and brokers 1 to 9999; 10000 itself would be broker 0. For example, id
  // 40123 gives n 10123, broker 123 and page "012A", and the tip begins with "[0123]".
  if (n < 1 || n >= 2 * kBrokerItemBase || n == kBrokerItemBase) return {};
  const int number = n < kBrokerItemBase ? n : n - kBrokerItemBase;
  const std::string code = n < kBrokerItemBase ? MakeStockPageCode(number) : MakeBrokerPageCode(number);
  const tagQZIPageSymbol* page = TessaryGetPageSymbol(code.c_str());
  if (!page) return {};
  // The name is a fixed-size field that may fill its array without a NUL, so it is copied by size
  // and then cut at the first NUL.
  std::string name(page->name, sizeof page->name);
  name = name.substr(0, strnlen(name.c_str(), name.size()));
  // For a name of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole name
  // is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  char number4[16];
  std::snprintf(number4, sizeof number4, "%0*d", 4, number);
  std::string text = "[" + std::string(number4) + "] " +
                     platform::TextCodec::Instance().ToUtf8(PageTextMode(), name);
  // At most 80 characters.
  const QString wide = QString::fromStdString(text);
  // The limit counts QString's UTF-16 units, not UTF-8 bytes, and includes the bracketed number.
  return wide.size() > kToolTipTextLimit ? wide.left(kToolTipTextLimit).toStdString() : text;
}

bool CInfoPagePane::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return CTextPane::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  RECT cells{};
  const QWidget* top = window();
  // An inactive or disabled top-level window shows no tip, which is treated like a point with no
  // item.
  const int item = top && top->isActiveWindow() && top->isEnabled() ? HitTest(help->x(), help->y(), &cells) : -1;
  const std::string text = item > 0 ? GetToolTipText(item + kToolTipIdBase) : std::string();
  if (text.empty()) {
    QToolTip::hideText();
    // Returning true keeps the base class from handling the event, although it is marked as
    // ignored.
    event->ignore();
    return true;
  }
  // The tip stays while the mouse is within the number's cells. QRect takes inclusive corners,
  // hence the 1 taken off: cells from 40 to 72 give pixels 40 to 71.
  QToolTip::showText(help->globalPos(), QString::fromStdString(text), this,
                     QRect(QPoint(cells.left, cells.top), QPoint(cells.right - 1, cells.bottom - 1)));
  return true;
}

// Reverses the numbering of HitTest: 388 opens page "0388", 10388 opens broker page "038A".
void CInfoPagePane::ClickItem(int item) {
  CPaneFrame* frame = GetFrame();
  if (!frame || item <= 0) return;
  const std::string code = item < kBrokerItemBase ? MakeStockPageCode(item) : MakeBrokerPageCode(item - kBrokerItemBase);
  frame->SelectSymbolKeepMode(code.c_str());
}

void CInfoPagePane::mousePressEvent(QMouseEvent* event) {
  // The pane must already be active, so a Ctrl+click on another pane goes to the base class and
  // opens nothing here.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && IsActivePane()) {
    const QPoint at = event->position().toPoint();
    if (const int item = HitTest(at.x(), at.y(), nullptr); item > 0) {
      ClickItem(item);
      return;
    }
  }
  CTextPane::mousePressEvent(event);
}

void CInfoPagePane::mouseDoubleClickEvent(QMouseEvent* event) {
  // A hit ends the handling here; a double click beside the numbers goes on to the base class.
  // Unlike Ctrl+click, this path sets the back-step flag, and does so before ClickItem changes the
  // page.
  if (event->button() == Qt::LeftButton && IsActivePane()) {
    const QPoint at = event->position().toPoint();
    if (const int item = HitTest(at.x(), at.y(), nullptr); item > 0) {
      // Backward comes back to the page the double click was made on.
      if (CPaneFrame* frame = GetFrame()) qel::SetBackStepFlag(frame);
      ClickItem(item);
      return;
    }
  }
  CTextPane::mouseDoubleClickEvent(event);
}
