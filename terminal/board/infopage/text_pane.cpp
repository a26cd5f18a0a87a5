/*
 * Draws a grid of fixed-size character cells, scrolls it by whole cells and shows single cells in
 * a flash colour. SetTextFormat gives the cell size and SetTotalSize the grid, and scroll bars and
 * row positions follow from both. Keys and scroll messages become action codes for Scroll, which
 * ends in ScrollBy and a full repaint. RealizePalette shifts the origin by the scroll position, so
 * rows are painted in text coordinates until ReleasePalette resets it. FlashCells paints cells at
 * once and OnFlashEnd later paints them back in normal colours.
 */
#include "qelboardinfopage/text_pane.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

#include "bedrin/flash_manager.h"
#include "platform/window_dc.h"
#include "qelboardinfopage/template_attr_cache.h"
#include "qelboardinfopage/text_cells.h"
#include "tessary/tessary.h"

using platform::CDC;
using platform::RECT;

namespace {

// Virtual keys of the scrolling keys.
constexpr int kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;
// Fills the byte of an axis that must stay put: Scroll has no case for it and moves that axis by
// 0.
constexpr unsigned kNoAction = 0xFF;

// Returns 0 for other keys, which matches no case in keyPressEvent, so those keys go on to the
// base class.
int VirtualKeyOfScrollKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
  }
}

const char kNoRow[kTextColumns] = {};

}  // namespace

// Without a frame or view both managers keep their initial value, so their users test them first.
CTextPane::CTextPane(const platform::CreateParams& params) : CModePaneWnd(params) {
  m_wnd.Attach(platform::HandleOf(this));
  if (CPaneFrame* frame = GetFrame())
    if (CPaneView* view = frame->GetView()) {
      m_flash = view->GetFlashManager();
      m_gdi = view->GetGdiManager();
    }
}

CTextPane::~CTextPane() {
  // The manager keeps the window; none of its flashes may outlive it.
  if (m_flash) m_flash->FlashClear(&m_wnd, -1, -1);
  // Detached last, because the clear above still names the window through m_wnd.
  m_wnd.Detach();
}

BOOL CTextPane::GetFontRef(QZFontRef* ref) { return m_gdi && m_gdi->GetFontRef(m_font, ref); }

// Both cell sizes are kept at 1 or more because the geometry divides by them. A font height of 16
// with spacing 4 gives rows of 20. Without a font the old sizes stay.
BOOL CTextPane::ComputeMetrics() {
  QZFontRef ref{};
  if (!GetFontRef(&ref)) return FALSE;
  m_cellWidth = std::max(GetTextCellWidth(ref), 1);
  m_cellHeight = std::max(m_lineSpacing + ref.height, 1);
  return TRUE;
}

// Takes over just the fields whose flag is set. Font and spacing change the cell size, so the
// scroll bars are set up again before the repaint; text and background colours need the repaint
// alone.
BOOL CTextPane::SetTextFormat(const TextFormat& format) {
  bool metrics = false, colours = false;
  if (format.flags & kTextFormatFont) {
    m_font = format.font;
    metrics = true;
  }
  if (format.flags & kTextFormatSpacing) {
    m_lineSpacing = format.lineSpacing;
    metrics = true;
  }
  if (format.flags & kTextFormatText) {
    m_textColour = format.text;
    colours = true;
  }
  if (format.flags & kTextFormatBackground) {
    m_bkColour = format.background;
    colours = true;
  }
  // Asks for no repaint: the flash colour is read when cells are next drawn flashing.
  if (format.flags & kTextFormatFlash) m_flashColour = format.flash;
  if (metrics && ComputeMetrics())
    if (CQZPaneFrame* frame = GetPaneFrame()) {
      const platform::Size size{frame->width(), frame->height()};
      SetupScrollBars(&size);
    }
  if (metrics || colours) platform::InvalidateRect(this);
  return TRUE;
}

