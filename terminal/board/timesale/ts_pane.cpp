/*
 * Draws the trades of one quote, or its minute records, as lines that run down and then across
 * several columns, and follows them live. SetupScrollBars works out the grid and marks the window
 * unprepared; the next Draw reads the records through PrepareData into m_window and paints from
 * it. Quote notices go to m_window, whose answer picks between painting single lines and a fresh
 * preparation. Scrolling prepares at once and then repaints. m_bPrepared and m_nPrepareMode carry
 * this state between calls, and little happens while m_pQuote is null.
 */
#include "qelboardtimesale/ts_pane.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "platform/string_table.h"
#include "platform/window_dc.h"
#include "qelboardcore/quote_hold.h"
#include "qelboardcore/tick_records.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelboarddraw/store_text.h"
#include "qelres/strings.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/quote_fields.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

using platform::CDC;
using platform::COLORREF;
using platform::LPARAM;
using platform::LRESULT;
using platform::RECT;
using platform::UINT;
using platform::WPARAM;

namespace {

constexpr const char kNewestTicksFailure[] = "CTSPane::PrepareData():PVolTick: new Stru_TickRec[nTotal+5] Fails";
constexpr const char kBackTicksFailure[] = "CTSPane::PrepareData():PVolTick: new Stru_TickRec[nTotalTick+5] Fails";
constexpr const char kMinutesFailure[] = "CTSPane::PrepareData():PVolMinute: new Stru_MinTickRec[nTotal+5] Fails";
constexpr const char kLiveMinutesFailure[] =
    "CTSPane::TSModeRealtimeDsp:PVolMinute: new Stru_MinTickRec[nTotalTick+5] Fails";

// The largest range given to the scroll bar; longer lists are scaled down so that a thumb position
// fits the 16 bits taken from WM_HSCROLL.
constexpr int kScrollUnits = 32000;

// The text cut to at most `cells` cells on a character boundary.
std::string CutToCells(std::string_view utf8, int cells) {
  std::string out;
  int used = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Every character beyond ASCII counts as two cells, and one that would straddle the limit is
    // left out: three of them fit 6 cells, but only two fit 5.
    const int width = lead < 0x80 ? 1 : 2;
    if (used + width > cells) break;
    out.append(utf8.substr(i, length));
    used += width;
    i += length;
  }
  return out;
}

// The first `bytes` bytes of store text, a double-byte character kept whole.
std::string_view FirstBytes(std::string_view text, std::size_t bytes) {
  std::size_t at = 0;
  while (at < text.size() && at < bytes) {
    const std::size_t step = (static_cast<unsigned char>(text[at]) & 0x80) ? 2 : 1;
    // One single byte and four pairs cut to 8 bytes stop at 7, as the fourth pair would end at 9.
    if (at + step > bytes) break;
    at += step;
  }
  return text.substr(0, std::min(at, text.size()));
}

std::string FieldName(int id) {
  char name[qel::kQuoteFieldTextSize] = {};
  qel::GetQuoteFieldName(id, name);
  return name;
}

}  // namespace

void RegisterTimeSalePane() { RegisterPaneClass<CTSPane>(); }

CTSPane::CTSPane(const platform::CreateParams& params) : CModePaneWnd(params) {
  qelres::RegisterProgramStrings();
  if (const qel::CPaneData* data = GetPaneData()) m_nTickMode = data->m_timeSalesTickMode == 1 ? 1 : 0;
  ApplyPageSettings();
  for (const UINT id : {kCmdTickMode1, kCmdTickMode2}) {
    // The mode is the id's distance from kCmdTickMode1, so the two command ids must stay
    // consecutive to give 0 and 1.
    OnCommand(id, [this, id] { SetTickMode(static_cast<int>(id - kCmdTickMode1)); });
    OnUpdateCommand(id, [this, id](platform::CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetCheck(m_nTickMode == static_cast<int>(id - kCmdTickMode1) ? 1 : 0);
    });
  }
}

