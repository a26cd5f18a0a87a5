/*
 * Shows a quote's trades as one-pixel rows, one bar for each price, with the bid, neutral and ask
 * volumes end to end. Draw lays the pane out, has Build read the stored ticks when m_bBuilt is
 * false, and sets the scales that the bar methods use. OnQuote then feeds new ticks to
 * DrawNewTick, which paints into the last layout, or clears m_bBuilt through RebuildNow when the
 * picture must be made afresh. m_nProcessed says how many of the store's ticks have been taken,
 * and the partial drawing has to give the same pixels as a full paint.
 */
#include "qelboardhistogram/pvh_pane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "bedrin/font_manager.h"
#include "platform/string_table.h"
#include "platform/window_dc.h"
#include "qelboardcore/quote_hold.h"
#include "qelboardcore/tick_records.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelboarddraw/store_text.h"
#include "qelboarddraw/text_runs.h"
#include "qelres/strings.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/number_format.h"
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

constexpr unsigned char kGridPattern = 170;

// Fits ValueToY to the plain function pointer of PVHChoosePriceMarks. The cast is unchecked, so
// the pointer must lead to a CLinearScale.
int YOfScale(const void* scale, std::int32_t value) { return static_cast<const CLinearScale*>(scale)->ValueToY(value); }

}  // namespace

void RegisterHistogramPane() { RegisterPaneClass<CPVHPane>(); }

// Takes the quote and the fonts but reads no ticks; that is left to Build.
CPVHPane::CPVHPane(const platform::CreateParams& params) : CModePaneWnd(params) {
  qelres::RegisterProgramStrings();
  SetupFontsAndColours();
  TakeUpSymbol();
  m_levels.Clear();
}

// The pane's hold on its quote goes with it (m_hold).
CPVHPane::~CPVHPane() = default;

CQZGdiManager* CPVHPane::Gdi() const {
  CPaneView* view = GetView();
  return view ? view->GetGdiManager() : nullptr;
}

// Copies the needed slots, so m_colours starts at kBackgroundSlot rather than at 0. It must run
// again whenever m_printing changes, as RealizePalette and ReleasePalette do.
void CPVHPane::ReadColours() {
  CPaneView* view = GetView();
  const qel::CPageData* page = view ? view->GetPageData() : nullptr;
  for (int slot = kBackgroundSlot; slot <= kAskSlot; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    m_colours[static_cast<std::size_t>(slot - kBackgroundSlot)] =
        m_printing ? qel::PrintColors()[index] : page ? page->m_colorSet.m_colors[index] : 0;
  }
}

void CPVHPane::SetupFontsAndColours() {
  m_titleValuesX = -1;  // the title is laid out again in the new font
  m_titleFont = qel::BoardFont();
  SetBoardFontSize(m_titleFont, TRUE);
  m_axisFont = qel::BoardFont();
  SetBoardFontSize(m_axisFont, FALSE);
  ReadColours();
}

// Without a view or a known font the metrics keep their defaults, so callers test the font handle
// or hold sizes to at least 1.
CPVHPane::FontMetrics CPVHPane::Font(bool title) const {
  FontMetrics metrics;
  QZFontRef ref{};
  if (CQZGdiManager* gdi = Gdi(); gdi && gdi->GetFontRef(title ? m_titleFont : m_axisFont, &ref)) {
    metrics.font = ref.font;
    metrics.height = ref.height;
    metrics.charWidth = ref.digitWidth;
  }
  return metrics;
}

// Refreshes the quote pointer and what is copied from the quote. The hold is handed the result
// before the early return, so it hears of a failed lookup too. In that case the name, decimals and
// base keep their former values.
bool CPVHPane::LookUpQuote() {
  const qel::CPaneData* data = GetPaneData();
  const tagQZIQuoteSymbol* quote = data && data->m_symbol[0] ? TessaryGetQuoteSymbol(data->m_symbol) : nullptr;
  m_pQuote = quote;
  m_hold.Take(quote, true);
  if (!quote) return false;
  m_name.assign(qel::QuoteNameBytes(*quote));
  m_nDecimals = quote->decimals;
  m_nPriceBase = quote->priceBase;
  // The view takes exactly four bytes, so the field needs no terminating zero.
  const std::string_view status(quote->exchange, 4);
  m_nExchangeClass = status == "HKSE" ? 1 : status == "TWSE" || status == "OTCE" ? 2 : 0;
  return true;
}