// Setting up the bars may pull the position back into a smaller grid, so it is compared before and
// after. The repaint is asked for here just when the position moved.
void CTextPane::SetTotalSize(int columns, int rows) {
  m_totalColumns = columns;
  m_totalRows = rows;
  const platform::Point before = GetScrollPos();
  if (CQZPaneFrame* frame = GetPaneFrame()) {
    const platform::Size size{frame->width(), frame->height()};
    SetupScrollBars(&size);
  }
  const platform::Point after = GetScrollPos();
  if (before.x != after.x || before.y != after.y) platform::InvalidateRect(this);
}

// An axis without a bar counts as unscrolled, whatever m_pos still holds.
platform::Point CTextPane::GetScrollPos() const { return {m_horzBar ? m_pos.x : 0, m_vertBar ? m_pos.y : 0}; }

int CTextPane::LargestPos(int bar) const {
  if (!(bar == 0 ? m_horzBar : m_vertBar)) return 0;
  const CQZPaneFrame* frame = GetPaneFrame();
  const QScrollBar* control = frame ? frame->GetScrollBarCtrl(bar) : nullptr;
  return control ? std::max(control->maximum(), 0) : 0;
}

// Takes -1 for an axis that is to stay as it is. It moves the bars but asks for no repaint;
// ScrollBy does that.
void CTextPane::SetScrollPos(int column, int row) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (frame) frame->BeginScrollBars();
  if (column != -1) {
    m_pos.x = m_horzBar ? std::clamp(column, 0, LargestPos(0)) : column;
    if (frame) frame->SetScrollBar(0, CQZPaneFrame::kKeep, CQZPaneFrame::kKeep, m_pos.x, 0, 0);
  }
  if (row != -1) {
    m_pos.y = m_vertBar ? std::clamp(row, 0, LargestPos(1)) : row;
    if (frame) frame->SetScrollBar(1, CQZPaneFrame::kKeep, CQZPaneFrame::kKeep, m_pos.y, 0, 0);
  }
  if (frame) frame->EndScrollBars();
}

// Scroll geometry

void CTextPane::GetTotalSize(platform::Size* size) { *size = platform::Size{m_totalColumns, m_totalRows}; }

// Counts whole cells in the given size, or in the client area for null, and at least 1. The
// spacing is added to the height because the last row can do without it: with rows of 20, of which
// 4 are spacing, a height of 96 holds (96 + 4) / 20 = 5 rows.
void CTextPane::GetPageSize(platform::Size* page, const platform::Size* size) {
  const platform::Size area = size ? *size : platform::Size{width(), height()};
  *page = platform::Size{std::max(area.cx / m_cellWidth, 1), std::max((area.cy + m_lineSpacing) / m_cellHeight, 1)};
}

// Each bar takes room that can make the other one necessary. With cells of 10 by 20, a bar of 17
// and a view of 300 by 200, a grid of 31 columns and 10 rows is 10 too wide; the horizontal bar
// then leaves the height 17 short, so both are needed.
void CTextPane::NeedScrollBars(const platform::Size* view, BOOL* horizontal, BOOL* vertical) {
  const int bar = CQZPaneFrame::ScrollBarWidth();
  const int extraWidth = m_totalColumns * m_cellWidth - view->cx;
  int extraHeight = m_totalRows * m_cellHeight - view->cy;
  *horizontal = extraWidth > 0;
  if (*horizontal) extraHeight += bar;
  *vertical = extraHeight > 0;
  // The vertical bar takes width that the text may then miss.
  if (*vertical && !*horizontal) *horizontal = extraWidth + bar > 0;
}

void CTextPane::SetupScrollBars(const platform::Size* frameSize) {
  // Waits until grid and cells have a size; a zero cell size would be a divisor in GetPageSize.
  if (!frameSize || !m_totalColumns || !m_totalRows || !m_cellWidth || !m_cellHeight) return;
  SetupScrollBarsForSize(frameSize);
}

