/*
 * Shows one symbol's price chart with moving averages and up to two indicator sub-charts. Load
 * reads the bars from the history manager's file and computes the lines; the geometry functions
 * lay them out; DrawChart paints them. On screen the chart goes into a cached picture, while the
 * bar values and the cross-hair are drawn over it, so that pointer moves repaint small parts only.
 * Settings live in the pane and page data and are copied into members by ApplyPageSettings. A
 * perScreen of 0 means that the slots are unset, and the next DrawChart computes them.
 */
#include "qelboardchart/chart_pane.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/frame_wnd.h"
#include "qelboardpanes/board_hints.h"
#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "platform/win_app.h"
#include "platform/window_dc.h"
#include "qelboardchart/chart_draw.h"
#include "qelboardchart/chart_fonts.h"
#include "qelboardta/ta_draw.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelres/strings.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/crypto_file.h"
#include "qelshellcore/number_format.h"
#include "qelshellcore/session_host.h"
#include "tessary/tessary.h"

using platform::CDC;
using platform::COLORREF;
using platform::RECT;
using platform::UINT;

namespace qel {
namespace {

// Colour slots of the chart.
constexpr int kBackground = 40;
constexpr int kText = 41;
constexpr int kBorder = 42;
constexpr int kXAxis = 43;
constexpr int kYAxis = 44;
constexpr int kGrid = 45;
constexpr int kInspector = 46;
constexpr int kUpCandle = 47;
constexpr int kDownCandle = 48;
constexpr int kEqualCandle = 49;
// First of a run of slots: ApplyColours adds the index of the average line to it.
constexpr int kPriceLine1 = 50;

constexpr int kNameLength = 32;

std::string Text(std::uint32_t id) { return platform::ProgramModule().LoadString(id); }

std::string Trimmed(std::string_view text) {
  // The explicit length keeps the NUL in the set; built from the literal alone, the view would end
  // at the blank.
  constexpr std::string_view kBlanks(" \0", 2);
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// The read stops before the buffer's last byte even without a terminator. Without pane data the
// code is empty, which callers take as having no symbol.
std::string PaneCode(const CPaneData* data) {
  return data ? std::string(data->m_symbol, strnlen(data->m_symbol, CPaneData::kSymbolSize - 1)) : std::string();
}


// Transparent text in the font.
void PlainText(CDC* dc, int x, int y, const std::string& text, COLORREF colour, platform::HFONT font) {
  // A null font leaves the one already selected in place.
  platform::HFONT old = font ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(colour);
  dc->TextOut(x, y, text);
  // The same DC serves the drawing that follows, so its state goes back to what it was.
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  if (old) dc->SelectObject(old);
}

int TextWidth(CDC* dc, const std::string& text, platform::HFONT font) {
  platform::HFONT old = font ? dc->SelectObject(font) : nullptr;
  const int width = dc->GetTextExtent(text).cx;
  if (old) dc->SelectObject(old);
  return width;
}

std::string PriceText(const CBarSet& bars, std::int32_t price) {
  char text[kPriceTextSize];
  bars.FormatBarPrice(price, text);
  return text;
}

// A byte compare is right only while ChartLayout is plain data without padding; stray padding
// bytes would make equal layouts look different.
bool SameRects(const ChartLayout& a, const ChartLayout& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The initializer registers the class during static initialization; the local static in
// RegisterChartPane turns further calls into no-ops.
const bool g_classRegistered = [] {
  RegisterChartPane();
  return true;
}();

}  // namespace

void RegisterChartPane() {
  static const bool once = [] {
    platform::RegisterWindowClass(CChartPane::kClassName,
                                  [](const platform::CreateParams& p) { return new CChartPane(p); });
    RegisterChartMenu();
    return true;
  }();
  (void)once;
}

CChartPane::CChartPane(const platform::CreateParams& params) : CModePaneWnd(params) {
  (void)g_classRegistered;
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  RegisterCommands();
  // The settings come before the data: Load needs the period, decimals and price base that
  // LoadSymbolInfo sets, and computes the indicators that RebuildIndicators creates.
  ApplyPageSettings(true);
  Load(true);
}

// Takes back the request Load made, which would otherwise stay with the manager after the pane is
// gone.
CChartPane::~CChartPane() { ReleaseRequest(); }

// Null while the pane has no frame or view, so users of the page have to check.
CPageData* CChartPane::Page() const {
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  return view ? view->GetPageData() : nullptr;
}

CQZGdiManager* CChartPane::Gdi() const {
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  return view ? view->GetGdiManager() : nullptr;
}

// A missing page or a slot out of range gives 0, which is black, so drawing code can use the
// result unchecked.
COLORREF CChartPane::GetColor(int slot) const {
  const CPageData* page = Page();
  if (!page || slot < 0 || slot >= static_cast<int>(page->m_colorSet.m_colors.size())) return 0;
  return page->m_colorSet.m_colors[static_cast<std::size_t>(slot)];
}

RECT CChartPane::GetSubChartRect(int index) const { return index == 0 || index == 1 ? m_layout.sub[index] : RECT{}; }

// ---- settings and data ----

void CChartPane::LoadSymbolInfo() {
  const std::string code = PaneCode(GetPaneData());
  if (const tagQZIQuoteSymbol* quote = code.empty() ? nullptr : TessaryGetQuoteSymbol(code.c_str())) {
    const std::string name = Trimmed(std::string_view(quote->name, strnlen(quote->name, kNameLength)));
    // A name that is already valid UTF-8 is kept, as converting it again would garble it.
    m_name = platform::TextCodec::IsValidUtf8(name) ? name : platform::TextCodec::Instance().ToUtf8(1, name);
    m_decimals = quote->decimals;
    m_priceBase = quote->priceBase;
    m_exchangeClass = qel::GetExchangeClass(std::string_view(quote->exchange, 4));
  } else {
    m_name.clear();  // the old price form stays
  }
  // The range 0 to 2 matters because the period is also added to kChartPeriodName to find the
  // title's text.
  if (const CPaneData* data = GetPaneData()) m_period = std::clamp(data->m_period, 0, 2);
  if (IsActivePane()) OnActivatePane(TRUE);  // the search box shows the pane's code
}

// With rebuild the indicator objects are matched to the page's parameters as well, and the caller
// has to follow with Load. Colours come after the rebuild because new objects have none yet, and
// the caches last, so that they cover the new set of indicators.
void CChartPane::ApplyPageSettings(bool rebuild) {
  const ChartFonts fonts = BoardChartFonts(Gdi());
  m_titleFont = fonts.title;
  m_axisFont = fonts.axis;
  m_boldAxisFont = fonts.boldAxis;
  LoadSymbolInfo();
  if (const CPaneData* data = GetPaneData()) {
    m_grid = data->m_grid != 0;
    m_allData = data->m_allData != 0;
    m_inspector = data->m_inspector != 0;
  }
  m_crossX = m_crossY = -1;
  if (rebuild) RebuildIndicators();
  ApplyColours();
  InvalidateCaches();
}

// Matches the indicator objects to the two sub-chart entries, keeping an old object where its type
// is still wanted. New objects hold no values until Load computes them.
void CChartPane::RebuildIndicators() {
  const CPageData* page = Page();
  if (!page) return;
  const TAParam& ta = page->m_taParam;
  // A period of 0 or less switches the line off: computing, scaling and drawing all skip it.
  for (int i = 0; i < kLineCount; ++i) m_lines[i].m_period = ta.priceMa[i];
  std::unique_ptr<CTAObj> old[2] = {std::move(m_indicators[0]), std::move(m_indicators[1])};
  int count = 0;
  for (int entry = 0; entry < 2; ++entry) {
    const int type = ta.subChart[entry];
    if (type <= 0) continue;
    std::unique_ptr<CTAObj> object;
    for (auto& kept : old)
      if (kept && kept->GetType() == type) {
        // Moving the object out empties its place in old, so a second entry of the same type gets
        // an object of its own.
        object = std::move(kept);
        break;
      }
    if (!object) object = CreateTAObject(type);
    if (!object) continue;
    // Entries without an indicator are closed up: with {0, 2} the only object goes to index 0 and
    // its entry is 1, which is where ChooseIndicator has to write a new type.
    m_indicatorEntry[count] = entry;
    m_indicators[count++] = std::move(object);
  }
  m_indicatorCount = count;
  // The parameters go in as a plain run of 32-bit integers, so changing the order or width of
  // TAParam's fields changes what the indicators receive.
  for (int i = 0; i < count; ++i) m_indicators[i]->SetParams(reinterpret_cast<const std::int32_t*>(&ta));
}

void CChartPane::ReleaseRequest() {
  if (m_requestCode.empty()) return;
  // Uses the code and period stored when the request was made: by now the pane may already have
  // another symbol or period, and the manager would be asked to remove the wrong one.
  if (CHistDataManager* manager = GetHistDataManager()) manager->RemoveRequest(m_requestCode, m_requestPeriod);
  m_requestCode.clear();
}

// With request, the old request is exchanged for one that fits the current symbol and period.
// Without it only the file is read again, for changed parameters or newly arrived data, and the
// request stays. The old bars go in both cases, so a failure leaves the pane empty and showing a
// message.
void CChartPane::Load(bool request) {
  if (request) {
    m_noData = false;
    ReleaseRequest();
  }
  m_bars.Clear();
  // Marks the slots as unset, so the next DrawChart computes them for the new bars and starts at
  // the newest ones.
  m_slots.perScreen = 0;
  InvalidateCaches();
  const std::string code = PaneCode(GetPaneData());
  CHistDataManager* manager = GetHistDataManager();
  if (request && manager && !code.empty() && TessaryGetQuoteSymbol(code.c_str())) {
    m_requestCode = code;
    m_requestPeriod = m_period;
    manager->AddRequest(code, m_period);
  }
  if (manager && !code.empty()) {
    const std::string path = manager->LockDataFile(code, m_period, false);
    // An empty path leaves m_noData as it was, so after a new request the pane reports a download
    // in progress and not a failure.
    if (!path.empty()) {
      // Unlocks on every way out, also when reading throws. It is declared outside the try block,
      // so the file object inside is destroyed before the lock is given up.
      struct Unlock {
        CHistDataManager* manager;
        const std::string& code;
        int period;
        ~Unlock() { manager->UnlockDataFile(code, period); }
      } unlock{manager, code, m_period};
      try {
        SECCryptoFile file(path, manager->GetPassPhrase(), platform::File::modeRead | platform::File::shareDenyWrite);
        if (m_bars.Read(file, m_decimals, m_priceBase) == 0) m_noData = true;
        file.Close();
      } catch (const std::exception&) {
        // Reading may have stopped halfway; the bars read so far are dropped so that no partial
        // history is shown.
        m_bars.Clear();
        m_noData = true;
      }
    }
  }
  if (HasBars()) {
    const int count = m_bars.GetCount();
    // Lines and indicators are computed over all bars, not just the visible ones, so scrolling
    // needs new scales but no new values.
    for (CMALine& line : m_lines)
      if (line.m_period > 0) line.Compute(m_bars.GetBars(), count, kBarFieldClose);
    for (int i = 0; i < m_indicatorCount; ++i) m_indicators[i]->Compute(m_bars.GetBars(), m_decimals, count);
  }
  m_crossX = m_crossY = -1;
  // The last bar, or -1 without bars, for which BarInfoTexts returns nothing.
  m_selected = m_bars.GetCount() - 1;
}

// ---- geometry ----

bool CChartPane::Layout(const RECT& client) {
  // When the area is too small m_layout keeps its old rectangles, so m_layoutValid has to be
  // checked before they are used.
  m_layoutValid = LayoutChart(client, m_titleFont.height, m_axisFont.height, m_axisFont.digitWidth, m_indicatorCount,
                              &m_layout);
  return m_layoutValid;
}

// Goes to the newest bars and selects the last one. Callers that want to keep the view save the
// first bar, and DrawChart the selection too, and set them again afterwards.
void CChartPane::ComputeBarSlots() {
  // The qualifier is needed: without it the name would mean this method, which takes no arguments.
  m_slots = qel::ComputeBarSlots(m_layout.plot.right - m_layout.plot.left, m_bars.GetCount(), m_allData);
  m_selected = m_bars.GetCount() - 1;
  InvalidateCaches();
}

// To be called when bars, visible range, geometry, fonts or colours change. The scales, the date
// axis and the picture are then rebuilt by the next paint.
void CChartPane::InvalidateCaches() {
  m_priceScale.valid = false;
  m_dateAxisValid = false;
  for (int i = 0; i < m_indicatorCount; ++i) m_indicators[i]->Invalidate();
  m_pictureValid = false;
}

// Drops only the picture; the scales and the date axis stay, which suits changes such as the grid
// that leave the visible range alone.
void CChartPane::Redraw() {
  m_pictureValid = false;
  platform::InvalidateRect(this);
}

void CChartPane::UpdateScrollBar() {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  if (!HasBars()) {
    frame->SetScrollBar(0, 0, 0, 0, 0, CQZPaneFrame::kShow | CQZPaneFrame::kDisable);
    return;
  }
  const ChartScrollBar bar = ComputeChartScrollBar(m_slots, m_bars.GetCount());
  frame->SetScrollBar(0, bar.min, bar.max, bar.pos, bar.page,
                      CQZPaneFrame::kShow | (bar.enabled ? CQZPaneFrame::kEnable : CQZPaneFrame::kDisable));
}

void CChartPane::SetupScrollBars(const platform::Size*) {
  CQZPaneFrame* frame = GetPaneFrame();
  frame->BeginScrollBars();
  const ChartScrollBar bar = ComputeChartScrollBar(m_slots, m_bars.GetCount());
  frame->SetScrollBar(0, bar.min, bar.max, bar.pos, bar.page, CQZPaneFrame::kShow | CQZPaneFrame::kEnable);
  // Only bar 0 is used: the chart scrolls through time, and the price scale is fitted to the
  // visible bars.
  frame->SetScrollBar(1, 0, 0, 0, 0, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->EndScrollBars();
}

void CChartPane::OnFirstLayout() {
  if (HasBars() && Layout(RECT{0, 0, width(), height()})) {
    ComputeBarSlots();
    UpdateScrollBar();
  }
}

void CChartPane::resizeEvent(QResizeEvent* event) {
  CModePaneWnd::resizeEvent(event);
  // Slots that are still unset are left to DrawChart, which would compute them for the new size
  // anyway.
  if (HasBars() && m_slots.perScreen > 0 && Layout(RECT{0, 0, width(), height()})) {
    const int first = m_slots.first;
    ComputeBarSlots();
    // ComputeBarSlots has jumped to the newest bars; this returns to the first bar shown before,
    // limited to what the new width allows.
    SetFirstBar(m_slots, first, m_bars.GetCount());
    UpdateScrollBar();
  }
  Redraw();
}

void CChartPane::ScrollBy(int delta) {
  if (!HasBars() || delta == 0) return;
  if (delta == kScrollToEnd) {
    // Unset slots make DrawChart start at the newest bars, so no distance has to be worked out
    // here.
    m_slots.perScreen = 0;
    Redraw();
    return;
  }
  const int old = m_slots.first;
  // Added in 64 bits, so a large delta cannot overflow before it is clamped.
  const std::int64_t wanted = std::int64_t{old} + delta;
  SetFirstBar(m_slots, static_cast<int>(std::clamp<std::int64_t>(wanted, 0, INT32_MAX)), m_bars.GetCount());
  // Already at that end: the view is unchanged and a repaint would be wasted.
  if (m_slots.first == old) return;
  InvalidateCaches();
  UpdateScrollBar();
  Redraw();
}

int CChartPane::HitTest(int x, int y) const {
  if (!HasBars() || !m_layoutValid) return -1;
  return HitTestBar(m_layout.plot, m_slots, x, y);
}

// ---- the inspector ----

void CChartPane::Track(int x, int y) {
  int bar = HitTest(x, y);
  // Away from the bars, also in the empty margin at the right, the values fall back to the last
  // bar.
  if (bar < 0) bar = m_bars.GetCount() - 1;
  const bool inside = m_layoutValid && x >= m_layout.plot.left && x < m_layout.plot.right && y >= m_layout.plot.top &&
                      y < m_layout.plot.bottom;
  // Both coordinates become -1 together, so testing m_crossX alone tells whether there is a
  // cross-hair.
  const int crossX = inside ? x : -1;
  const int crossY = inside ? y : -1;
  if (bar == m_selected && crossX == m_crossX && crossY == m_crossY) return;
  // Only what changes is drawn again: where a line was and where it goes,
  // the values when the bar is another.
  std::vector<RECT> parts;
  if (crossX != m_crossX || crossY != m_crossY) {
    // A line of the cross-hair that stays stays as drawn: where the other
    // one crosses it, the other's parts draw it again.
    const bool both = m_crossX < 0 || crossX < 0;
    // From (100, 50) to (100, 60) only the horizontal line moves, so horizontal is true and
    // vertical false. When the cross-hair appears or goes, both are true.
    const bool horizontal = both || crossY != m_crossY, vertical = both || crossX != m_crossX;
    // Called once with the old position still stored and once with the new one, so the old line is
    // wiped and the new one drawn.
    AddCrossHairParts(parts, horizontal, vertical);
    m_crossX = crossX;
    m_crossY = crossY;
    AddCrossHairParts(parts, horizontal, vertical);
  }
  if (bar != m_selected) {
    m_selected = bar;
    if (m_layoutValid) {
      parts.push_back(ValuesRect());
      for (int i = 0; i < m_indicatorCount; ++i) parts.push_back(LegendRect(i));
    }
  }
  DrawParts(parts);
}

void CChartPane::AddCrossHairParts(std::vector<RECT>& parts, bool horizontal, bool vertical) const {
  if (m_crossX < 0 || !m_layoutValid) return;
  const RECT& plot = m_layout.plot;
  // The strips are one pixel thick, with right and bottom exclusive. A thicker cross-hair would
  // need wider strips here, or traces of it would stay behind.
  if (horizontal) parts.push_back(RECT{plot.left, m_crossY, plot.right, m_crossY + 1});
  if (vertical) parts.push_back(RECT{m_crossX, plot.top, m_crossX + 1, plot.bottom});
}

// Outside painting, into the window's back buffer, which then shows just
// those parts: the chart's picture in each part and what goes over it there.
// Without a picture the pane paints.
void CChartPane::DrawParts(const std::vector<RECT>& parts) {
  if (parts.empty()) return;
  if (!isVisible() || !m_pictureValid || m_picture.size() != size()) {
    platform::InvalidateRect(this);
    return;
  }
  // Part by part, each shown as one rectangle: a region of several costs the
  // repaint far more, and the whole window more still. A line's old and new
  // places a few pixels apart go as one.
  constexpr long kMergeSlack = 8192;
  for (const RECT& part : MergeNearRects(parts, kMergeSlack)) {
    platform::CClientDC dc(this, &part);
    CModePaneWnd::RealizePalette(&dc);
    // Keeps DrawValues inside the part just restored from the picture; beyond it, transparent text
    // would go over its own earlier copy.
    dc.IntersectClipRect(part);
    // The picture holds neither values nor cross-hair, so copying it wipes the old ones in this
    // part.
    dc.DrawImage(part, m_picture, part);
    DrawValues(&dc, QRegion(part.left, part.top, part.right - part.left, part.bottom - part.top));
    CModePaneWnd::ReleasePalette(&dc);
  }
}

void CChartPane::RemoveCrossHair() {
  if (m_crossX < 0) return;
  std::vector<RECT> parts;
  // Collected before the position is cleared, as afterwards there would be nothing left to
  // collect.
  AddCrossHairParts(parts, true, true);
  m_crossX = m_crossY = -1;
  DrawParts(parts);
}

// Requires a valid picture because DrawParts restores the background from it, and set slots
// because the hit test divides the plot by them.
bool CChartPane::CanTrack() const {
  const QWidget* top = window();
  return top->isActiveWindow() && top->isEnabled() && HasBars() && m_slots.perScreen > 0 && m_inspector &&
         m_pictureValid;
}

// Runs on idle and so covers what brings no mouse move: the window losing activation, the pointer
// leaving the pane, or the chart scrolling under a pointer at rest.
void CChartPane::TrackCursor() {
  if (!isVisible()) return;
  const QWidget* top = window();
  if (!top->isActiveWindow() || !top->isEnabled()) {
    RemoveCrossHair();
    return;
  }
  if (CanTrack()) {
    const QPoint at = mapFromGlobal(QCursor::pos());
    Track(at.x(), at.y());
  }
}

void CChartPane::mouseMoveEvent(QMouseEvent* event) {
  if (CanTrack()) {
    const QPoint at = event->position().toPoint();
    Track(at.x(), at.y());
  }
  CModePaneWnd::mouseMoveEvent(event);
}

void CChartPane::OnContextClick(int x, int y) {
  // Remembers which sub-chart was clicked, for the menu's check marks and for ChooseIndicator. It
  // stays -1 for a click elsewhere, which disables the indicator items.
  m_menuSubChart = -1;
  for (int i = 0; i < m_indicatorCount && m_layoutValid; ++i) {
    const RECT& r = m_layout.sub[i];
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) m_menuSubChart = i;
  }
  RemoveCrossHair();
}

void CChartPane::contextMenuEvent(QContextMenuEvent* event) {
  CPaneFrame* frame = GetFrame();
  if (CPaneView* view = frame ? frame->GetView() : nullptr) view->ActivatePaneFrame(frame);
  OnContextClick(event->pos().x(), event->pos().y());
  platform::TrackPopupMenu(kChartMenuResource, 0, event->globalPos(), platform::AfxGetMainWnd());
}

platform::LRESULT CChartPane::DefWindowProc(UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == platform::WM_HSCROLL) {
    // The low word is the scroll code and the high word the thumb position. Those 16 bits are
    // enough because ComputeChartScrollBar scales long histories down, and ScrollDeltaOf scales
    // the position up again.
    ScrollBy(ScrollDeltaOf(static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), m_slots,
                           m_bars.GetCount()));
    return 0;
  }
  if (message == platform::WM_IDLEUPDATECMDUI) {
    // A login or logout changes the message without a hint: nothing else
    // repaints a pane that other windows never covered.
    if (!HasBars() && m_shownMessage != 0 && m_shownMessage != GetNoBarsMessage()) Redraw();
    TrackCursor();
  }
  return CModePaneWnd::DefWindowProc(message, wParam, lParam);
}

// ---- hints and commands ----

void CChartPane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  // Colour, font and plain option changes keep the loaded bars; a new symbol or a refresh makes a
  // new request, while indicator options and arrived data only read the file again.
  switch (hint) {
    case kHintFont:
      ApplyPageSettings(false);
      Redraw();
      return;
    case qelboard::kHintColors:
      // A colour preview: the fonts and the symbol stay as they are.
      m_crossX = m_crossY = -1;
      ApplyColours();
      InvalidateCaches();
      Redraw();
      return;
    case kHintPaneSymbol:
      LoadSymbolInfo();
      Load(true);
      Redraw();
      return;
    case qelboard::kHintOptions: {
      // The pointer value itself carries the option bits and is not dereferenced.
      const auto flags = reinterpret_cast<std::intptr_t>(hintObject);
      if (flags & (qelboard::kOptionIndicators | qelboard::kOptionTAParams)) {
        ApplyPageSettings(true);
        Load(false);
      } else {
        ApplyPageSettings(false);
      }
      Redraw();
      return;
    }
    case qelboard::kHintSymbolDatabase:
      if (CPaneFrame* frame = GetFrame()) frame->ValidatePaneSymbol();
      return;
    case qelboard::kHintRefresh: {
      const std::string code = PaneCode(GetPaneData());
      // The stored file goes first; otherwise Load would read the old bars straight back.
      if (CHistDataManager* manager = GetHistDataManager(); manager && !code.empty())
        manager->DiscardDataFile(code, m_period);
      Load(true);
      Redraw();
      // Redraw only schedules a paint; repaint does it at once, before control returns to the
      // event loop.
      repaint();
      return;
    }
    case qelboard::kHintHistoryData: {
      const auto* news = static_cast<const qelboard::HistoryDataHint*>(hintObject);
      if (!news || !news->code) return;
      // At most four characters are read, and both codes are trimmed, so padding with blanks or
      // NULs does not prevent a match.
      const std::string code = Trimmed(std::string_view(news->code, strnlen(news->code, 4)));
      if (code != Trimmed(PaneCode(GetPaneData())) || news->period != m_period) return;
      // Without bars the news decides whether the message tells of a failure. When bars are
      // already shown, a failed update leaves them standing.
      if (!HasBars()) m_noData = !news->success;
      if (news->success) Load(false);
      Redraw();
      repaint();
      return;
    }
    default: CModePaneWnd::OnDocUpdate(sender, hint, hintObject);
  }
}