// The search text changes only if the symbol was found; otherwise the former text stays.
void CPVHPane::TakeUpSymbol() {
  if (!LookUpQuote()) return;
  if (CPaneView* view = GetView()) {
    std::string display;
    GetDisplayName(&display);
    view->SetSearchText(display, FALSE);
  }
}

void CPVHPane::SetupScrollBars(const platform::Size*) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  frame->BeginScrollBars();
  frame->ShowScrollBar(0, CQZPaneFrame::kShow | CQZPaneFrame::kDisable);
  frame->ShowScrollBar(1, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->EndScrollBars();
}

// Reserves room around the chart for the labels: eight characters on the left for the seven-wide
// price labels, and a text line with a little air below for the volumes. An axis font 16 high also
// moves the top down by 16 / 2 - 5 = 3, since a label is centred on its row and may stand above
// the chart.
void CPVHPane::Layout() {
  const FontMetrics title = Font(true), axis = Font(false);
  const int w = width(), h = height();
  m_title = RECT{0, 0, w, title.height + 5};
  int top = m_title.bottom + 2;
  if (axis.height / 2 >= 6) top += axis.height / 2 - 5;
  m_chart = RECT{8 * axis.charWidth + 2, top, w - (3 + axis.charWidth), h - (2 + axis.height / 4 + axis.height)};
  m_bTooSmall = m_chart.right - m_chart.left < std::max(axis.charWidth, 1) ||
                m_chart.bottom - m_chart.top < std::max(axis.height, 1);
}

// Replaces all levels with the stored ticks. If the read fails, the method returns before m_bBuilt
// is set, so a later paint tries again. A pane without a quote counts as built, with no levels.
bool CPVHPane::Build() {
  m_levels.Clear();
  m_hasCurrent = false;
  m_nProcessed = 0;
  m_lastPrice = 0;
  if (m_pQuote) {
    std::vector<Stru_TickRec> ticks;
    if (!qel::ReadQuoteTicks(m_pQuote->code, false, ticks, nullptr)) return false;
    // Ticks without a price or a volume count but add nothing, as live.
    for (const Stru_TickRec& tick : ticks) m_levels.AddTick(tick);
    // Counts the ticks AddTick turned away too, because OnQuote compares this number with the
    // store's own count.
    m_nProcessed = static_cast<int>(ticks.size());
    if (!ticks.empty()) m_lastPrice = ticks.back().price;
  }
  // Needs the levels and m_lastPrice in place, as the current level is looked up by that price.
  SetAxes();
  m_bBuilt = true;
  return true;
}

// The first and last levels are the price limits because the vector is in price order. If the last
// tick had no usable price, the level with the largest total stands in as the current one.
// m_current is a copy, so it outlives changes to the vector.
void CPVHPane::SetAxes() {
  const std::vector<PVHFileRec>& levels = m_levels.Levels();
  m_lowestPrice = levels.empty() ? 0 : levels.front().price;
  m_highestPrice = levels.empty() ? 0 : levels.back().price;
  m_volumeMaximum = PVHVolumeMaximum(m_levels.LargestTotal());
  const PVHFileRec* current = m_levels.Find(m_lastPrice);
  if (!current) current = m_levels.Largest();
  m_hasCurrent = current != nullptr;
  if (current) m_current = *current;
}