void CTextPane::SetupScrollBarsForSize(const platform::Size* size) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame || !size) return;
  const int bar = CQZPaneFrame::ScrollBarWidth();
  platform::Size view = *size;
  if (m_horzBar) view.cy -= bar;
  if (m_vertBar) view.cx -= bar;
  BOOL horizontal = FALSE, vertical = FALSE;
  NeedScrollBars(&view, &horizontal, &vertical);
  platform::Size page;
  GetPageSize(&page, &view);
  // The highest position is the total less the page plus 1: 40 rows with a page of 15 stop at 26,
  // which leaves one blank row under the last. An axis that loses its bar goes back to 0.
  m_pos.x = std::clamp(m_pos.x, 0, horizontal ? std::max(m_totalColumns - page.cx + 1, 0) : 0);
  m_pos.y = std::clamp(m_pos.y, 0, vertical ? std::max(m_totalRows - page.cy + 1, 0) : 0);
  m_horzBar = horizontal;
  m_vertBar = vertical;
  frame->BeginScrollBars();
  constexpr unsigned kOn = CQZPaneFrame::kShow | CQZPaneFrame::kEnable;
  if (horizontal)
    frame->SetScrollBar(0, 0, m_totalColumns, m_pos.x, page.cx, kOn);
  else
    frame->ShowScrollBar(0, CQZPaneFrame::kHide);
  if (vertical)
    frame->SetScrollBar(1, 0, m_totalRows, m_pos.y, page.cy, kOn);
  else
    frame->ShowScrollBar(1, CQZPaneFrame::kHide);
  frame->EndScrollBars();
}

// Holds the horizontal action in the low byte and the vertical one in the next, numbered like the
// scroll bar codes. Each becomes a distance in cells, which ScrollBy limits.
BOOL CTextPane::Scroll(unsigned actions, int thumb) {
  platform::Size page;
  GetPageSize(&page, nullptr);
  const auto delta = [&](unsigned action, int bar, int pos, int pageCells) {
    // A page step keeps one row or column of the old page in sight: a page of 25 moves by 24. A
    // page of 1 still moves by 1.
    const int step = std::max(pageCells - 1, 1);
    switch (action) {
      case 0: return -1;
      case 1: return 1;
      case 2: return -step;
      case 3: return step;
      // The thumb gives an absolute position, so at 10 a thumb of 14 moves by 4.
      case 5: return thumb - pos;
      case 6: return -pos;
      case 7: return LargestPos(bar) - pos;
      default: return 0;
    }
  };
  const platform::Point pos = GetScrollPos();
  return ScrollBy(delta(actions & 0xFF, 0, pos.x, page.cx), delta((actions >> 8) & 0xFF, 1, pos.y, page.cy));
}

// Returns FALSE without painting if the limited target is the present position. From 50 with a
// largest position of 56, a step of 24 ends at 56.
BOOL CTextPane::ScrollBy(int columns, int rows) {
  if (!m_horzBar) columns = 0;
  if (!m_vertBar) rows = 0;
  const platform::Point pos = GetScrollPos();
  const int column = std::clamp(pos.x + columns, 0, LargestPos(0));
  const int row = std::clamp(pos.y + rows, 0, LargestPos(1));
  if (column == pos.x && row == pos.y) return FALSE;
  SetScrollPos(column, row);
  // The window's buffer holds the text as drawn: all of it is drawn again.
  platform::InvalidateRect(this);
  platform::UpdateWindow(this);
  return TRUE;
}

// Keys and messages

void CTextPane::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOfScrollKey(event->key());
  unsigned vertical = kNoAction, horizontal = kNoAction;
  // A key is taken just when its axis has a bar; otherwise the base class gets it.
  if (m_vertBar) switch (key) {
      case kKeyPageUp: vertical = 2; break;
      case kKeyPageDown: vertical = 3; break;
      case kKeyEnd: vertical = 7; break;
      case kKeyHome: vertical = 6; break;
      case kKeyUp: vertical = 0; break;
      case kKeyDown: vertical = 1; break;
      default: break;
    }
  if (m_horzBar) switch (key) {
      case kKeyLeft: horizontal = 0; break;
      case kKeyRight: horizontal = 1; break;
      default: break;
    }
  if (vertical != kNoAction || horizontal != kNoAction) {
    // Page Down arrives as 0x03FF: action 3 for the vertical axis, none for the horizontal.
    Scroll(horizontal | vertical << 8, 0);
    return;
  }
  CModePaneWnd::keyPressEvent(event);
}