void CChartPane::SetPeriod(int period) {
  if (period == m_period) return;
  m_period = period;
  // Stored before LoadSymbolInfo runs, because that reads m_period back from the pane data and
  // would undo the change.
  if (CPaneData* data = GetPaneData()) data->m_period = period;
  LoadSymbolInfo();
  Load(true);
  Redraw();
}

void CChartPane::ChooseIndicator(int type) {
  const int sub = m_menuSubChart;
  CPageData* page = Page();
  // Nothing happens without a clicked sub-chart or when it already shows this type.
  if (!page || sub < 0 || sub >= m_indicatorCount || m_indicators[sub]->GetType() == type) return;
  // The entry this sub-chart shows: with only the second set it is the first sub-chart.
  page->m_taParam.subChart[m_indicatorEntry[sub]] = type;
  page->m_taParam.Validate();
  // Only the changed sub-chart gets a new object; colours and values have to follow, in the two
  // calls below, before it can be drawn.
  RebuildIndicators();
  ApplyColours();
  Load(false);
  Redraw();
}

void CChartPane::RegisterCommands() {
  OnCommand(kCmdAllData, [this] {
    m_allData = !m_allData;
    // The switches are kept in the pane data as well, since ApplyPageSettings copies them back
    // from there.
    if (CPaneData* data = GetPaneData()) data->m_allData = m_allData;
    // The number of slots depends on this switch, so they are computed anew by the next DrawChart.
    m_slots.perScreen = 0;
    Redraw();
  });
  OnUpdateCommand(kCmdAllData, [this](platform::CCmdUI* ui) { ui->SetCheck(m_allData ? 1 : 0); });
  OnCommand(kCmdGrid, [this] {
    m_grid = !m_grid;
    if (CPaneData* data = GetPaneData()) data->m_grid = m_grid;
    Redraw();
  });
  OnUpdateCommand(kCmdGrid, [this](platform::CCmdUI* ui) { ui->SetCheck(m_grid ? 1 : 0); });
  OnCommand(kCmdInspector, [this] {
    m_inspector = !m_inspector;
    if (CPaneData* data = GetPaneData()) data->m_inspector = m_inspector;
    if (!m_inspector) {
      RemoveCrossHair();
      m_selected = m_bars.GetCount() - 1;
    }
    // The cross-hair is not part of the picture, so the picture stays valid and a plain repaint is
    // enough.
    platform::InvalidateRect(this);
  });
  OnUpdateCommand(kCmdInspector, [this](platform::CCmdUI* ui) { ui->SetCheck(m_inspector ? 1 : 0); });
  for (UINT id = kCmdDailyChart; id <= kCmdMonthlyChart; ++id) {
    const int period = static_cast<int>(id - kCmdDailyChart);
    OnCommand(id, [this, period] { SetPeriod(period); });
    OnUpdateCommand(id, [this, period](platform::CCmdUI* ui) { ui->SetCheck(m_period == period ? 1 : 0); });
  }
  for (UINT id = kCmdIndicatorFirst; id <= kCmdIndicatorLast; ++id) {
    // The offset is the type written into the page's subChart entry, so ids and indicator types
    // have to stay in step.
    const int type = static_cast<int>(id - kCmdIndicatorFirst);
    OnCommand(id, [this, type] { ChooseIndicator(type); });
    OnUpdateCommand(id, [this, type](platform::CCmdUI* ui) {
      const bool on = m_menuSubChart >= 0 && m_menuSubChart < m_indicatorCount;
      ui->Enable(on);
      ui->SetCheck(on && m_indicators[m_menuSubChart]->GetType() == type ? 1 : 0);
    });
  }
}