// Scales a volume to the chart width, rounded to the nearest pixel by adding half the divisor.
// With a span of 300 and a maximum of 1650, a volume of 1500 gives 901650 / 3300 = 273 pixels from
// the inner left edge.
int CPVHPane::VolumeX(std::int32_t volume) const {
  const std::int64_t span = std::max(m_chart.right - m_chart.left - 2, 0);
  const std::int64_t maximum = std::max(m_volumeMaximum, 1);
  return m_chart.left + 1 + static_cast<int>((span * volume * 2 + maximum) / (2 * maximum));
}

// Covers the full width of the chart in one row. Close prices can fall on the same row, which is
// why the drawing order matters.
RECT CPVHPane::BarRect(const PVHFileRec& level) const {
  const int y = m_priceScale.ValueToY(PVHAxisValue(level.price, m_nPriceBase, m_nDecimals));
  return RECT{m_chart.left + 1, y, m_chart.right, y + 1};
}

std::string CPVHPane::TitlePrefix() const {
  return " " + StoreTextToUtf8(m_name) + "  " + platform::ProgramModule().LoadString(qelres::kHistogramTitle);
}

// Puts the last trade into a format from the string table, chosen by its side. Each of these
// formats must take two integers and then two strings, in the order passed below. The time stops
// at the minute.
std::string CPVHPane::TitleValues() const {
  if (!m_hasCurrent) return {};
  const std::uint32_t id = m_current.lastFlag == 1   ? qelres::kHistogramTradeBid
                           : m_current.lastFlag == 2 ? qelres::kHistogramTradeAsk
                                                     : qelres::kHistogramTrade;
  const std::string format = platform::ProgramModule().LoadString(id);
  const std::time_t when = m_current.lastTime;
  std::tm local{};
  localtime_r(&when, &local);
  char price[qel::kPriceTextSize] = {};
  qel::FormatPrice(m_current.price, m_nPriceBase, m_nDecimals, price);
  char volume[qel::kVolumeTextSize + 8] = {};
  qel::FormatVolume(m_current.lastVolume, 6, volume);
  char trade[256];
  std::snprintf(trade, sizeof trade, format.c_str(), local.tm_hour, local.tm_min, price, volume);
  return trade;
}

// The name and the kind, then the last trade after them: a trade draws from
// the first of its values that changed while the rest stands as drawn.
// Gives back the part of the band drawn.
RECT CPVHPane::DrawTitle(CDC* dc, bool again) {
  const std::string prefix = TitlePrefix();
  const std::string values = TitleValues();
  // Set on every call, so the title text is current whichever way it is drawn.
  m_titleText = prefix + values;
  const FontMetrics title = Font(true);
  const platform::HFONT oldFont = title.font ? dc->SelectObject(title.font) : nullptr;
  const COLORREF oldText = dc->SetTextColor(Colour(kTitleSlot));
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  RECT drawn = m_title;
  // The shorter redraw needs a title already on screen with the same prefix, since the values then
  // start at the same x. A font change sets m_titleValuesX to -1 and so forces the other branch.
  if (again && m_titleValuesX >= 0 && prefix == m_titlePrefix) {
    drawn = m_titleValues.Redraw(dc, m_title, m_titleValuesX, values, Colour(kBackgroundSlot), title.charWidth);
  } else {
    if (again) dc->FillSolidRect(m_title, Colour(kBackgroundSlot));
    const int valuesX = DrawTextRun(dc, 0, 0, prefix);
    m_titleValues.Draw(dc, valuesX, 0, values);
    // A print must not replace the remembered screen position, which the next trade needs.
    if (!dc->IsPrinting()) {
      m_titlePrefix = prefix;
      m_titleValuesX = valuesX;
    }
  }
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  if (oldFont) dc->SelectObject(oldFont);
  return drawn;
}

void CPVHPane::DrawPriceAxis(CDC* dc) {
  // Draws the ticks alone. Draw adds the labels from the same marks after the bars.
  const PVHPriceMarks marks = PVHChoosePriceMarks(m_priceAxis, YOfScale, &m_priceScale);
  for (const std::int32_t value : marks.ticks) {
    const int y = m_priceScale.ValueToY(value);
    DrawLine(dc, m_chart.left - 1, y, m_chart.left + 1, y, Colour(kFrameSlot));
  }
}

