/*
 * Draws one symbol's ticks or minutes of the day as a price line, with optional volume below, in a
 * window of up to 330 records. Load only resets the state and asks for a read; the next paint
 * fetches the records through ReadAll, and Paint fills in slots, time axis and scales where they
 * are marked invalid. Quote notices then reach OnQuoteInstant, which appends or rereads records
 * and chooses between a full repaint and the narrow strips of PaintUpdate. A perScreen of 0 means
 * the slots are not computed yet, which scrolling, hit-testing and tracking test first.
 */
#include "qelboardintraday/pv_pane.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/color.h"
#include "platform/frame_wnd.h"
#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "platform/win_app.h"
#include "platform/window_dc.h"
#include "qelboardchart/chart_draw.h"
#include "qelboardchart/chart_fonts.h"
#include "qelboardcore/ta_obj.h"
#include "qelboardcore/tick_records.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelboarddraw/text_runs.h"
#include "qelboardpanes/board_hints.h"
#include "qelres/strings.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/number_format.h"
#include "qelshellcore/settings.h"
#include "tessary/tessary.h"

using platform::CDC;
using platform::COLORREF;
using platform::RECT;
using platform::UINT;

namespace qel {
namespace {

// ReadAll hands one of the first two texts to ReadQuoteTicks and OnQuoteInstant one of the last
// two, chosen by the tick mode.
constexpr const char* kReadFailure = "CPriceVolumePane::OnDraw: new Stru_TickRec[nReadRec+5] Fails";
constexpr const char* kReadMinutesFailure = "CPriceVolumePane::OnDraw: new Stru_MinTickRec[nReadRec+5] Fails";
constexpr const char* kUpdateFailure = "CPriceVolumePane::OnQuoteInstant():PVolTick: new Stru_TickRec[nTotalTick+5] Fails";
constexpr const char* kUpdateMinutesFailure =
    "CPriceVolumePane::OnQuoteInstant():PVolMinute: new Stru_MinTickRec[nTotalTick+5] Fails";

std::string Text(std::uint32_t id) { return platform::ProgramModule().LoadString(id); }


// The length is capped at kSymbolSize - 1, so a symbol field without a closing zero is not read
// past its end. Without pane data the code is empty, which callers take as no symbol.
std::string PaneCode(const CPaneData* data) {
  return data ? std::string(data->m_symbol, strnlen(data->m_symbol, CPaneData::kSymbolSize - 1)) : std::string();
}

// Bytes that are already valid UTF-8 pass unchanged, so such a name is not converted a second
// time.
std::string Utf8Of(std::string_view bytes) {
  const std::string text(bytes);
  return platform::TextCodec::IsValidUtf8(text) ? text : platform::TextCodec::Instance().ToUtf8(1, text);
}

// A part under 2 pixels wide or 3 high is skipped by Paint, and so is an inverted one, whose
// difference is negative.
bool Drawable(const RECT& r) { return r.right - r.left >= 2 && r.bottom - r.top >= 3; }


}  // namespace

// The cross-hair over the chart: two lines in the inspector colour, painted
// apart from the chart's picture.
class CPriceVolumeCrossHair : public QWidget {
 public:
  // The overlay is as large as the pane, so mouse events have to fall through it or the pane's own
  // tracking would get none. It stays hidden until Place receives an x of 0 or more.
  explicit CPriceVolumeCrossHair(QWidget* pane) : QWidget(pane) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  // Takes pane coordinates; a negative x hides both lines. The old plot and position are copied
  // before the fields change, because the strips where the old lines stood must be invalidated
  // too.
  void Place(const RECT& plot, int x, int y, COLORREF colour) {
    const RECT before = m_plot;
    const int oldX = m_x, oldY = m_y;
    m_plot = plot;
    m_x = x;
    m_y = y;
    m_colour = colour;
    // Keeping the overlay at the pane's full rectangle makes its coordinates the same as the
    // pane's, so no offset is needed when painting.
    if (geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
    if (x < 0) {
      hide();
      return;
    }
    // Only strips one pixel thick are invalidated, first where the old lines stood and then where
    // the new ones go, instead of the whole overlay at each mouse move.
    if (oldX >= 0 && isVisible()) {
      update(QRect(before.left, oldY, before.right - before.left, 1));
      update(QRect(oldX, before.top, 1, before.bottom - before.top));
    }
    update(QRect(plot.left, y, plot.right - plot.left, 1));
    update(QRect(x, plot.top, 1, plot.bottom - plot.top));
    show();
    raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_x < 0) return;
    QPainter painter(this);
    const QColor colour(platform::GetRValue(m_colour), platform::GetGValue(m_colour), platform::GetBValue(m_colour));
    painter.fillRect(QRect(m_plot.left, m_y, m_plot.right - m_plot.left, 1), colour);
    painter.fillRect(QRect(m_x, m_plot.top, 1, m_plot.bottom - m_plot.top), colour);
  }