// ---- drawing ----

void CChartPane::Draw(CDC* dc) { DrawAt(dc, RECT{0, 0, width(), height()}); }

void CChartPane::DrawAt(CDC* dc, const RECT& client) {
  if (!dc) return;
  if (!dc->IsPrinting()) {
    // Drawn straight into the caller's DC, values included, without the cached picture.
    DrawChart(dc, client, true);
    if (m_inspector && m_crossX >= 0 && m_layoutValid)
      DrawCrossHair(dc, m_layout.plot, m_crossX, m_crossY, GetColor(kInspector), GetColor(kBackground));
    return;
  }
  // A print uses the print colours and leaves the screen's geometry, caches
  // and colours as they were, whatever happens while it draws.
  struct PrintState {
    CChartPane& pane;
    CPageData* page;
    ColorSlots colours{};
    ChartLayout layout;
    bool layoutValid;
    BarSlots barSlots;
    PriceScale priceScale;
    bool dateAxisValid;
    CTimeAxisPlanner planner;
    explicit PrintState(CChartPane& p)
        : pane(p), page(p.Page()), layout(p.m_layout), layoutValid(p.m_layoutValid), barSlots(p.m_slots),
          priceScale(p.m_priceScale), dateAxisValid(p.m_dateAxisValid), planner(p.m_datePlanner) {
      if (page) {
        colours = page->m_colorSet.m_colors;
        // GetColor reads from the page, so exchanging the page's table recolours all drawing;
        // ApplyColours then renews the copies held by lines and indicators.
        page->m_colorSet.m_colors = PrintColors();
        pane.ApplyColours();
      }
      // The screen's scales are for another rectangle, so the print must compute its own.
      pane.m_priceScale.valid = false;
      pane.m_dateAxisValid = false;
      for (int i = 0; i < pane.m_indicatorCount; ++i) pane.m_indicators[i]->Invalidate();
    }
    ~PrintState() {
      if (page) {
        // The table goes back before ApplyColours, which copies from it.
        page->m_colorSet.m_colors = colours;
        pane.ApplyColours();
      }
      pane.m_layout = layout;
      pane.m_layoutValid = layoutValid;
      pane.m_slots = barSlots;
      pane.m_priceScale = priceScale;
      pane.m_dateAxisValid = dateAxisValid;
      pane.m_datePlanner = planner;
      // Indicator scales are not saved with the rest, so they are dropped and computed again when
      // the screen needs them.
      for (int i = 0; i < pane.m_indicatorCount; ++i) pane.m_indicators[i]->Invalidate();
    }
  } state(*this);
  DrawChart(dc, client, true);
}