platform::LRESULT CTextPane::DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == platform::WM_HSCROLL || message == platform::WM_VSCROLL) {
    const unsigned code = wParam & 0xFFFF;
    const int thumb = static_cast<int>((wParam >> 16) & 0xFFFF);
    // Nothing is left to do at the end of a drag, as the tracking codes before it have already
    // moved the text.
    if (code == platform::SB_THUMBPOSITION || code == platform::SB_ENDSCROLL) return 0;
    Scroll(message == platform::WM_HSCROLL ? (code & 0xFF) | kNoAction << 8 : kNoAction | (code & 0xFF) << 8, thumb);
    return 0;
  }
  if (message == CQZFlashManager::kFlashEndMessage) {
    OnFlashEnd(reinterpret_cast<const QZFlashInfo*>(lParam));
    return TRUE;
  }
  return CModePaneWnd::DefWindowProc(message, wParam, lParam);
}

// Painting

void CTextPane::RealizePalette(CDC* dc) {
  CModePaneWnd::RealizePalette(dc);
  if (dc->IsPrinting()) return;
  const platform::Point pos = GetScrollPos();
  // Puts the first visible cell at the client's corner: with rows of 20 and position 5 the origin
  // is -100, so row 5, drawn at y 100, lands at 0. Printing keeps its own origin.
  dc->SetViewportOrg(-m_cellWidth * pos.x, -m_cellHeight * pos.y);
}

void CTextPane::ReleasePalette(CDC* dc) {
  if (!dc->IsPrinting()) dc->SetViewportOrg(0, 0);
  CModePaneWnd::ReleasePalette(dc);
}

// Gives the rows to draw in one of two countings. From a clip box they are grid rows, as the box
// is in text coordinates. With fromClient set they count from the first visible row, and the
// caller must add the scroll position. No rows give a last below first.
void CTextPane::GetRowsToDraw(CDC* dc, int* first, int* last, bool* fromClient) {
  RECT clip{};
  dc->GetClipBox(&clip);
  *fromClient = dc->IsPrinting() || clip.right <= clip.left || clip.bottom <= clip.top;
  if (*fromClient) {
    // Whole rows of the client area only, from the first visible one.
    *first = 0;
    *last = std::min(height() / m_cellHeight - 1, m_totalRows - 1 - GetScrollPos().y);
    return;
  }
  *first = std::max(clip.top / m_cellHeight, 0);
  *last = std::min((m_lineSpacing + clip.bottom) / m_cellHeight, m_totalRows - 1);
}

void CTextPane::Draw(CDC* dc) {
  int first = 0, last = -1;
  bool fromClient = false;
  GetRowsToDraw(dc, &first, &last, &fromClient);
  const bool printing = dc->IsPrinting();
  const platform::COLORREF text = m_textColour, background = m_bkColour;
  // DrawRow reads its colours from the members, so they are swapped for black on white here and
  // put back after the loop.
  if (printing) {
    m_textColour = platform::RGB(0, 0, 0);
    m_bkColour = platform::RGB(255, 255, 255);
  }
  const int shift = fromClient ? GetScrollPos().y : 0;
  for (int r = first; r <= last; ++r) {
    const int row = r + shift;
    // A printed page has no shifted origin, so its first visible row must start at 0. At position
    // 5, r = 0 prints row 5 at the top, while on screen row 5 belongs at 5 times the cell height.
    const int top = (printing ? r : row) * m_cellHeight;
    const RECT rect{0, top, m_cellWidth * m_totalColumns, top + m_cellHeight};
    DrawRow(dc, row, GetRowText(row), rect);
  }
  m_textColour = text;
  m_bkColour = background;
}