// The pane's hold on its quote goes with it (m_hold).
CTSPane::~CTSPane() = default;

CQZGdiManager* CTSPane::Gdi() const {
  CPaneView* view = GetView();
  return view ? view->GetGdiManager() : nullptr;
}

int CTSPane::LineSpacing() const {
  CPaneView* view = GetView();
  const qel::CPageData* page = view ? view->GetPageData() : nullptr;
  return page ? std::max(page->m_lineSpacing, 0) : 0;
}

// While m_printing is set the print table answers in place of the page, so the cached colours must
// be fetched again whenever the flag changes. Without a page the colour is 0.
COLORREF CTSPane::Colour(int slot) const {
  if (m_printing) return qel::PrintColors()[static_cast<std::size_t>(slot)];
  CPaneView* view = GetView();
  const qel::CPageData* page = view ? view->GetPageData() : nullptr;
  return page ? page->m_colorSet.m_colors[static_cast<std::size_t>(slot)] : 0;
}

// Without a font the metrics keep their defaults, which is why SetupScrollBars checks the height
// and the column step before dividing by them.
CTSPane::Metrics CTSPane::BoardMetrics() const {
  Metrics metrics;
  QZFontRef ref{};
  if (CQZGdiManager* gdi = Gdi(); gdi && gdi->GetFontRef(qel::BoardFont(), &ref)) {
    metrics.font = ref.font;
    metrics.height = ref.height;
    metrics.charWidth = ref.digitWidth;
    metrics.wideWidth = std::max(ref.wideWidth, ref.dbcsWidth);
  }
  return metrics;
}

void CTSPane::ApplyPageSettings() {
  m_backColour = Colour(kBackgroundSlot);
  m_textColour = Colour(kTextSlot);
  ReloadSymbol();
}

// Resolves the pane's symbol again and returns false if that fails. The count is zeroed first, but
// m_pQuote, the title and the hold change only on success, so a caller that must drop the old
// quote does so itself.
bool CTSPane::LookUpQuote() {
  m_window.SetCount(0);
  qel::CPaneData* data = GetPaneData();
  const tagQZIQuoteSymbol* quote = data && data->m_symbol[0] ? TessaryGetQuoteSymbol(data->m_symbol) : nullptr;
  if (!quote) return false;
  m_pQuote = quote;
  m_title.assign(qel::QuoteNameBytes(*quote));
  m_hold.Take(quote, true);
  m_window.SetCount(std::max(TessaryGetNumberOfQuoteTick(data->m_symbol), 0));
  return true;
}

void CTSPane::ReloadSymbol() {
  if (!LookUpQuote()) return;
  if (CPaneView* view = GetView()) {
    std::string display;
    GetDisplayName(&display);
    view->SetSearchText(display, FALSE);
  }
}

void CTSPane::SetupScrollBars(const platform::Size* frameSize) {
  const Metrics m = BoardMetrics();
  const int spacing = LineSpacing();
  const int w = frameSize ? frameSize->cx : width();
  const int h = frameSize ? frameSize->cy : height();
  m_nTopMargin = m.height + spacing;
  m_bDirectionColumn = m_pQuote ? TRUE : FALSE;
  // 20 character cells plus the side letter: time from cell 0, side at 5, price after it, volume
  // from 16 plus the letter's width. DrawTick and DrawHeader repeat these offsets, so they must
  // change together.
  m_nColumnWidth = 15 * m.charWidth + (m_bDirectionColumn ? m.wideWidth : 0) + 5 * m.charWidth;
  // The added charWidth allows for n columns having only n - 1 gaps between them. With 8-pixel
  // characters, a 16-pixel letter and a width of 800, a column is 176 and 808 / 184 gives 4.
  int columns = m_nColumnWidth + m.charWidth > 0 ? (w + m.charWidth) / (m_nColumnWidth + m.charWidth) : 1;
  columns = std::max(columns, 1);
  // What is left becomes gaps: (800 - 704) / 4 is 24 pixels, half of it before each column.
  m_nColumnGap = (w - m_nColumnWidth * columns) / columns;
  int rows = 0;
  // The spacing is added back because the last line needs none below it.
  if (m.height > 0) rows = (h - (m_nTopMargin + CQZPaneFrame::ScrollBarWidth()) + spacing) / (spacing + m.height);
  m_window.SetLayout(std::max(rows, 0), columns);
  m_bPrepared = FALSE;
  m_nPrepareMode = CTSWindow::kPrepareNewest;
  UpdateScrollBar();
}