// Lines and indicators hold colours of their own, so this has to run after each change of the
// colour table and after a rebuild of the indicators.
void CChartPane::ApplyColours() {
  for (int i = 0; i < kLineCount; ++i) m_lines[i].m_colour = GetColor(kPriceLine1 + i);
  if (const CPageData* page = Page())
    for (int i = 0; i < m_indicatorCount; ++i) m_indicators[i]->SetColors(page->m_colorSet.m_colors.data());
}

void CChartPane::paintEvent(QPaintEvent* event) {
  platform::CPaintDC dc(this, event);
  const RECT client{0, 0, width(), height()};
  if (!m_pictureValid || m_picture.size() != size()) {
    if (m_picture.size() != size()) m_picture = QImage(size(), QImage::Format_RGB32);
    {
      CDC picture(&m_picture);
      picture.SetColourWidget(this);
      CModePaneWnd::RealizePalette(&picture);
      picture.FillSolidRect(client, GetColor(kBackground));
      // Values are left out here, as they follow the pointer and would otherwise force a new
      // picture for each bar it meets.
      DrawChart(&picture, client, false);
      CModePaneWnd::ReleasePalette(&picture);
    }
    // Set only after drawing, because DrawChart can reach InvalidateCaches through
    // ComputeBarSlots, which clears the flag.
    m_pictureValid = true;
    ++m_chartPaints;
  }
  for (const QRect& part : event->region()) {
    // QRect's right and bottom are the last pixels inside, while RECT's are one past: a part 100
    // wide from 0 has right() 99 and becomes 100.
    const RECT rect{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    dc.DrawImage(rect, m_picture, rect);
  }
  RealizePalette(&dc);
  DrawValues(&dc, event->region());
  ReleasePalette(&dc);
}

void CChartPane::DrawValues(CDC* dc, const QRegion& region) {
  if (!HasBars() || !m_layoutValid || m_slots.perScreen == 0) return;
  const auto meets = [&](const RECT& r) { return region.intersects(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)); };
  // Only texts that touch the region are drawn, so moving one line of the cross-hair does not
  // redraw all the legends.
  if (meets(ValuesRect())) DrawBarInfo(dc, m_selected);
  for (int i = 0; i < m_indicatorCount; ++i)
    if (meets(LegendRect(i))) DrawTALegend(*m_indicators[i], *this, dc, i, m_selected);
  // Comes last, so that it lies over the texts.
  if (m_inspector && m_crossX >= 0)
    DrawCrossHair(dc, m_layout.plot, m_crossX, m_crossY, GetColor(kInspector), GetColor(kBackground));
}