 private:
  RECT m_plot{};
  int m_x = -1;
  int m_y = -1;
  COLORREF m_colour = 0;
};

// The order matters: ApplyPageSettings finds the symbol's decimals and price base, and Load then
// copies them into the slot set. No records are read here; that waits for the first paint.
CPriceVolumePane::CPriceVolumePane(const platform::CreateParams& params) : CModePaneWnd(params) {
  qelres::RegisterProgramStrings();
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_showVolume = ReadShowVolume();
  m_crossHair = new CPriceVolumeCrossHair(this);
  RegisterCommands();
  ApplyPageSettings(true);
  Load();
}

// The quote's hold goes with the pane (m_hold).
CPriceVolumePane::~CPriceVolumePane() { WriteShowVolume(m_showVolume); }

CQZGdiManager* CPriceVolumePane::Gdi() const {
  CPaneView* view = GetView();
  return view ? view->GetGdiManager() : nullptr;
}

// A slot out of range or a pane without page data gives 0, which is black. While m_printing is set
// the page is not consulted at all.
COLORREF CPriceVolumePane::Colour(int slot) const {
  if (slot < 0 || slot >= kColorSlotCount) return 0;
  if (m_printing) return PrintColors()[static_cast<std::size_t>(slot)];
  CPaneView* view = GetView();
  const CPageData* page = view ? view->GetPageData() : nullptr;
  return page ? page->m_colorSet.m_colors[static_cast<std::size_t>(slot)] : 0;
}

// Slots from kColorChartBackground to kColorChartGrid are shifted onto the range that starts at
// kBackgroundSlot, so the two ranges must keep the same order: the slot after
// kColorChartBackground becomes kBackgroundSlot + 1. Other slots go through unchanged.
COLORREF CPriceVolumePane::GetColor(int slot) const {
  if (slot >= kColorChartBackground && slot <= kColorChartGrid) return Colour(slot - kColorChartBackground + kBackgroundSlot);
  return Colour(slot);
}

// The volume indicator is handed its colour table here, so this has to run again whenever
// m_printing flips or the page's colours change.
void CPriceVolumePane::ApplyColours() {
  if (!m_volume) return;
  if (m_printing) {
    m_volume->SetColors(PrintColors().data());
  } else if (CPaneView* view = GetView(); view && view->GetPageData()) {
    m_volume->SetColors(view->GetPageData()->m_colorSet.m_colors.data());
  }
}

// The pane data's last quote comes first, and the pane's own code is used when that is empty or
// unknown to the store. The result can be null, and both callers check for it.
const tagQZIQuoteSymbol* CPriceVolumePane::LastQuote() const {
  const CPaneData* data = GetPaneData();
  if (!data) return nullptr;
  const std::string last(data->m_lastQuote, strnlen(data->m_lastQuote, CPaneData::kSymbolSize - 1));
  if (const tagQZIQuoteSymbol* quote = last.empty() ? nullptr : TessaryGetQuoteSymbol(last.c_str())) return quote;
  return m_code.empty() ? nullptr : TessaryGetQuoteSymbol(m_code.c_str());
}

// The price is converted with the slot set's current format, so SetPriceFormat must have run for
// this symbol first. Minute records get direction 0 whatever the store holds.
Stru_TickRec CPriceVolumePane::ToRecord(const Stru_TickRec& stored) const {
  Stru_TickRec record{};
  record.time = stored.time;
  record.price = m_slotSet.ToBarPrice(stored.price);
  record.volume = stored.volume;
  record.direction = m_mode == PVolMinute ? 0 : stored.direction;
  return record;
}

// ---- settings and data ----

void CPriceVolumePane::LoadSymbolInfo() {
  const std::string code = PaneCode(GetPaneData());
  const tagQZIQuoteSymbol* quote = code.empty() ? nullptr : TessaryGetQuoteSymbol(code.c_str());
  if (!quote) return;  // the previous settings stay
  // The members change only once the quote is found, so code, name, decimals and price base keep
  // describing the same symbol.
  m_code = code;
  m_name = Utf8Of(QuoteNameBytes(*quote));
  m_hold.Take(quote, true);
  m_decimals = quote->decimals;
  m_priceBase = quote->priceBase;
  m_exchangeClass = GetExchangeClass(std::string_view(quote->exchange, 4));
  // Any stored mode other than 1 counts as ticks. As the pane data overrides m_mode here, a caller
  // that changes the mode must write it there before calling.
  if (const CPaneData* data = GetPaneData()) m_mode = data->m_priceVolumeTickMode == 1 ? PVolMinute : PVolTick;
  m_slotSet.SetPriceFormat(m_decimals, m_priceBase);
  if (IsActivePane()) OnActivatePane(TRUE);  // the search box shows the pane's code
}

// Drops the scales and axis last, so that the next paint measures with the new fonts and price
// format. The records stay; a caller that needs them read again calls Load afterwards, as the
// options hint does.
void CPriceVolumePane::ApplyPageSettings(bool rebuild) {
  const ChartFonts fonts = BoardChartFonts(Gdi());
  m_titleFont = fonts.title;
  m_axisFont = fonts.axis;
  m_boldAxisFont = fonts.boldAxis;
  LoadSymbolInfo();
  if (const CPaneData* data = GetPaneData()) {
    m_grid = data->m_grid != 0;
    m_inspector = data->m_inspector != 0;
  }
  RemoveCrossHair();
  if (rebuild) RebuildIndicators();
  ApplyColours();
  InvalidateCaches();
}

void CPriceVolumePane::RebuildIndicators() {
  // A volume object of the right type is reused and only gets its parameters again.
  // m_indicatorCount then tells Layout whether to reserve a part below the price.
  if (!m_volume || m_volume->GetType() != 1) m_volume = CreatePriceVolumeTAObject(1);
  m_indicatorCount = m_volume ? 1 : 0;
  if (CPaneView* view = GetView(); m_volume && view && view->GetPageData())
    m_volume->SetParams(&view->GetPageData()->m_taParam);
}

// Only derived data is dropped: records, window position and slots stay. Paint recomputes each
// piece when it finds it invalid.
void CPriceVolumePane::InvalidateCaches() {
  m_priceScale.valid = false;
  m_timeAxisValid = false;
  if (m_volume) m_volume->Invalidate();
}

// Reads nothing itself: m_reload makes the next paintEvent call ReadAll, so the caller still has
// to ask for a repaint. Until records arrive the window holds the empty ones of Reset, and IsFresh
// keeps OnQuoteInstant from comparing the day with them.
void CPriceVolumePane::Load() {
  m_slots.perScreen = 0;
  InvalidateCaches();
  m_reload = true;
  m_slotSet.Clear();
  m_slotSet.SetPriceFormat(m_decimals, m_priceBase);
  RemoveCrossHair();
  m_window.Reset();
  m_minuteCount = 0;
  m_added = 0;
}

// The paint-time reload: every record of the day from the store.
void CPriceVolumePane::ReadAll() {
  // Cleared before the read, so a missing quote or a failed read is not tried again at every
  // paint; the next Load sets it again.
  m_reload = false;
  const tagQZIQuoteSymbol* quote = LastQuote();
  if (!quote) return;
  // The copy takes the field's full length and c_str supplies the closing zero, so the quote's
  // code field need not have one.
  const std::string code(quote->code, kSymbolCodeLength);
  const bool minutes = m_mode == PVolMinute;
  std::vector<Stru_TickRec> stored;
  if (!ReadQuoteTicks(code.c_str(), minutes, stored, minutes ? kReadMinutesFailure : kReadFailure)) return;
  // Kept so that OnQuoteInstant can tell a changed newest minute, where the count is the same,
  // from a new one.
  if (minutes) m_minuteCount = static_cast<int>(stored.size());
  for (Stru_TickRec& record : stored) record = ToRecord(record);
  m_window.Replace(std::move(stored));
  m_window.FollowNewest();
  // Makes Paint compute the slots again and set the scroll bar for the new number of records.
  m_slots.perScreen = 0;
  InvalidateCaches();
}

// ---- geometry ----

bool CPriceVolumePane::Layout(const RECT& client) {
  m_layoutValid = LayoutChart(client, m_titleFont.height, m_axisFont.height, m_axisFont.digitWidth, m_indicatorCount,
                              &m_layout, 1);
  // Without volume the price part takes over the whole plot. Toggling the volume therefore needs a
  // new layout and a new price scale.
  if (m_layoutValid && !m_showVolume) m_layout.price = m_layout.plot;
  return m_layoutValid;
}

// The 330 slots get a margin of 330 / 15 = 22, so the plot's width is divided among 352, and the
// step is 330 / 10 = 33. The first slot stays 0 because slots count within the window; the offset
// into the day's records is kept by m_window.
void CPriceVolumePane::ComputeSlots() {
  m_slots = BarSlots{};
  m_slots.perScreen = kPriceVolumeSlots + kPriceVolumeSlots / 15;
  m_slots.margin = kPriceVolumeSlots / 15;
  m_slots.step = kPriceVolumeSlots / 10;
  m_slots.first = 0;
  m_slots.visible = kPriceVolumeSlots;
  m_slots.slotWidth = SlotWidth(m_layout.plot.right - m_layout.plot.left, m_slots.perScreen);
  // Without a cross-hair the title shows the window's last record; with one, the selection stays
  // where the cursor put it. An empty window selects slot 0, which InfoLineValues shows as an
  // empty record.
  if (m_crossX < 0) m_selected = std::max(m_window.Count() - 1, 0);
}

int CPriceVolumePane::SlotX(int i) const { return qel::SlotX(m_layout.plot, m_slots, i); }

void CPriceVolumePane::UpdateScrollBar() {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  // Before the slots are known the bar is shown but disabled, with an empty range.
  if (m_slots.perScreen == 0) {
    frame->SetScrollBar(0, 0, 0, 0, 0, CQZPaneFrame::kShow | CQZPaneFrame::kDisable);
    return;
  }
  BarSlots at = m_slots;
  // The slots start at 0 within the window, so the bar needs the position in the whole day
  // instead. A window that follows the newest of 1000 records has position 999, hence the clamp to
  // the bar's range below.
  at.first = m_window.Position();
  const ChartScrollBar bar = ComputeChartScrollBar(at, m_window.Total());
  frame->SetScrollBar(0, bar.min, bar.max, std::clamp(bar.pos, bar.min, bar.max), bar.page,
                      CQZPaneFrame::kShow | (bar.enabled ? CQZPaneFrame::kEnable : CQZPaneFrame::kDisable));
}

void CPriceVolumePane::SetupScrollBars(const platform::Size*) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  frame->BeginScrollBars();
  frame->ShowScrollBar(0, CQZPaneFrame::kShow | CQZPaneFrame::kEnable);
  frame->ShowScrollBar(1, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->EndScrollBars();
}

// Sets slots and scroll bar from the first real size, ahead of the first paint. Load's perScreen
// of 0 would otherwise leave that to Paint.
void CPriceVolumePane::OnFirstLayout() {
  if (Layout(RECT{0, 0, width(), height()})) {
    ComputeSlots();
    UpdateScrollBar();
  }
}

void CPriceVolumePane::resizeEvent(QResizeEvent* event) {
  CModePaneWnd::resizeEvent(event);
  // Slots that were not computed yet are left to Paint, which works from the size it finds then.
  if (m_slots.perScreen > 0 && Layout(RECT{0, 0, width(), height()})) {
    ComputeSlots();
    InvalidateCaches();
    UpdateScrollBar();
  }
  RemoveCrossHair();
  platform::InvalidateRect(this);
}

void CPriceVolumePane::ScrollBy(int delta) {
  if (m_slots.perScreen == 0 || delta == 0) return;
  m_window.ScrollBy(delta);
  // A jump to the end has the next Paint compute the slots again. Until then UpdateScrollBar shows
  // the bar disabled, and Paint's own call enables it again where there is something to scroll.
  if (delta == kScrollToEnd) m_slots.perScreen = 0;
  m_slots.first = 0;
  m_slots.visible = kPriceVolumeSlots;
  InvalidateCaches();
  UpdateScrollBar();
  platform::InvalidateRect(this);
}

// Returns a slot, not necessarily a record: a window with few records leaves slots empty, so users
// of the result compare it with Count, as InfoLineValues does. Without a layout or slots it is -1.
int CPriceVolumePane::HitTest(int x, int y) const {
  if (!m_layoutValid || m_slots.perScreen == 0) return -1;
  return HitTestBar(m_layout.plot, m_slots, x, y);
}

// ---- the inspector ----

void CPriceVolumePane::Track(int x, int y) {
  // Moves selection, title and cross-hair to a point in pane coordinates. Negative coordinates
  // mean no point: the selection returns to the window's last record and the cross-hair goes away.
  if (m_slots.perScreen == 0) return;
  int slot = x < 0 || y < 0 ? -1 : HitTest(x, y);
  if (slot < 0) slot = std::max(m_window.Count() - 1, 0);
  if (slot != m_selected) {
    m_selected = slot;
    // Only the title band is drawn, directly and outside a paint event, and only when the slot
    // changed, so moving within one slot costs no text drawing.
    if (m_layoutValid && isVisible()) {
      const RECT band = m_layout.title;
      platform::CClientDC dc(this, &band);
      RealizePalette(&dc);
      DrawInfoLine(&dc, m_selected);
      if (m_volume) m_volume->DrawLegend2(*this, &dc, 0, m_selected, slot);
      ReleasePalette(&dc);
    }
  }
  const RECT& plot = m_layout.plot;
  // The hit test and this test are separate: a point outside the plot still selects a record but
  // shows no cross-hair.
  const bool inside = m_layoutValid && x >= plot.left && x < plot.right && y >= plot.top && y < plot.bottom;
  m_crossX = inside ? x : -1;
  m_crossY = inside ? y : -1;
  ShowCrossHair();
}

void CPriceVolumePane::ShowCrossHair() {
  if (!m_crossHair) return;
  // An x of -1 is the signal to hide, used when the inspector is off or the layout is invalid,
  // even if m_crossX still holds a position.
  m_crossHair->Place(m_layout.plot, m_inspector && m_layoutValid ? m_crossX : -1, m_crossY, Colour(kInspectorSlot));
}

void CPriceVolumePane::RemoveCrossHair() {
  m_crossX = m_crossY = -1;
  ShowCrossHair();
}

bool CPriceVolumePane::CanTrack() const { return m_slots.perScreen > 0 && m_inspector && m_layoutValid; }

// Runs on the idle message, so the title and cross-hair also react when the cursor has left the
// pane and no more mouse moves arrive.
void CPriceVolumePane::TrackCursor() {
  if (!isVisible() || !CanTrack()) return;
  const QPoint at = mapFromGlobal(QCursor::pos());
  Track(at.x(), at.y());
}

void CPriceVolumePane::mouseMoveEvent(QMouseEvent* event) {
  // Moves are ignored while the top-level window is inactive or disabled, for instance behind a
  // modal dialog.
  const QWidget* top = window();
  if (top->isActiveWindow() && top->isEnabled() && CanTrack()) {
    const QPoint at = event->position().toPoint();
    Track(at.x(), at.y());
  }
  CModePaneWnd::mouseMoveEvent(event);
}

void CPriceVolumePane::contextMenuEvent(QContextMenuEvent* event) {
  CPaneFrame* frame = GetFrame();
  // The clicked pane becomes the active one before the menu opens, since the menu belongs to the
  // main window and not to this pane.
  if (CPaneView* view = frame ? frame->GetView() : nullptr) view->ActivatePaneFrame(frame);
  RemoveCrossHair();
  platform::TrackPopupMenu(kPriceVolumeMenuResource, 0, event->globalPos(), platform::AfxGetMainWnd());
}

// Key-downs stop here (Tab and Insert too); typed characters go on.
void CPriceVolumePane::keyPressEvent(QKeyEvent* event) {
  // Only text that starts with a printable character is forwarded. Control characters such as the
  // one Tab produces fail the test and are accepted below, which keeps them from the parent
  // widgets.
  if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    ForwardTypedText(event);
    return;
  }
  event->accept();
}