void CPVHPane::DrawVolumeAxis(CDC* dc) {
  const FontMetrics axis = Font(false);
  const std::int32_t step = PVHVolumeStep(m_volumeMaximum);
  int previousStart = 0, previousLength = 0;
  bool any = false;
  // Counts in 64 bits: with the largest 32-bit maximum the step is 500000000, and the value after
  // 2000000000 would overflow.
  for (std::int64_t value = step; value < m_volumeMaximum; value += step) {
    const auto volume = static_cast<std::int32_t>(value);
    const std::string label = PVHVolumeLabel(volume);
    const int x = VolumeX(volume);
    // Half a character to the left puts the first digit, not the whole label, over the grid line.
    const int start = x - axis.charWidth / 2;
    const int length = static_cast<int>(label.size()) * axis.charWidth;
    // Keeps two characters of space between labels. A label left out takes its grid line with it.
    if (any && start < previousStart + previousLength + 2 * axis.charWidth) continue;
    // A label may reach one character beyond the chart, which the right margin of Layout allows
    // for.
    if (start + length > m_chart.right + axis.charWidth) continue;
    DrawTextAt(dc, start, m_chart.bottom + 2, label, Colour(kVolumeLabelSlot), Colour(kBackgroundSlot), axis.font);
    // The grid line inside the frame, so the frame stays whole.
    DrawDottedLine(dc, x, m_chart.top + 1, x, m_chart.bottom, kGridPattern, Colour(kGridSlot), Colour(kBackgroundSlot));
    SetPixel(dc, x, m_chart.bottom + 1, Colour(kFrameSlot));
    previousStart = start;
    previousLength = length;
    any = true;
  }
}

// Lays the three parts end to end, each measured on its own from zero. With a span of 300 and a
// maximum of 1650, 1000 bid and 500 ask give 182 and 91 pixels. Volume with another direction is
// in the total but not in the bar.
void CPVHPane::DrawBar(CDC* dc, const PVHFileRec& level) {
  const RECT row = BarRect(level);
  int x = row.left;
  const struct {
    std::int32_t volume;
    int slot;
  } parts[] = {{level.bidVolume, kBidSlot}, {level.neutralVolume, kNeutralSlot}, {level.askVolume, kAskSlot}};
  for (const auto& part : parts) {
    const int length = VolumeX(part.volume) - row.left;
    if (length > 0) DrawLine(dc, x, row.top, x + length, row.top, Colour(part.slot));
    x += length;
  }
}

// The order matters: Build sets the price limits, the axis is made from them and from the layout,
// and the scale from the axis. DrawNewTick later relies on these members as this paint left them.
void CPVHPane::Draw(CDC* dc) {
  // Leaves the title empty if the paint stops before DrawTitle.
  m_titleText.clear();
  Layout();
  if (m_bTooSmall) return;
  if (!m_bBuilt && !Build()) return;
  const FontMetrics axis = Font(false);
  m_priceAxis = PVHComputePriceAxis(m_lowestPrice, m_highestPrice, m_chart.bottom - m_chart.top, axis.height,
                                    m_nPriceBase, m_nDecimals);
  // The scale stays one pixel inside the chart at top and bottom, clear of the frame.
  m_priceScale.Set(m_chart.top + 1, m_chart.bottom - 1, m_priceAxis.lowest, m_priceAxis.step, m_priceAxis.rowHeight);
  if (dc->RectVisible(m_title)) DrawTitle(dc, false);
  FrameBox(dc, m_chart.left, m_chart.top, m_chart.right + 1, m_chart.bottom + 1, Colour(kFrameSlot));
  if (m_levels.IsEmpty() || m_priceAxis.rows <= 0) return;
  DrawPriceAxis(dc);
  DrawVolumeAxis(dc);
  // In ascending order the higher price ends on top where two share a row.
  for (const PVHFileRec& level : m_levels.Levels()) DrawBar(dc, level);
  const PVHPriceMarks marks = PVHChoosePriceMarks(m_priceAxis, YOfScale, &m_priceScale);
  for (const std::int32_t value : marks.labels) {
    const int y = m_priceScale.ValueToY(value);
    DrawTextRightAt(dc, m_chart.left - axis.charWidth / 2 - 2, y - axis.height / 2,
                    PVHPriceLabel(value, m_nPriceBase, m_nDecimals), Colour(kPriceLabelSlot), Colour(kBackgroundSlot),
                    axis.font);
  }
  // The current bar comes last, so that it shows even on a shared row. It is looked up by price
  // because m_current is a copy and not an entry of the vector.
  if (m_hasCurrent)
    if (const PVHFileRec* current = m_levels.Find(m_current.price)) DrawBar(dc, *current);
}