RECT CChartPane::ValuesRect() const {
  const RECT& title = m_layout.title;
  // The top has to match the text position in DrawBarInfo, or changed values would be only partly
  // repainted.
  return RECT{title.left, title.top + m_titleFont.height + 2, title.right, title.bottom};
}

RECT CChartPane::LegendRect(int i) const {
  const RECT& sub = m_layout.sub[i];
  // Has to cover what DrawTALegend draws, as Track repaints just this strip when the bar changes.
  return RECT{sub.left, sub.top + 2, sub.right, sub.top + 2 + m_axisFont.height};
}

std::uint32_t CChartPane::GetNoBarsMessage() const {
  const SessionHost* session = GetSessionHost();
  // Checked first: without a login, a download message would be misleading.
  if (!session || !session->IsLoggedIn()) return qelres::kChartConnectHost;
  return m_noData ? qelres::kChartDownloadFails : qelres::kChartDownloading;
}

void CChartPane::DrawMessage(CDC* dc, const RECT& client) {
  // Kept so that the idle handler can notice when another message is due.
  m_shownMessage = GetNoBarsMessage();
  const std::string text = Text(m_shownMessage);
  platform::HFONT old = m_titleFont.font ? dc->SelectObject(m_titleFont.font) : nullptr;
  const platform::Size extent = dc->GetTextExtent(text);
  if (old) dc->SelectObject(old);
  PlainText(dc, (client.left + client.right - extent.cx) / 2, (client.top + client.bottom - extent.cy) / 2, text,
            GetColor(kText), m_titleFont.font);
}