platform::LRESULT CPriceVolumePane::DefWindowProc(UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_QUOTEINSTANT) {
    OnQuoteInstant(wParam, reinterpret_cast<const tagQZIQuoteNotify*>(lParam));
    return 0;
  }
  if (message == platform::WM_HSCROLL) {
    // The low word of wParam is the scroll action and the high word the thumb position. The copy
    // carries the position in the whole day, because m_slots.first is always 0 within the window.
    BarSlots at = m_slots;
    at.first = m_window.Position();
    ScrollBy(ScrollDeltaOf(static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), at,
                           m_window.Total()));
    return 0;
  }
  // Tracking is an addition here: the message still goes on to the base class.
  if (message == platform::WM_IDLEUPDATECMDUI) TrackCursor();
  return CModePaneWnd::DefWindowProc(message, wParam, lParam);
}

// ---- hints and commands ----

void CPriceVolumePane::RepaintNow() {
  platform::InvalidateRect(this);
  repaint();
}

// The low 16 bits of the hint select the case. Cases that break get the invalidation at the end;
// those that return have either repainted already or need no repaint from here.
void CPriceVolumePane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  switch (hint & 0xFFFF) {
    case kHintFont:
    case qelboard::kHintColors: ApplyPageSettings(false); break;
    case kHintPaneSymbol:
      LoadSymbolInfo();
      Load();
      break;
    case qelboard::kHintOptions: {
      // The hint object is not a pointer here but a set of flags. Changed indicators or their
      // parameters rebuild the volume object and read the records again; other options only
      // refresh the settings.
      const auto flags = reinterpret_cast<std::intptr_t>(hintObject);
      const bool rebuild = (flags & (qelboard::kOptionIndicators | qelboard::kOptionTAParams)) != 0;
      ApplyPageSettings(rebuild);
      if (rebuild) Load();
      break;
    }
    case qelboard::kHintSymbolDatabase:
      if (CPaneFrame* frame = GetFrame()) frame->ValidatePaneSymbol();
      return;
    case qelboard::kHintRefresh:
      LoadSymbolInfo();
      Load();
      RepaintNow();
      return;
    case qelboard::kHintHistoryData:
    case qelboard::kHintSymbolReset: return;
    default: CModePaneWnd::OnDocUpdate(sender, hint, hintObject); return;
  }
  platform::InvalidateRect(this);
}