void CTSPane::Relayout() {
  if (CQZPaneFrame* frame = GetPaneFrame()) frame->RecalcLayout();
}

void CTSPane::Refresh() {
  platform::InvalidateRect(this);
  repaint();
}

void CTSPane::UpdateScrollBar() {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  int total = 100;
  if (m_pQuote) {
    total = m_nTickMode == 1 ? TessaryGetNumberOfMinQuoteTick(m_pQuote->code) : TessaryGetNumberOfQuoteTick(m_pQuote->code);
    total = std::max(total, 0);
  }
  // Records per scroll unit, rounded up: 32000 records give 1 and 40000 give 2, for a range of 0
  // to 19999. OnHScroll divides by the same scale.
  m_nScrollScale = total <= kScrollUnits ? 1 : static_cast<int>((static_cast<long long>(total) + kScrollUnits - 1) / kScrollUnits);
  const int capacity = m_window.Capacity();
  // The bar stands at the first record shown.
  const int position = std::max(0, m_window.First() / m_nScrollScale);
  frame->BeginScrollBars();
  frame->ShowScrollBar(1, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->SetScrollBar(0, 0, total / m_nScrollScale - 1, position, capacity / m_nScrollScale,
                      CQZPaneFrame::kShow | CQZPaneFrame::kEnable);
  frame->EndScrollBars();
}

bool CTSPane::ReadRecords(std::vector<Stru_TickRec>& records, const char* failureText) const {
  return qel::ReadQuoteTicks(m_pQuote->code, m_nTickMode == 1, records, failureText);
}

// Reads the records and lets m_window take the slice for m_nPrepareMode. TRUE also covers a
// changed symbol, a failed read and a mode with nothing to do, so that drawing goes on with the
// lines held; FALSE comes only from m_window, for a forward move with nowhere to go.
BOOL CTSPane::PrepareData() {
  const qel::CPaneData* data = GetPaneData();
  if (!m_pQuote || !data || TessaryGetQuoteSymbol(data->m_symbol) != m_pQuote) return TRUE;
  const int mode = m_nPrepareMode;
  if (mode != CTSWindow::kPrepareNewest && mode != CTSWindow::kPrepareEnd && (mode < 2 || mode > 5)) return TRUE;
  const bool back = mode == CTSWindow::kPrepareColumnBack || mode == CTSWindow::kPreparePageBack;
  const char* failure = m_nTickMode == 1 ? kMinutesFailure : back ? kBackTicksFailure : kNewestTicksFailure;
  std::vector<Stru_TickRec> records;
  if (!ReadRecords(records, failure)) return TRUE;
  return m_window.Prepare(mode, records);
}

void CTSPane::RealizePalette(CDC* dc) {
  CModePaneWnd::RealizePalette(dc);
  if (!dc->IsPrinting()) return;
  // A print draws black on white from the pane's own colours; the page and
  // the subscriptions stay as they are.
  m_printing = true;
  m_backColour = Colour(kBackgroundSlot);
  m_textColour = Colour(kTextSlot);
}

void CTSPane::ReleasePalette(CDC* dc) {
  // Tests the flag rather than the context, so it undoes just what RealizePalette did; the flag is
  // cleared before the colours are read back because Colour looks at it.
  if (m_printing) {
    m_printing = false;
    m_backColour = Colour(kBackgroundSlot);
    m_textColour = Colour(kTextSlot);
  }
  CModePaneWnd::ReleasePalette(dc);
}

void CTSPane::Draw(CDC* dc) {
  if (!m_pQuote || !m_window.HasBuffer()) return;
  if (!m_bPrepared) {
    // Set before the read, so that a preparation is tried once and not again on each repaint. The
    // mode is cleared afterwards because a move must not be applied twice.
    m_bPrepared = TRUE;
    const BOOL prepared = PrepareData();
    m_nPrepareMode = CTSWindow::kPrepareNothing;
    if (!prepared) return;
  }
  DrawHeader(dc);
  for (int column = 0; column < m_window.Columns(); ++column)
    for (int row = 0; row < m_window.Rows(); ++row) DrawTick(dc, row, column, FALSE);
  if (!dc->IsPrinting()) UpdateScrollBar();
}

RECT CTSPane::LineRect(int row, int column) const {
  const Metrics m = BoardMetrics();
  const int y = (m.height + LineSpacing()) * row + m_nTopMargin;
  const int x = (m_nColumnGap + m_nColumnWidth) * column + m_nColumnGap / 2;
  return RECT{x, y, x + m_nColumnWidth, y + m.height};
}

// Draws one line of the grid and restores the font, colours and mode it changed. Rows and columns
// count from 0 but entries from 1, running down each column: with 20 rows, row 3 of column 2 is
// entry 44. Cells beyond the shown entries are left untouched.
void CTSPane::DrawTick(CDC* dc, int row, int column, BOOL flash) {
  const int rows = m_window.Rows();
  const int k = rows * column + row + 1;
  if (row < 0 || row >= rows || column < 0 || column >= m_window.Columns() || m_window.Shown() <= 0 || !m_pQuote ||
      k > m_window.Shown())
    return;
  if (m_bNewRecord && k == m_window.Shown()) {
    m_bNewRecord = FALSE;
    flash = TRUE;
  }
  const Metrics m = BoardMetrics();
  const RECT line = LineRect(row, column);
  const int x = line.left, y = line.top, cw = m.charWidth;
  const platform::HFONT oldFont = m.font ? dc->SelectObject(m.font) : nullptr;
  const COLORREF oldBack = dc->SetBkColor(m_backColour);
  const COLORREF oldText = dc->SetTextColor(m_textColour);
  const int oldMode = dc->SetBkMode(dc->IsPrinting() ? platform::TRANSPARENT : platform::OPAQUE);

  const Stru_TickRec& entry = m_window.Entry(k);
  // Formatted 9 wide but drawn from the second cell on: 123.45 becomes three blanks and six
  // characters, of which the last 8 cells are shown.
  const std::string price = FormatField(3, 9, *m_pQuote, entry.price);
  // The new line is drawn as a plain one: the board has no flash colour for it.
  if (flash)
    if (CQZGdiManager* gdi = Gdi())
      if (const platform::HBRUSH brush = gdi->GetBrush(m_backColour)) dc->FillRect(line, brush);
  const int priceX = x + 5 * cw + (m_bDirectionColumn ? m.wideWidth : 0);
  if (m_bDirectionColumn) {
    const char* side = entry.direction == 2 ? "A" : entry.direction == 1 ? "B" : " ";
    DrawFixedText(dc, x + 5 * cw, y, side, 1, m.wideWidth);
  }
  DrawFixedText(dc, priceX, y, std::string_view(price).substr(1), 8, cw);

  const std::time_t when = entry.time;
  std::tm local{};
  localtime_r(&when, &local);
  char time[16];
  // The first line of the window shows its time whatever day precedes it, so only a day change
  // inside the window shows as a date, such as 03/15 where 0931 would stand.
  if (k == 1 || qel::SameDayOfMonth(entry.time, m_window.Entry(k - 1).time)) {
    std::snprintf(time, sizeof time, "%02d%02d", local.tm_hour, local.tm_min);
    DrawFixedText(dc, x, y, time, 4, cw);
  } else {
    // Another day: its month and day over the time's cells and the free one after.
    std::snprintf(time, sizeof time, "%02d/%02d", local.tm_mon + 1, local.tm_mday);
    DrawFixedText(dc, x, y, time, 5, cw);
  }
  if (entry.volume != 0)
    DrawFixedText(dc, x + 16 * cw + (m_bDirectionColumn ? m.wideWidth : 0), y, FormatVolumeText(entry.volume, 4), 4,
                  cw);

  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  if (oldFont) dc->SelectObject(oldFont);
}

// The first column names the quote and the record mode where the others have the time and last
// headings; the volume heading stands over all of them.
void CTSPane::DrawHeader(CDC* dc) {
  const Metrics m = BoardMetrics();
  const int cw = m.charWidth;
  const int side = m_bDirectionColumn ? m.wideWidth : 0;
  const COLORREF background = m_backColour;
  const std::string time = FieldName(0), last = FieldName(3), volume = FieldName(10);
  const std::string mode =
      platform::ProgramModule().LoadString(m_nTickMode == 1 ? qelres::kTimeSaleMinutes : qelres::kTimeSaleTicks);
  // Cut in store bytes before the conversion, where a double-byte character is two bytes and two
  // cells, so that 8 bytes reach no further than the start of the mode text.
  const std::string name = StoreTextToUtf8(FirstBytes(m_title, 8));
  for (int column = 0; column < m_window.Columns(); ++column) {
    const int x = (m_nColumnGap + m_nColumnWidth) * column + m_nColumnGap / 2;
    if (column == 0) {
      DrawTextAt(dc, x, 0, name, m_textColour, background, m.font);
      DrawTextAt(dc, x + 8 * cw, 0, mode, m_textColour, background, m.font);
    } else {
      DrawTextRightAt(dc, x + 6 * cw, 0, CutToCells(time, 6), m_textColour, background, m.font);
      DrawTextRightAt(dc, x + 7 * cw + (m_bDirectionColumn ? 9 : 8) * cw, 0, CutToCells(last, m_bDirectionColumn ? 9 : 8),
                      m_textColour, background, m.font);
    }
    DrawTextRightAt(dc, x + 16 * cw + side + 4 * cw, 0, CutToCells(volume, 4), m_textColour, background, m.font);
    if (column + 1 < m_window.Columns()) {
      const int lineX = x + 20 * cw + side + m_nColumnGap / 2;
      DrawLine(dc, lineX, 2, lineX, height() - 2, m_textColour);
    }
  }
}

void CTSPane::DrawNewLines(int firstEntry, int lastEntry) {
  platform::CClientDC dc(this);
  RealizePalette(&dc);
  for (int k = firstEntry; k <= lastEntry; ++k) {
    const int row = m_window.RowOf(k), column = m_window.ColumnOf(k);
    DrawTick(&dc, row, column, TRUE);
    dc.AddDrawn(LineRect(row, column));
  }
  ReleasePalette(&dc);
}

// Handles a store notice for this pane's quote; others are dropped by comparing symbol pointers,
// and so is a mask of 0. History notices rebuild from the newest records even when the pane is
// scrolled back, while quote notices ask m_window what changed.
LRESULT CTSPane::TSModeRealtimeDsp(WPARAM code, LPARAM record) {
  if (code != QIN_QUOTE && code != QIN_TICKHISTORY) return 0;
  const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(record);
  const qel::CPaneData* data = GetPaneData();
  if (!notice || !notice->symbol || notice->mask == 0 || !data || !data->m_symbol[0]) return 0;
  if (notice->symbol != TessaryGetQuoteSymbol(data->m_symbol)) return 0;
  const auto rebuild = [this] {
    m_bPrepared = FALSE;
    m_bNewRecord = TRUE;
    m_nPrepareMode = CTSWindow::kPrepareNewest;
    Refresh();
  };
  if (code == QIN_TICKHISTORY) {
    rebuild();
    return 0;
  }
  // Before the first drawing the window is made whole there.
  if (!m_bPrepared || m_window.Rows() < 1 || !m_pQuote || !m_window.HasBuffer()) return 0;
  // Ticks are read one by one as far as the window needs them; minute
  // records (a few hundred a day) whole.
  CTSWindow::Live live = CTSWindow::Live::kIgnored;
  if (m_nTickMode == 1) {
    std::vector<Stru_TickRec> records;
    if (!ReadRecords(records, kLiveMinutesFailure)) return 0;
    live = m_window.OnRecords(records, true);
  } else {
    const char* quote = m_pQuote->code;
    // The store counts ticks from 1 and the window from 0, hence index + 1.
    live = m_window.OnRecords(
        TessaryGetNumberOfQuoteTick(quote),
        [quote](int index, Stru_TickRec* record) {
          return TessaryGetOneRecOfQuoteTick(quote, reinterpret_cast<char*>(record), index + 1) != 0;
        },
        false);
  }
  switch (live) {
    case CTSWindow::Live::kIgnored: break;
    case CTSWindow::Live::kReplacedLast: DrawNewLines(m_window.Shown(), m_window.Shown()); break;
    case CTSWindow::Live::kAppended: DrawNewLines(m_window.FirstNew(), m_window.Shown()); break;
    case CTSWindow::Live::kMoveColumn:
      // The window already counts the new record but may hold no line for it yet; the forward
      // preparation at the next Draw fetches it.
      m_bPrepared = FALSE;
      m_bNewRecord = TRUE;
      m_nPrepareMode = CTSWindow::kPrepareColumnForward;
      Refresh();
      break;
    case CTSWindow::Live::kRebuild: rebuild(); break;
  }
  return 0;
}

// Moves at once, unlike the live path, which waits for Draw. The mode is cleared so that a later
// Draw does not repeat the move, and nothing is repainted when PrepareData returns FALSE.
void CTSPane::StepWindow(int mode) {
  m_nPrepareMode = mode;
  const BOOL moved = PrepareData();
  m_nPrepareMode = CTSWindow::kPrepareNothing;
  if (moved) Refresh();
}

void CTSPane::OnHScroll(unsigned code, int thumb) {
  if (!m_pQuote || !m_window.HasBuffer() || m_window.Shown() < 1 || m_window.Rows() < 1 || m_window.Columns() < 1)
    return;
  int mode = CTSWindow::kPrepareNothing;
  switch (code) {
    case platform::SB_LINEUP: mode = CTSWindow::kPrepareColumnBack; break;
    case platform::SB_LINEDOWN: mode = CTSWindow::kPrepareColumnForward; break;
    case platform::SB_PAGEUP: mode = CTSWindow::kPreparePageBack; break;
    case platform::SB_PAGEDOWN: mode = CTSWindow::kPreparePageForward; break;
    case platform::SB_THUMBPOSITION: {
      // A released thumb picks only a direction: with the bar at 50, a thumb at 10 goes back one
      // page, and UpdateScrollBar then sets the bar to the page reached.
      const int current = std::max(0, m_window.First() / std::max(m_nScrollScale, 1));
      if (thumb < current) mode = CTSWindow::kPreparePageBack;
      if (thumb > current) mode = CTSWindow::kPreparePageForward;
      break;
    }
    default: break;
  }
  if (mode == CTSWindow::kPrepareNothing) return;
  StepWindow(mode);
  UpdateScrollBar();
}

bool CTSPane::event(QEvent* event) {
  // Ctrl+Left and Ctrl+Right page the trades here, before the board's keys.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt send the press to keyPressEvent instead of firing the
    // shortcut, and the board's key table does bind both keys. The mask drops the keypad flag, so
    // arrows that carry it match too.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
      event->accept();
      return true;
    }
  }
  return CModePaneWnd::event(event);
}