void CChartPane::DrawChart(CDC* dc, const RECT& client, bool values) {
  if (!HasBars()) {
    m_layoutValid = false;
    if (dc->IsPrinting()) return;
    DrawMessage(dc, client);
    UpdateScrollBar();
    return;
  }
  if (!dc->IsPrinting()) m_shownMessage = 0;
  // Layout overwrites m_layout, so the old one is saved to see whether the geometry changed.
  const ChartLayout before = m_layout;
  const bool wasValid = m_layoutValid;
  if (!Layout(client)) return;
  const int count = m_bars.GetCount();
  if (m_slots.perScreen == 0) {
    ComputeBarSlots();
    if (!dc->IsPrinting()) UpdateScrollBar();
  } else if (!wasValid || !SameRects(before, m_layout)) {
    // New geometry needs new slots, but the reader's place and the selected bar are to survive,
    // and ComputeBarSlots resets both.
    const int first = m_slots.first;
    const int selected = m_selected;
    ComputeBarSlots();
    SetFirstBar(m_slots, first, count);
    m_selected = selected;
    if (!dc->IsPrinting()) UpdateScrollBar();
  }
  m_slots.slotWidth = SlotWidth(m_layout.plot.right - m_layout.plot.left, m_slots.perScreen);

  const std::string title = m_name + " " + Text(qelres::kChartPeriodName + static_cast<std::uint32_t>(m_period));
  PlainText(dc, m_layout.title.left, m_layout.title.top, title, GetColor(kText), m_titleFont.font);
  if (values) DrawBarInfo(dc, m_selected);

  DrawPartFrame(dc, m_layout.price, GetColor(kBorder));
  for (int i = 0; i < m_indicatorCount; ++i) DrawPartFrame(dc, m_layout.sub[i], GetColor(kBorder));
  DrawPriceChart(dc);
  for (int i = 0; i < m_indicatorCount; ++i) {
    const RECT& rect = m_layout.sub[i];
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 3) continue;
    CTAObj& object = *m_indicators[i];
    // The scale is kept until Invalidate is called, so repainting an unchanged range does not
    // compute it again.
    if (!object.IsScaled()) {
      object.CalcScale(m_bars.GetBars(), m_slots.first, m_slots.visible);
      object.SetScaled();
    }
    DrawTAObj(object, *this, dc, i, m_slots.first, m_slots.visible);
    if (values) DrawTALegend(object, *this, dc, i, m_selected);
  }
}

