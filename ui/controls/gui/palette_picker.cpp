/*
 * Shows the colours of a palette as a grid of swatches in a child window and tells the parent when
 * a click picks another one. Show checks the grid, creates the window, copies the palette entries
 * and lays out one rectangle per grid cell; painting and clicks then work from those stored
 * entries and rectangles. Entries and rectangles share one index, and there may be fewer entries
 * than rectangles, in which case the remaining cells stay background.
 */
#include "larkwin/palette_picker.h"

#include <algorithm>

#include "swatch_window.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"

namespace {

using platform::COLORREF;
using platform::RECT;

constexpr const char* kDrawPalClass = "QZDrawPal";

bool PtInRect(const RECT& r, platform::POINT p) {
  // Right and bottom are outside, so swatches that touch at a gap of 0 never both claim a point.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

COLORREF ColourOf(const platform::PALETTEENTRY& e) { return platform::PALETTERGB(e.peRed, e.peGreen, e.peBlue); }

// The first `count` entries, or all of a smaller palette.
std::vector<platform::PALETTEENTRY> FirstEntries(const platform::CPalette& palette, int count) {
  std::vector<platform::PALETTEENTRY> entries(static_cast<std::size_t>(std::clamp(palette.GetEntryCount(), 0, count)));
  if (!entries.empty()) palette.GetPaletteEntries(0, static_cast<platform::UINT>(entries.size()), entries.data());
  return entries;
}

// A 2-pixel solid line through the points, in the colour.
void Lines(platform::CDC* dc, COLORREF colour, std::initializer_list<platform::POINT> points) {
  platform::CPen pen(platform::PS_SOLID, 2, colour);
  const platform::HPEN old = dc->SelectObject(pen.GetSafeHandle());
  const platform::POINT* p = points.begin();
  // The first point is read without a test, so the list must not be empty.
  dc->MoveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) dc->LineTo(p->x, p->y);
  dc->SelectObject(old);
}

}  // namespace

void CQZSwatchPainter::PaintRect(platform::CDC* dc, RECT* rect, const COLORREF& colour) {
  platform::CBrush brush(colour);
  const platform::HBRUSH old = dc->SelectObject(brush.GetSafeHandle());
  dc->Rectangle(*rect);
  dc->DrawEdge(rect, platform::EDGE_SUNKEN, platform::BF_RECT);
  // The old brush goes back before the local one is destroyed, since a brush must not be deleted
  // while a device context holds it.
  dc->SelectObject(old);
}

// CQZDrawPal

CQZDrawPal::CQZDrawPal() = default;
CQZDrawPal::~CQZDrawPal() = default;

// The cast holds because the factory registered for this window class makes a SwatchWindow.
larkwin::SwatchWindow* CQZDrawPal::Window() const { return static_cast<larkwin::SwatchWindow*>(GetWidget()); }

BOOL CQZDrawPal::Create(const RECT& rect, platform::HWND parent) {
  if (!platform::IsWindowClassRegistered(kDrawPalClass))
    platform::RegisterWindowClass(kDrawPalClass, [](const platform::CreateParams& p) {
      return new larkwin::SwatchWindow(p.parent, {}, platform::GetSysColor(platform::COLOR_BTNFACE));
    });
  if (!CreateWithParent(kDrawPalClass, "", platform::WS_CHILD | platform::WS_VISIBLE, rect, parent, 0)) return FALSE;
  // The callback keeps a plain pointer to this object, which must therefore outlive the window's
  // painting.
  Window()->onPaint = [this](platform::CDC& dc) { OnPaint(dc); };
  return TRUE;
}