void CPriceVolumePane::SetTickMode(int mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  // Must come before LoadSymbolInfo, which sets m_mode again from the pane data and would
  // otherwise bring the old mode back.
  if (CPaneData* data = GetPaneData()) data->m_priceVolumeTickMode = mode;
  LoadSymbolInfo();
  Load();
  platform::InvalidateRect(this);
}

void CPriceVolumePane::RegisterCommands() {
  OnCommand(kCmdPriceVolumeGrid, [this] {
    m_grid = !m_grid;
    if (CPaneData* data = GetPaneData()) data->m_grid = m_grid;
    RepaintNow();
  });
  OnUpdateCommand(kCmdPriceVolumeGrid, [this](platform::CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_grid ? 1 : 0);
  });
  OnCommand(kCmdPriceVolumeInspector, [this] {
    m_inspector = !m_inspector;
    if (CPaneData* data = GetPaneData()) data->m_inspector = m_inspector;
    // Puts the title back on the window's last record, since no tracking follows while the
    // inspector is off.
    if (!m_inspector) Track(-1, -1);
    ShowCrossHair();
  });
  OnUpdateCommand(kCmdPriceVolumeInspector, [this](platform::CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_inspector ? 1 : 0);
  });
  for (const UINT id : {kCmdPriceVolumeTickMode1, kCmdPriceVolumeTickMode2}) {
    // The command ids are consecutive, so the distance from the first gives the mode as the pane
    // data stores it: 0 or 1.
    const int mode = static_cast<int>(id - kCmdPriceVolumeTickMode1);
    OnCommand(id, [this, mode] { SetTickMode(mode); });
    OnUpdateCommand(id, [this, mode](platform::CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetCheck(m_mode == mode ? 1 : 0);
    });
  }
  OnCommand(kCmdShowVolume, [this] {
    m_showVolume = !m_showVolume;
    InvalidateCaches();
    // The price part grows or shrinks with this switch, so the layout is made again at once, along
    // with the price scale dropped above.
    if (m_slots.perScreen > 0) Layout(RECT{0, 0, width(), height()});
    RepaintNow();
  });
  OnUpdateCommand(kCmdShowVolume, [this](platform::CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_showVolume ? 1 : 0);
  });
}