// Only marks the levels as stale and asks for a paint; Draw then calls Build. While the pane is
// hidden nothing is painted, so the reading waits until it is shown.
void CPVHPane::RebuildNow() {
  m_bBuilt = false;
  platform::InvalidateRect(this);
  repaint();
}

// Adds one tick and paints just what it changes. False means that the axes must move: with a
// maximum of 1650, a level reaching 1650 is enough. The tick is in the levels by then, but the
// caller's rebuild clears them and reads the store again, so it is not counted twice.
bool CPVHPane::DrawNewTick(const Stru_TickRec& tick) {
  const bool hadCurrent = m_hasCurrent;
  // Read before m_current is replaced, to find the row of the bar that was on top until now.
  const std::int32_t previousPrice = m_current.price;
  const CPVHLevels::Added added = m_levels.AddTick(tick);
  const PVHFileRec* level = m_levels.Current();
  if (added == CPVHLevels::Added::kNothing || !level) return true;
  m_lastPrice = tick.price;
  const std::int32_t value = PVHAxisValue(tick.price, m_nPriceBase, m_nDecimals);
  // Both bounds are strict, so a new level on the edge of the axis also asks for a rebuild.
  const bool inside = value > m_priceAxis.lowest && value < m_priceScale.m_topValue;
  // A bar that would leave the chart, or a total at the maximum, moves the axes.
  if (level->totalVolume >= m_volumeMaximum || (added == CPVHLevels::Added::kNewLevel && !inside)) return false;
  m_current = *level;
  m_hasCurrent = true;

  platform::CClientDC dc(this);
  RealizePalette(&dc);
  // Each row touched is drawn again in price order, then the current bar on top, as a full paint draws them.
  std::vector<int> rows;
  if (hadCurrent)
    if (const PVHFileRec* before = m_levels.Find(previousPrice)) rows.push_back(BarRect(*before).top);
  // A trade at the price of the last one touches one row.
  if (const int row = BarRect(*level).top; rows.empty() || rows.front() != row) rows.push_back(row);
  for (const int row : rows) {
    // Rows are compared rather than prices, because several levels may round to the same y and a
    // bar drawn alone could hide the others.
    for (const PVHFileRec& other : m_levels.Levels())
      if (BarRect(other).top == row) DrawBar(&dc, other);
    dc.AddDrawn(RECT{m_chart.left + 1, row, m_chart.right, row + 1});
  }
  // The current bar goes on top again, as at the end of Draw.
  DrawBar(&dc, *level);
  // The title as shown stands while its text does (a trade at the same price, volume and minute).
  if (const RECT title = DrawTitle(&dc, true); title.right > title.left) dc.AddDrawn(title);
  ReleasePalette(&dc);
  return true;
}