platform::HWND CQZDrawPal::Show(platform::CWnd* parent, platform::CPalette& palette, int gap, int rows, int columns,
                                RECT* rect, COLORREF colour) {
  // Each factor is held to kMaxSwatches before the two are multiplied below.
  if (!parent || !rect || rows < 1 || columns < 1 || rows > kMaxSwatches || columns > kMaxSwatches) return 0;
  if (rows * columns > kMaxSwatches) return 0;
  m_count = rows * columns;
  // One past the count or more means that nothing is selected; real indices end at m_count - 1.
  m_selected = m_count + 1;
  if (!Create(*rect, parent->GetSafeHwnd())) return 0;
  m_notify = parent->GetSafeHwnd();
  m_entries = FirstEntries(palette, m_count);
  if (!m_entries.empty()) m_palette.CreatePalette(m_entries);

  // Only red, green and blue are compared, so flag bits in the colour's high byte do not matter.
  // Of equal entries the first is selected.
  const auto found = std::find_if(m_entries.begin(), m_entries.end(), [colour](const platform::PALETTEENTRY& e) {
    return e.peRed == platform::GetRValue(colour) && e.peGreen == platform::GetGValue(colour) &&
           e.peBlue == platform::GetBValue(colour);
  });
  if (found != m_entries.end()) m_selected = static_cast<int>(found - m_entries.begin());

  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // Whole-number division leaves a remainder, which the offset shares out. Width 100, 4 columns
  // and gap 2 give swatches (100 - 10) / 4 = 22 wide and an offset of (100 - 96) / 2 = 2, so the
  // left edges are 4, 28, 52 and 76 and the last swatch ends at 98.
  const int swatchWidth = (width - (columns + 1) * gap) / columns;
  const int offsetX = (width - (swatchWidth + gap) * columns) / 2;
  const int swatchHeight = (height - (rows + 1) * gap) / rows;
  const int offsetY = (height - (swatchHeight + gap) * rows) / 2;
  m_rects.assign(static_cast<std::size_t>(m_count), RECT{});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Indices run along the rows: with 4 columns, index 5 is row 1, column 1.
      RECT& swatch = m_rects[static_cast<std::size_t>(r * columns + c)];
      swatch.left = (c + 1) * gap + c * swatchWidth + offsetX;
      swatch.top = (r + 1) * gap + r * swatchHeight + offsetY;
      swatch.right = swatch.left + swatchWidth;
      swatch.bottom = swatch.top + swatchHeight;
    }
  Window()->update();
  return GetSafeHwnd();
}

RECT CQZDrawPal::GetSwatchRect(int index) const {
  return index >= 0 && index < static_cast<int>(m_rects.size()) ? m_rects[static_cast<std::size_t>(index)] : RECT{};
}

void CQZDrawPal::PaintRect(platform::CDC* dc, RECT* rect, const COLORREF& colour) {
  CQZSwatchPainter::PaintRect(dc, rect, colour);
}

void CQZDrawPal::PaintOutRect(platform::CDC* dc, RECT* rect, const COLORREF& colour) {
  // The frame lies outside the swatch, so drawing or erasing it leaves the colour intact. The
  // colour argument acts as a switch: the button face colour wipes the frame away, and another
  // value draws a raised frame in the system's highlight and shadow colours.
  const int l = rect->left - 2, t = rect->top - 2, r = rect->right + 2, b = rect->bottom + 2;
  if (colour == platform::GetSysColor(platform::COLOR_BTNFACE)) {
    Lines(dc, colour, {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}});
    return;
  }
  Lines(dc, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT), {{r, t}, {l, t}, {l, b}});
  Lines(dc, platform::GetSysColor(platform::COLOR_BTNSHADOW), {{r, t}, {r, b}, {l, b}});
}

void CQZDrawPal::OnPaint(platform::CDC& dc) {
  platform::CPalette* old = dc.SelectPalette(&m_palette, FALSE);
  // The palette is selected and realized before the swatches are drawn because PALETTERGB colours
  // are matched against the palette in the device context.
  dc.RealizePalette();
  for (std::size_t i = 0; i < m_entries.size(); ++i) PaintRect(&dc, &m_rects[i], ColourOf(m_entries[i]));
  if (m_selected < GetShownCount())
    PaintOutRect(&dc, &m_rects[static_cast<std::size_t>(m_selected)], platform::GetSysColor(platform::COLOR_BTNTEXT));
  dc.SelectPalette(old, FALSE);
}

void CQZDrawPal::OnLButtonDown(platform::POINT point) {
  if (m_selected < GetShownCount()) {
    std::unique_ptr<platform::CClientDC> dc = Window()->GetDC();
    PaintOutRect(dc.get(), &m_rects[static_cast<std::size_t>(m_selected)], platform::GetSysColor(platform::COLOR_BTNFACE));
  }
  for (int i = 0; i < GetShownCount(); ++i) {
    if (!PtInRect(m_rects[static_cast<std::size_t>(i)], point)) continue;
    // The parent handles this before SendMessage returns, so during its handler m_selected is
    // still the old index. Clicking the selected swatch again sends nothing, but the repaint below
    // restores the frame wiped above.
    if (i != m_selected) platform::SendMessage(m_notify, WM_PALSELCHANGE, 0, i);
    m_selected = i;
    // The swatch and its frame are painted again at once.
    const RECT& swatch = m_rects[static_cast<std::size_t>(i)];
    // The window is looked up again because the parent's handler has run since. Three pixels cover
    // the frame, a 2-pixel line drawn 2 pixels outside the swatch.
    if (larkwin::SwatchWindow* window = Window())
      window->Redraw(RECT{swatch.left - 3, swatch.top - 3, swatch.right + 3, swatch.bottom + 3});
    break;
  }
}

platform::LRESULT CQZDrawPal::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == platform::WM_LBUTTONDOWN)
    OnLButtonDown(platform::POINT{platform::GET_X_LPARAM(lParam), platform::GET_Y_LPARAM(lParam)});
  return CWnd::WindowProc(message, wParam, lParam);
}