// ---- live updates ----

void CPriceVolumePane::OnQuoteInstant(platform::WPARAM code, const tagQZIQuoteNotify* notice) {
  m_lastMinuteUpdated = m_newMinute = false;
  if (code != QIN_QUOTE && code != QIN_TICKHISTORY) return;
  if (!notice || !notice->symbol || notice->mask == 0 || (code == QIN_QUOTE && !notice->live)) return;
  // Symbols are compared by address with the store's own entry for the pane's code, not by their
  // text.
  if (m_code.empty() || notice->symbol != TessaryGetQuoteSymbol(m_code.c_str())) return;
  const bool minutes = m_mode == PVolMinute;
  const char* storeCode = m_code.c_str();
  auto storeCount = [&] {
    return std::max(minutes ? TessaryGetNumberOfMinQuoteTick(storeCode) : TessaryGetNumberOfQuoteTick(storeCode), 0);
  };
  // The empty records of a load are no day's records: nothing to compare the day with.
  const bool fresh = m_window.IsFresh();
  // Before the first read the window counts as holding 0 records, although Total would report the
  // empty ones of Reset.
  const int before = fresh ? 0 : m_window.Total();
  const std::int32_t beforeTime = before > 0 ? m_window.All().back().time : 0;
  int n = storeCount();
  // The store has lost the day's records, so the held ones go too. Load alone would leave its
  // empty records in place, hence the empty Replace; the count is then taken once more.
  if (n < 1 && before > 0) {
    Load();
    m_window.Replace({});
    n = storeCount();
  }
  if (!minutes && code == QIN_QUOTE && !fresh && n > before) {
    // Store indexes start at 1: with 100 records held and 103 in the store, records 101, 102 and
    // 103 are read and appended. The first failed read ends the loop, and the total below counts
    // only what arrived.
    for (int index = before + 1; index <= n; ++index) {
      Stru_TickRec tick{};
      if (!TessaryGetOneRecOfQuoteTick(storeCode, reinterpret_cast<char*>(&tick), index)) break;
      m_window.Append(ToRecord(tick));
    }
  } else if (n >= 1) {
    std::vector<Stru_TickRec> stored;
    if (!ReadQuoteTicks(storeCode, minutes, stored, minutes ? kUpdateMinutesFailure : kUpdateFailure)) return;
    const int read = static_cast<int>(stored.size());
    if (minutes) {
      // As many minutes as at the last read means the newest one changed in place: 120 read after
      // 120. A count of 121 is a new minute. The test on the records held before excludes a window
      // that has fewer than were read.
      if (read > 0 && read == m_minuteCount && before >= read) {
        m_lastMinuteUpdated = true;
      } else {
        m_newMinute = true;
      }
      m_minuteCount = read;
    }
    for (Stru_TickRec& record : stored) record = ToRecord(record);
    m_window.Replace(std::move(stored));
  } else if (fresh) {
    m_window.Replace({});
  }
  const int total = m_window.Total();
  // The newest record now falls on another day than the newest one before the update, so a new day
  // has begun and everything is loaded afresh. A former time of 0 is no basis for comparison.
  if (beforeTime != 0 && total > 0 && !SameDayOfMonth(m_window.All().back().time, beforeTime)) {
    LoadSymbolInfo();
    Load();
    RepaintNow();
    return;
  }
  m_added = total - before;
  // A window scrolled back stays as it is: its records are in place and the newer ones lie outside
  // it.
  if (!m_window.AtEnd()) return;
  // A history notice or the first records after a load can change any part of the chart, so strips
  // would not be enough.
  bool full = code == QIN_TICKHISTORY || fresh;
  if (m_window.Advance(m_added)) full = true;
  if (m_crossX < 0) m_selected = std::max(m_window.Count() - 1, 0);
  if (m_window.Count() == 0) {
    full = true;
  } else if (!full) {
    const Stru_TickRec& newest = m_window.At(m_window.Count() - 1);
    // A partial draw reuses the scales, so it needs a newest record that fits them. On a price
    // scale from 980 to 1020 a trade at 1021 forces a full repaint; one at 1020 does not.
    if (!m_priceScale.valid || m_priceScale.rows == 0 || newest.price > m_priceScale.highest ||
        newest.price < m_priceScale.lowest)
      full = true;
    if (m_showVolume && m_volume && (!m_volume->IsScaled() || newest.volume > m_volumeScaleMax)) full = true;
  }
  if (minutes && m_lastMinuteUpdated) m_added = 1;
  // Without a visible pane, a layout or slots there is no standing picture to add to, so
  // everything is dropped and painted anew.
  if (full || !isVisible() || !m_layoutValid || m_slots.perScreen == 0) {
    InvalidateCaches();
    RepaintNow();
    return;
  }
  PaintUpdate(minutes && m_lastMinuteUpdated);
}