void CTextPane::paintEvent(QPaintEvent* event) {
  platform::CPaintDC dc(this, event);
  RealizePalette(&dc);
  // The rows cover themselves; only the rest of the client area is erased.
  int first = 0, last = -1;
  bool fromClient = false;
  GetRowsToDraw(&dc, &first, &last, &fromClient);
  const platform::Point pos = GetScrollPos();
  const RECT area{pos.x * m_cellWidth, pos.y * m_cellHeight, pos.x * m_cellWidth + width(),
                  pos.y * m_cellHeight + height()};
  const int rowsRight = m_cellWidth * m_totalColumns;
  // Without rows the bottom equals the top, so the bands above and below them together erase the
  // whole area.
  const int rowsTop = first * m_cellHeight, rowsBottom = last >= first ? (last + 1) * m_cellHeight : rowsTop;
  const auto fill = [&](int left, int top, int right, int bottom) {
    if (right > left && bottom > top) dc.FillSolidRect(RECT{left, top, right, bottom}, m_bkColour);
  };
  // This band and the next may reach over rows that are not being drawn; the clip keeps those as
  // they are.
  fill(area.left, area.top, area.right, std::min(rowsTop, area.bottom));
  fill(area.left, std::max(rowsBottom, area.top), area.right, area.bottom);
  fill(std::max(rowsRight, area.left), std::max(rowsTop, area.top), area.right, std::min(rowsBottom, area.bottom));
  Draw(&dc);
  ReleasePalette(&dc);
}

const char* CTextPane::GetRowText(int) { return kNoRow; }

const tagQZIPageSymbol* CTextPane::GetPage() const {
  const qel::CPaneData* data = GetPaneData();
  return data && data->m_symbol[0] ? TessaryGetPageSymbol(data->m_symbol) : nullptr;
}

// Draws cells in the colours of the page's template. Every return of false comes before the first
// drawing, so the caller can still draw the same cells in the plain text colour.
bool CTextPane::DrawTemplateRuns(CDC* dc, int row, int column, int count, int x, int y, const char* text) {
  const qel::CPaneData* data = GetPaneData();
  const tagQZIPageSymbol* page = GetPage();
  if (!data || data->m_subMode != 0 || !page) return false;
  const tagQZIPageTemplateSymbol* pageTemplate = TessaryGetPageTemplateSymbol(page->templateId);
  if (!pageTemplate) return false;
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  const qel::CPageData* pageData = view ? view->GetPageData() : nullptr;
  if (!pageData) return false;
  int rows = 0;
  const CTemplateAttrCache::Cell* cells = CTemplateAttrCache::Instance().Get(page, pageTemplate, &rows);
  if (!cells || row < 0 || row >= rows) return false;
  const CTemplateAttrCache::Cell* line = cells + static_cast<std::size_t>(row) * kTextColumns;
  for (int left = count; column < kTextColumns && left > 0;) {
    const CTemplateAttrCache::Cell cell = line[column];
    // The run is counted from this column and cut to what is left: 10 cells over runs of 6 and 20
    // are drawn as 6 and 4. The loop advances by it, so a run must be at least 1.
    const int run = std::min(static_cast<int>(cell.run), left);
    // The cache holds slots rather than colours, so a changed colour set shows at the next draw.
    dc->SetTextColor(pageData->m_colorSet.m_colors[cell.slot]);
    x = DrawTextCells(dc, x, y, text + column, run, m_cellWidth, m_cellHeight);
    column += run;
    left -= run;
  }
  return true;
}

void CTextPane::DrawRow(CDC* dc, int row, const char* text, const RECT& rect) {
  QZFontRef ref{};
  if (!text || !GetFontRef(&ref)) return;
  const platform::HFONT oldFont = dc->SelectObject(ref.font);
  if (dc->IsPrinting()) {
    const std::string part = ClipRowForPrint(dc, RECT{0, 0, width(), height()}, text);
    dc->SetBkMode(platform::TRANSPARENT);
    dc->SetTextColor(m_textColour);
    DrawTextCells(dc, rect.left, rect.top, part.data(), static_cast<int>(part.size()), m_cellWidth, m_cellHeight);
  } else {
    dc->SetBkColor(m_bkColour);
    // Opaque cells paint their own background, which paintEvent relies on when it leaves the rows
    // unerased.
    dc->SetBkMode(platform::OPAQUE);
    if (!DrawTemplateRuns(dc, row, 0, kTextColumns, rect.left, rect.top, text)) {
      dc->SetTextColor(m_textColour);
      DrawTextCells(dc, rect.left, rect.top, text, m_totalColumns, m_cellWidth, m_cellHeight);
    }
  }
  dc->SelectObject(oldFont);
}