ChartAxisStyle CChartPane::AxisStyle(int textSlot) const {
  ChartAxisStyle style;
  style.font = m_axisFont.font;
  style.boldFont = m_boldAxisFont.font;
  style.axisHeight = m_axisFont.height;
  style.digitWidth = m_axisFont.digitWidth;
  style.grid = m_grid;
  style.border = GetColor(kBorder);
  style.text = GetColor(textSlot);
  style.background = GetColor(kBackground);
  style.gridColour = GetColor(kGrid);
  return style;
}

void CChartPane::DrawPriceChart(CDC* dc) {
  const RECT& plot = m_layout.plot;
  const RECT& price = m_layout.price;
  // The planner is fed the visible bars in order, with their dates and x positions, once per
  // range; later paints reuse its plan.
  if (!m_dateAxisValid) {
    m_datePlanner.Setup(m_period, dc, &m_axisFont);
    for (int i = 0; i < m_slots.visible; ++i) m_datePlanner.AddBar(plot, m_bars[m_slots.first + i].date, GetBarX(i));
    m_dateAxisValid = true;
  }
  DrawDateAxis(dc, plot, m_datePlanner, AxisStyle(kXAxis));

  if (price.right - price.left < 2 || price.bottom - price.top < 3) return;
  const int count = m_bars.GetCount();
  if (!m_priceScale.valid) {
    std::vector<const std::int32_t*> lines;
    std::vector<int> lengths;
    for (const CMALine& line : m_lines)
      if (line.m_period > 0) {
        // Each line goes in with its own length, so the averages count towards the price range
        // together with the bars.
        lines.push_back(line.m_values.Covering(count));
        lengths.push_back(line.m_values.GetCount());
      }
    int highest = 0, lowest = 0;
    VisiblePriceRange(m_bars, m_slots.first, m_slots.visible, lines, lengths, &highest, &lowest);
    m_priceScale = ComputePriceScale(price, m_axisFont.height, highest, lowest, m_bars, m_exchangeClass);
  }
  // No rows means there is no scale to draw by, so axis, candles and lines are all left out.
  if (m_priceScale.rows == 0) return;
  DrawPriceAxis(dc, price, m_priceScale, m_bars, AxisStyle(kYAxis));

  const CandleColours candles{GetColor(kUpCandle), GetColor(kDownCandle), GetColor(kEqualCandle)};
  {
    // The enclosing block ends the drawer's life before the average lines use the same DC.
    CandleDrawer drawer(dc, candles);
    for (int i = 0; i < m_slots.visible; ++i)
      drawer.Draw(m_bars[m_slots.first + i], GetBarX(i), m_slots.slotWidth, m_priceScale.scale);
  }
  for (const CMALine& line : m_lines) {
    const std::int32_t* values = line.m_period > 0 ? line.m_values.Covering(count) : nullptr;
    if (values)
      DrawValueLine(dc, values, line.m_values.GetCount(), line.m_colour, m_priceScale.scale, m_slots.first,
                    m_slots.visible);
  }
}