// Outside painting: what the update added into the window's back buffer, then
// that much shown at once. A newest minute that changed in place is drawn
// again with everything under it, from the state, in its strip. The title
// and the chart's strips are shown apart, so that neither shows the span
// between them.
void CPriceVolumePane::PaintUpdate(bool minuteReplaced) {
  const RECT client{0, 0, width(), height()};
  m_drawn.clear();
  std::vector<RECT> title;
  {
    platform::CClientDC dc(this);
    RealizePalette(&dc);
    if (minuteReplaced) {
      const int count = m_window.Count();
      const RECT& plot = m_layout.plot;
      // The line into the newest minute starts at the one before it, so the strip begins there.
      // With 200 minutes it runs from slot 198 to one slot width past slot 199, held to the plot's
      // edges.
      const int left = count >= 2 ? SlotX(count - 2) : plot.left;
      const RECT strip{std::max(left, plot.left - 1), plot.top - 1,
                       std::min(SlotX(count - 1) + m_slots.slotWidth + 1, plot.right + 2), plot.bottom + 2};
      dc.SaveDC();
      dc.IntersectClipRect(strip);
      dc.FillSolidRect(strip, Colour(kBackgroundSlot));
      // The full drawing runs under the clip, so grid, axis lines and frames in the erased strip
      // come back while the rest of the picture stays.
      Paint(&dc, client, false);
      dc.RestoreDC(-1);
      m_drawn.push_back(strip);
      // The clip kept Paint from changing the title, so the title is drawn once more after the
      // clip is lifted.
      DrawInfoLine(&dc, m_selected);
      m_drawn.push_back(m_layout.title);
    } else {
      Paint(&dc, client, true);
    }
    ++m_partialPaints;
    // The chart's strips as one rectangle: they stand in a narrow column.
    bool chart = false;
    RECT column{};
    for (const RECT& rect : m_drawn) {
      // Everything that ends within the title band belongs to the title; the other strips are
      // joined below.
      if (rect.bottom <= m_layout.title.bottom) {
        title.push_back(rect);
      } else if (!chart) {
        column = rect;
        chart = true;
      } else {
        column = RECT{std::min(column.left, rect.left), std::min(column.top, rect.top), std::max(column.right, rect.right),
                      std::max(column.bottom, rect.bottom)};
      }
    }
    if (chart) dc.AddDrawn(column);
    // A context told nothing would show the whole window later: an update
    // that changed nothing shows one pixel of the title as it stands.
    if (!chart) {
      for (const RECT& rect : title) dc.AddDrawn(rect);
      if (title.empty()) dc.AddDrawn(RECT{m_layout.title.left, m_layout.title.top, m_layout.title.left + 1,
                                          m_layout.title.top + 1});
      title.clear();
    }
    ReleasePalette(&dc);
  }
  if (title.empty()) return;
  platform::CClientDC shown(this);
  for (const RECT& rect : title) shown.AddDrawn(rect);
}

// ---- drawing ----

void CPriceVolumePane::RealizePalette(CDC* dc) {
  CModePaneWnd::RealizePalette(dc);
  if (!dc->IsPrinting()) return;
  // A print draws in the print colours held by the pane; the page, the
  // fonts and the subscriptions stay as they are.
  m_printing = true;
  ApplyColours();
}

void CPriceVolumePane::ReleasePalette(CDC* dc) {
  if (m_printing) {
    m_printing = false;
    ApplyColours();
  }
  CModePaneWnd::ReleasePalette(dc);
}

// Draws on a context given from outside. On the screen this is a plain Paint; for a print the
// state is swapped first and put back on leaving.
void CPriceVolumePane::Draw(CDC* dc) {
  if (!dc) return;
  const RECT client{0, 0, width(), height()};
  if (!dc->IsPrinting()) {
    Paint(dc, client, false);
    return;
  }
  // A print leaves the screen's caches as they were, whatever happens while it draws.
  struct Kept {
    CPriceVolumePane& pane;
    PriceScale priceScale;
    bool timeAxisValid;
    CTimeAxisPlanner planner;
    bool printing;
    explicit Kept(CPriceVolumePane& p)
        : pane(p), priceScale(p.m_priceScale), timeAxisValid(p.m_timeAxisValid), planner(p.m_planner),
          printing(p.m_printing) {
      // The print colours may already be on when RealizePalette ran before, so the destructor
      // returns to the state found here instead of simply switching them off.
      if (!pane.m_printing) {
        pane.m_printing = true;
        pane.ApplyColours();
      }
      pane.m_priceScale.valid = false;
      pane.m_timeAxisValid = false;
    }
    ~Kept() {
      pane.m_priceScale = priceScale;
      pane.m_timeAxisValid = timeAxisValid;
      pane.m_planner = planner;
      if (pane.m_printing != printing) {
        pane.m_printing = printing;
        pane.ApplyColours();
      }
      // The volume scale is not among the saved values, so it is dropped and the next screen paint
      // computes it again.
      if (pane.m_volume) pane.m_volume->Invalidate();
    }
  } kept(*this);
  if (m_volume) m_volume->Invalidate();
  Paint(dc, client, false);
}

void CPriceVolumePane::paintEvent(QPaintEvent* event) {
  // The read that Load put off happens here, so several loads between two paints cost a single
  // read.
  if (m_reload) ReadAll();
  platform::CPaintDC dc(this, event);
  RealizePalette(&dc);
  const RECT client{0, 0, width(), height()};
  dc.FillSolidRect(client, Colour(kBackgroundSlot));
  Paint(&dc, client, false);
  ReleasePalette(&dc);
  ++m_fullPaints;
}

ChartAxisStyle CPriceVolumePane::AxisStyle(int textSlot) const {
  ChartAxisStyle style;
  style.font = m_axisFont.font;
  style.boldFont = m_boldAxisFont.font;
  style.axisHeight = m_axisFont.height;
  style.digitWidth = m_axisFont.digitWidth;
  style.grid = m_grid;
  style.border = Colour(kBorderSlot);
  style.text = Colour(textSlot);
  style.background = Colour(kBackgroundSlot);
  style.gridColour = Colour(kGridSlot);
  return style;
}