// Turns keys into the same codes the scroll bar sends, which act only if the frame has its bar 0.
// A listed key with an unsuitable modifier leaves code at -1 and goes on to the text check below.
void CTSPane::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  CQZPaneFrame* frame = GetPaneFrame();
  const bool bar = frame && frame->GetScrollBarCtrl(0);
  const bool plain = mods == Qt::NoModifier, ctrl = mods == Qt::ControlModifier;
  int code = -1;
  switch (event->key()) {
    case Qt::Key_Up: code = plain ? platform::SB_LINEUP : -1; break;
    case Qt::Key_Down: code = plain ? platform::SB_LINEDOWN : -1; break;
    case Qt::Key_Left: code = plain ? platform::SB_LINEUP : ctrl ? platform::SB_PAGEUP : -1; break;
    case Qt::Key_Right: code = plain ? platform::SB_LINEDOWN : ctrl ? platform::SB_PAGEDOWN : -1; break;
    case Qt::Key_PageUp: code = plain ? platform::SB_PAGEUP : -1; break;
    case Qt::Key_PageDown: code = plain ? platform::SB_PAGEDOWN : -1; break;
    case Qt::Key_End:
      if (bar && (plain || ctrl)) StepWindow(CTSWindow::kPrepareEnd);
      UpdateScrollBar();
      return;
    default: break;
  }
  if (code >= 0) {
    if (bar) OnHScroll(static_cast<unsigned>(code), 0);
    return;
  }
  // Key-downs stop here (Tab and Insert too); typed characters go on.
  if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    ForwardTypedText(event);
    return;
  }
  event->accept();
}