std::vector<std::pair<std::string, COLORREF>> CChartPane::BarInfoTexts(int bar) const {
  // Each text comes with its own colour; DrawBarInfo sets them side by side, which is why the
  // texts for date and prices end in a blank.
  std::vector<std::pair<std::string, COLORREF>> texts;
  if (bar < 0 || bar >= m_bars.GetCount()) return texts;
  const Stru_BarRec& record = m_bars[bar];
  const std::time_t date = record.date;
  std::tm local{};
  localtime_r(&date, &local);
  char day[48];
  std::snprintf(day, sizeof day, "%d/%d/%d ", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  texts.emplace_back(day, GetColor(kText));
  char volume[kPriceTextSize];
  // Multiplied in 64 bits, as volume times divisor can exceed 32.
  FormatLargeVolume(std::int64_t{record.volume} * m_bars.GetVolumeDivisor(), 6, volume);
  texts.emplace_back(PrintfText(Text(qelres::kChartBarValues),
                                {PriceText(m_bars, record.open), PriceText(m_bars, record.high),
                                 PriceText(m_bars, record.low), PriceText(m_bars, record.close), volume}) +
                         " ",
                     GetColor(kText));
  const int count = m_bars.GetCount();
  for (const CMALine& line : m_lines) {
    const std::int32_t* values = line.m_period > 0 ? line.m_values.Covering(count) : nullptr;
    // A bar for which the line has no value gets no legend text, so the marker is never formatted
    // as a price.
    if (!values || values[bar] == BAR_NO_VALUE) continue;
    texts.emplace_back(ArgText(Text(kStrMALegend), std::to_string(line.m_period), PriceText(m_bars, values[bar])),
                       line.m_colour);
  }
  return texts;
}

// The values change with every bar the inspector meets and come back as it
// returns: their widths are measured once for the font.
int CChartPane::InfoTextWidth(CDC* dc, const std::string& text, platform::HFONT font) {
  platform::HFONT old = font ? dc->SelectObject(font) : nullptr;
  const int width = dc->GetTextAdvance(text);
  if (old) dc->SelectObject(old);
  return width;
}

void CChartPane::DrawBarInfo(CDC* dc, int bar) {
  if (!m_layoutValid) return;
  const platform::HFONT font = m_titleFont.font;
  int x = m_layout.title.left + 2;
  const int y = m_layout.title.top + m_titleFont.height + 2;
  // The first text that does not fit ends the row; later ones are not tried, even if they are
  // shorter.
  for (const auto& [text, colour] : BarInfoTexts(bar)) {
    const int width = InfoTextWidth(dc, text, font);
    if (x + width >= m_layout.title.right) return;  // only whole texts
    PlainText(dc, x, y, text, colour, font);
    x += width;
  }
}

}  // namespace qel