// A partial paint leaves out frames and axes, which still stand in the back buffer, and draws only
// the title's values, the new line segments and the volume. While m_partial is set the drawing
// methods record their rectangles in m_drawn, so it must be false again on each way out.
void CPriceVolumePane::Paint(CDC* dc, const RECT& client, bool partial) {
  m_partial = partial;
  if (!Layout(client)) {
    m_partial = false;
    return;
  }
  // Slots come after the layout because their width depends on the plot's. A print leaves the
  // screen's scroll bar alone.
  if (m_slots.perScreen == 0) {
    ComputeSlots();
    InvalidateCaches();
    if (!dc->IsPrinting()) UpdateScrollBar();
  }
  m_slots.slotWidth = SlotWidth(m_layout.plot.right - m_layout.plot.left, m_slots.perScreen);

  DrawInfoLine(dc, m_selected);
  // The frames stand as drawn: the grid's dots cross them and must stay.
  const bool volume = m_showVolume && m_indicatorCount > 0;
  if (!partial) {
    DrawPartFrame(dc, m_layout.price, Colour(kBorderSlot));
    if (volume) DrawPartFrame(dc, m_layout.sub[0], Colour(kBorderSlot));
  }

  const RECT& plot = m_layout.plot;
  const RECT& price = m_layout.price;
  if (!partial) {
    if (!m_timeAxisValid) {
      m_planner.Setup(3, dc, &m_axisFont);
      for (int i = 0; i < m_slots.visible; ++i) {
        // Slots behind the last record take part too: the empty record's time of 1 passes the test
        // below. Only a time of 0 or less is left out of the axis.
        const Stru_TickRec record = i < m_window.Count() ? m_window.At(i) : CPriceVolumeWindow::Empty();
        if (record.time > 0) m_planner.AddBar(plot, record.time, SlotX(i));
      }
      m_timeAxisValid = true;
    }
    DrawDateAxis(dc, plot, m_planner, AxisStyle(kXAxisSlot));
  }
  if (Drawable(price)) {
    if (!m_priceScale.valid) ComputePriceRange();
    // A scale without rows has nothing to place prices on, so both axis and line are left out.
    if (m_priceScale.rows > 0) {
      if (!partial) DrawPriceAxis(dc, price, m_priceScale, m_slotSet, AxisStyle(kYAxisSlot));
      DrawPriceLine(dc, partial);
    }
  }
  if (volume && Drawable(m_layout.sub[0])) {
    // The scale is computed once and kept until the object is invalidated, so partial paints draw
    // new volume to the same scale as the volume already there.
    if (!m_volume->IsScaled()) {
      m_volume->CalcScale(*this, m_slotSet.GetBars(), m_slots.first, m_slots.visible);
      m_volume->SetScaled();
    }
    m_volume->Draw(*this, dc, 0, m_slots.first, m_slots.visible);
    // Remembered for OnQuoteInstant, which asks for a full repaint when a new volume exceeds it.
    m_volumeScaleMax = m_volume->GetScaleMax();
  }
  m_partial = false;
}

// The price range comes from the quote's two values when both are set, and otherwise from the
// prices in the window. The values are copied while the record is locked, and the lock ends before
// any calculation.
void CPriceVolumePane::ComputePriceRange() {
  const RECT& price = m_layout.price;
  std::int64_t value34 = 0, value35 = 0, previousClose = 0;
  if (const tagQZIQuoteSymbol* quote = LastQuote()) {
    tagQZIQuoteRec* live = nullptr;
    if (TessaryLockQuoteRec(quote, &live) && live) {
      value34 = live->value34;
      value35 = live->value35;
      previousClose = live->previousClose;
    }
    TessaryUnlockQuoteRec(quote);
  }
  const bool limits = value34 != 0 && value35 != 0;
  std::int64_t highest = 0, lowest = 0;
  if (limits) {
    highest = m_slotSet.ToBarPrice(static_cast<std::int32_t>(value34));
    lowest = m_slotSet.ToBarPrice(static_cast<std::int32_t>(value35));
  } else {
    const std::int64_t close = m_slotSet.ToBarPrice(static_cast<std::int32_t>(previousClose));
    // Two percent each way around the previous close: 1000 gives 980 to 1020. The first price
    // found in the window replaces both ends, so this band remains only when the window is empty.
    lowest = close * 98 / 100;
    highest = close * 102 / 100;
    bool any = false;
    for (int i = 0; i < m_window.Count(); ++i) {
      const std::int32_t p = m_window.At(i).price;
      // Records without a price must not count, as a single 0 would pull the lowest price down to
      // 0.
      if (p <= 0 || p == BAR_NO_VALUE) continue;
      if (!any) highest = lowest = p;
      highest = std::max<std::int64_t>(highest, p);
      lowest = std::min<std::int64_t>(lowest, p);
      any = true;
    }
    if (m_window.Count() > 0 && any == false) {
      highest = m_slotSet.ToBarPrice(static_cast<std::int32_t>(value34));
      lowest = m_slotSet.ToBarPrice(static_cast<std::int32_t>(value35));
    }
  }
  // The range is worked out in 64 bits and limited to 0 to INT32_MAX before it is narrowed, so a
  // large product cannot wrap.
  const auto clamp32 = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); };
  std::optional<int> bottom;
  // Only a range taken from the quote also fixes the scale's bottom; otherwise ComputePriceScale
  // receives no bottom.
  if (limits) bottom = clamp32(lowest);
  m_priceScale = ComputePriceScale(price, m_axisFont.height, clamp32(highest), clamp32(lowest), m_slotSet,
                                   m_exchangeClass, bottom);
}

// The index must lie within the window, as At does not check it.
bool CPriceVolumePane::HasPoint(int i) const {
  const std::int32_t p = m_window.At(i).price;
  return p != 0 && p != BAR_NO_VALUE;
}

int CPriceVolumePane::PriceY(int i) const { return m_priceScale.scale.ValueToY(m_window.At(i).price, nullptr, TRUE); }