void CTSPane::SetTickMode(int mode) {
  if (mode == m_nTickMode) return;
  m_nTickMode = mode;
  if (qel::CPaneData* data = GetPaneData()) data->m_timeSalesTickMode = mode;
  ReloadSymbol();
  Relayout();
  Refresh();
}

// Only the low 16 bits of the hint choose the case. A font change needs a new layout because the
// grid is built from character sizes, while 4 and 7 only reload and repaint.
void CTSPane::OnDocUpdate(void* sender, int hint, void*) {
  switch (hint & 0xFFFF) {
    case kHintFont:
      ApplyPageSettings();
      Relayout();
      Refresh();
      break;
    case kHintPaneSymbol:
      if (sender == this) break;
      ReloadSymbol();
      Relayout();
      Refresh();
      break;
    case 4:
    case 7:
      ApplyPageSettings();
      Refresh();
      break;
    default: break;  // the palette among them
  }
}

// The quote pointer is dropped when the store stops and looked up anew when it runs. With m_pQuote
// null, Draw, scrolling and quote notices do nothing.
void CTSPane::OnDataService(BOOL running) {
  if (running) {
    // A quote the new database no longer has is given up.
    if (!LookUpQuote()) m_hold.Release();
    Relayout();
  } else {
    // The hold keeps the code: its subscription outlives the store.
    m_pQuote = nullptr;
    m_window.SetCount(0);
    m_bPrepared = FALSE;
  }
  Refresh();
}

LRESULT CTSPane::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUOTEINSTANT: return TSModeRealtimeDsp(wParam, lParam);
    case platform::WM_HSCROLL:
      OnHScroll(static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
      return CModePaneWnd::DefWindowProc(message, wParam, lParam);
    case CQZFlashManager::kFlashEndMessage: {
      const auto* flash = reinterpret_cast<const QZFlashInfo*>(lParam);
      // Redraws the line whose flash has ended; negative cells are skipped here, and DrawTick
      // drops those past the window.
      if (flash && flash->row >= 0 && flash->column >= 0) {
        platform::CClientDC dc(this, nullptr);
        RealizePalette(&dc);
        DrawTick(&dc, flash->row, flash->column, FALSE);
        dc.AddDrawn(LineRect(flash->row, flash->column));
        ReleasePalette(&dc);
      }
      return 0;
    }
    default: return CModePaneWnd::DefWindowProc(message, wParam, lParam);
  }
}