void CTextPane::DrawCells(CDC* dc, int row, int column, int count, const RECT& rect, const char* text, BOOL flash) {
  QZFontRef ref{};
  if (!text || !GetFontRef(&ref)) return;
  // Never past the row's end, whatever the caller asks.
  column = std::clamp(column, 0, m_totalColumns);
  // The column is limited first because the count depends on it: 5 cells from column 78 of 80
  // become 2.
  count = std::clamp(count, 0, m_totalColumns - column);
  const platform::HFONT oldFont = dc->SelectObject(ref.font);
  dc->SetBkColor(m_bkColour);
  dc->SetBkMode(platform::OPAQUE);
  const int x = GetTextCellX(dc, rect.left, text, column, m_cellWidth);
  // Flashing cells skip the template, so they all show in the one flash colour.
  if (flash || !DrawTemplateRuns(dc, row, column, count, x, rect.top, text)) {
    dc->SetTextColor(flash ? m_flashColour : m_textColour);
    DrawTextCells(dc, x, rect.top, text + column, count, m_cellWidth, m_cellHeight);
  }
  dc->SelectObject(oldFont);
}

// Cuts the row to the visible columns without splitting a two-byte character. If the byte before
// the start is a lead byte, the start is its second half and is skipped; a lead byte at the end,
// whose second half would be cut off, is dropped.
std::string CTextPane::ClipRowForPrint(CDC*, const RECT& client, const char* text) {
  int start = GetScrollPos().x;
  if (start > 0 && IsLeadByteAt(text, start - 1)) ++start;
  start = std::min(start, m_totalColumns);
  int count = std::min((client.right - client.left) / m_cellWidth, m_totalColumns - start);
  if (count > 0 && IsLeadByteAt(text, start + count - 1)) --count;
  return std::string(text + start, static_cast<std::size_t>(std::max(count, 0)));
}

// Flashing

void CTextPane::DrawCellsNow(int row, int column, int count, const char* text, BOOL flash) {
  // The strip is in client coordinates, while the row's rectangle below is in text coordinates
  // because RealizePalette shifts the origin. With rows of 20 at position 5, row 12 has its strip
  // at 140 and its rectangle at 240.
  const int top = (row - GetScrollPos().y) * m_cellHeight;
  const RECT strip{0, top, width(), top + m_cellHeight};
  {
    platform::CClientDC dc(this, &strip);
    RealizePalette(&dc);
    const RECT rect{0, row * m_cellHeight, m_cellWidth * m_totalColumns, (row + 1) * m_cellHeight};
    DrawCells(&dc, row, column, count, rect, text, flash);
    ReleasePalette(&dc);
  }  // shows the strip at once
}

void CTextPane::FlashCells(int row, int column, int count, const char* text) {
  if (m_flash) m_flash->FlashRegister(&m_wnd, row, column, count);
  DrawCellsNow(row, column, count, text, TRUE);
}

// Draws the cells again with the row's present text. Rows out of sight are skipped, since
// scrolling to them repaints everything in normal colours.
void CTextPane::OnFlashEnd(const QZFlashInfo* info) {
  if (!info || info->count <= 0) return;
  const int first = GetScrollPos().y;
  // Rounded up to include a row cut off at the bottom: a height of 205 with rows of 20 shows 11.
  const int shown = (height() + m_cellHeight - 1) / m_cellHeight;
  if (info->row < first || info->row >= first + shown || info->row >= m_totalRows) return;
  // The flashed cells, never more than the row still holds.
  const int count = std::min(m_totalColumns - info->column, info->count);
  if (count > 0) DrawCellsNow(info->row, info->column, count, GetRowText(info->row), FALSE);
}