// Decides between doing nothing, adding the new ticks and rebuilding. Notices for another quote,
// or with an empty mask, are dropped. Tick history leads to a rebuild, and so does a quote notice
// that fits neither of the cases below.
void CPVHPane::OnQuote(WPARAM code, const tagQZIQuoteNotify* notice) {
  if (!m_pQuote || !notice || notice->symbol != m_pQuote || notice->mask == 0) return;
  const int count = std::max(TessaryGetNumberOfQuoteTick(m_pQuote->code), 0);
  if (count < 1 && m_nProcessed > 0) {  // a new trading day
    RebuildNow();
    return;
  }
  if (code == QIN_QUOTE) {
    // An unchanged count means that something other than a trade changed, such as the bid or ask.
    // The picture then stands as long as the newest tick passes the day check against the current
    // level.
    if (m_hasCurrent && count == m_nProcessed) {
      Stru_TickRec newest{};
      if (TessaryGetOneRecOfQuoteTick(m_pQuote->code, reinterpret_cast<char*>(&newest), count) &&
          qel::SameDayOfMonth(m_current.lastTime, newest.time))
        return;
    }
    if (count > m_nProcessed) {
      if (!m_bBuilt) {  // the build at the next paint takes them all
        RebuildNow();
        return;
      }
      // Tick records are numbered from 1, so with 10 processed and a count of 12 the loop reads 11
      // and 12.
      for (int index = m_nProcessed + 1; index <= count; ++index) {
        // Moved on before the read, so a tick that cannot be read or adds nothing is not asked for
        // again.
        m_nProcessed = index;
        Stru_TickRec tick{};
        if (!TessaryGetOneRecOfQuoteTick(m_pQuote->code, reinterpret_cast<char*>(&tick), index)) continue;
        if (m_bTooSmall || tick.volume <= 0 || tick.price <= 0) continue;
        if (!DrawNewTick(tick)) {
          // The rebuild takes all ticks of the store, the rest of this loop's included, so the
          // loop must end here.
          RebuildNow();
          return;
        }
      }
      return;
    }
  }
  RebuildNow();
}

// Must be paired with ReleasePalette, which brings the screen colours back after a print.
void CPVHPane::RealizePalette(CDC* dc) {
  CModePaneWnd::RealizePalette(dc);
  if (!dc->IsPrinting()) return;
  // A print draws in the print colours from the pane's own copy; the page stays as it is.
  m_printing = true;
  ReadColours();
}

void CPVHPane::ReleasePalette(CDC* dc) {
  if (m_printing) {
    // Cleared before ReadColours, which chooses its source by this flag.
    m_printing = false;
    ReadColours();
  }
  CModePaneWnd::ReleasePalette(dc);
}

void CPVHPane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  // Only the low 16 bits name the hint.
  switch (hint & 0xFFFF) {
    // A new font changes the layout but not the levels, so the build is kept.
    case kHintFont: SetupFontsAndColours(); break;
    case kHintPaneSymbol:
      // The new quote is taken first, as the next Build reads the ticks of m_pQuote.
      TakeUpSymbol();
      m_bBuilt = false;
      break;
    case 4:
    case 7:
      SetupFontsAndColours();
      m_bBuilt = false;
      break;
    default: CModePaneWnd::OnDocUpdate(sender, hint, hintObject); return;
  }
  platform::InvalidateRect(this);
  repaint();
}

// A quote pointer belongs to the running store. It is looked up afresh at a start and dropped at a
// stop, after which OnQuote ignores notices and Build makes an empty chart.
void CPVHPane::OnDataService(BOOL running) {
  if (running) {
    LookUpQuote();
  } else {
    // The hold keeps the code: its subscription outlives the store.
    m_pQuote = nullptr;
  }
  m_bBuilt = false;
  platform::InvalidateRect(this);
}

LRESULT CPVHPane::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUOTEINSTANT) {
    // Other quote codes end here as well, without reaching the base class.
    if (wParam == QIN_QUOTE || wParam == QIN_TICKHISTORY) OnQuote(wParam, reinterpret_cast<const tagQZIQuoteNotify*>(lParam));
    return 0;
  }
  return CModePaneWnd::DefWindowProc(message, wParam, lParam);
}