// Joins record i to the one before it, so i must be at least 1. If either lacks a price nothing is
// drawn, which leaves a gap in the line instead of a drop to 0.
void CPriceVolumePane::DrawSegment(CDC* dc, int i) {
  if (!HasPoint(i - 1) || !HasPoint(i)) return;
  const std::int32_t a = m_window.At(i - 1).price, b = m_window.At(i).price;
  const COLORREF colour = b > a ? Colour(kUpSlot) : b < a ? Colour(kDownSlot) : Colour(kEqualSlot);
  const int x1 = SlotX(i - 1), y1 = PriceY(i - 1), x2 = SlotX(i), y2 = PriceY(i);
  DrawLine(dc, x1, y1, x2, y2, colour);
  if (m_partial)
    m_drawn.push_back(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
}

void CPriceVolumePane::DrawPriceLine(CDC* dc, bool partial) {
  const int count = m_window.Count();
  if (count <= 0) return;
  // A partial draw starts at the first added record: with 200 held and 2 added, start is 198,
  // giving the segments 197 to 198 and 198 to 199. If nearly all are new it starts at 1, like a
  // full draw.
  const int start = partial && m_added < count - 1 ? std::max(count - std::max(m_added, 0), 1) : 1;
  // The first record has no segment leading to it, so it gets a single pixel; a window with one
  // record would otherwise show nothing.
  if (start == 1 && HasPoint(0)) {
    SetPixel(dc, SlotX(0), PriceY(0), Colour(kEqualSlot));
    if (partial) m_drawn.push_back(RECT{SlotX(0), PriceY(0), SlotX(0) + 1, PriceY(0) + 1});
  }
  for (int i = start; i < m_window.Count(); ++i) {
    // Only a full draw of a window that is not full cuts. If record 40 has no price, its segment
    // is skipped, and at i = 41 the window is cut to records 0 to 39. The count is read again at
    // each step because the cut changes it.
    if (!partial && m_window.Count() < kPriceVolumeSlots && !HasPoint(i - 1)) {
      m_window.Cut(i - 1);
      break;
    }
    DrawSegment(dc, i);
  }
  if (partial && m_volume && m_showVolume) {
    const RECT& sub = m_layout.sub[0];
    // The volume strip starts one slot width before the first added record and ends one after the
    // last, so a bar reaching past its slot's x is shown whole. Paint draws the volume itself
    // afterwards.
    const int first = std::max(count - std::max(m_added, 0), 0);
    m_drawn.push_back(RECT{SlotX(first) - m_slots.slotWidth, sub.top, SlotX(count - 1) + m_slots.slotWidth + 1, sub.bottom});
  }
}

std::string CPriceVolumePane::InfoLinePrefix() const {
  return m_name + "    " + Text(m_mode == PVolMinute ? qelres::kTickChartMinutes : qelres::kTickChartTicks);
}

std::string CPriceVolumePane::InfoLineValues(int slot) const {
  // The slot may lie past the last record, as the inspector can stand on an empty slot; the empty
  // record then supplies time and price, and the volume text stays empty.
  const bool held = slot >= 0 && slot < m_window.Count();
  const Stru_TickRec record = held ? m_window.At(slot) : CPriceVolumeWindow::Empty();
  std::string text;
  if (record.time != 0) {
    const std::time_t when = record.time;
    std::tm local{};
    localtime_r(&when, &local);
    char clock[32];
    std::snprintf(clock, sizeof clock, " %02d:%02d ", local.tm_hour, local.tm_min);
    text += clock;
  }
  // Minutes have a text of their own; for ticks, directions 1 and 2 choose the bid and ask texts,
  // and any other value the plain one.
  const std::uint32_t id = m_mode == PVolMinute      ? qelres::kTickChartMinuteValues
                           : record.direction == 1 ? qelres::kTickChartValuesBid
                           : record.direction == 2 ? qelres::kTickChartValuesAsk
                                                   : qelres::kTickChartValues;
  char price[kPriceTextSize] = {};
  m_slotSet.FormatBarPrice(record.price, price);
  char volume[kVolumeTextSize + 8] = {};
  // The product is formed in 64 bits and capped: a volume of 30,000,000 with a divisor of 100
  // makes 3,000,000,000, which is shown as 2,147,483,647 instead of wrapping to a negative number.
  if (held)
    FormatVolume(static_cast<int>(std::min<std::int64_t>(std::int64_t{record.volume} * m_slotSet.GetVolumeDivisor(),
                                                         INT32_MAX)),
                 6, volume);
  return text + PrintfText(Text(id), {price, volume}) + " ";
}

std::string CPriceVolumePane::InfoLineText(int slot) const { return InfoLinePrefix() + InfoLineValues(slot); }

// The name and the mode, then the record's values after them: a trade draws
// the values alone while the name and mode stay as drawn.
void CPriceVolumePane::DrawInfoLine(CDC* dc, int slot) {
  if (!m_layoutValid) return;
  const RECT& band = m_layout.title;
  const platform::HFONT font = m_titleFont.font;
  platform::HFONT old = font ? dc->SelectObject(font) : nullptr;
  const std::string prefix = InfoLinePrefix();
  // The values alone can be redrawn only if this is a partial paint and the same name and mode
  // were drawn before, since the stored width places the values behind them. In other cases the
  // whole band is erased and drawn.
  const bool again = m_partial && m_titlePrefixWidth >= 0 && prefix == m_titlePrefix;
  const int prefixWidth = again ? m_titlePrefixWidth : dc->GetTextExtent(prefix).cx;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(Colour(kTextSlot));
  const std::string values = InfoLineValues(slot);
  if (again) {
    const RECT drawn = m_infoValues.Redraw(dc, band, band.left + prefixWidth, values, Colour(kBackgroundSlot),
                                           m_titleFont.digitWidth);
    if (drawn.right > drawn.left) m_drawn.push_back(drawn);
  } else {
    dc->FillSolidRect(band, Colour(kBackgroundSlot));
    dc->TextOut(band.left, band.top, prefix);
    m_infoValues.Draw(dc, band.left + prefixWidth, band.top, values);
    if (m_partial) m_drawn.push_back(band);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // The former font goes back only if one was selected, so the context leaves as it came.
  if (old) dc->SelectObject(old);
  // Text widths on a printer differ from the screen's, so a print must not replace the width that
  // the next partial paint relies on.
  if (!dc->IsPrinting()) {
    m_titlePrefix = prefix;
    m_titlePrefixWidth = prefixWidth;
  }
}

}  // namespace qel

// The menu guards itself against a second registration, while the pane class is registered at each
// call.
void RegisterPriceVolumePane() {
  qel::RegisterPriceVolumeMenu();
  RegisterPaneClass<qel::CPriceVolumePane>();
}
