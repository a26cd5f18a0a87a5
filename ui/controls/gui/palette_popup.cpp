/*
 * Pops up a grid of palette colours, optionally with a command button below, and posts the choice
 * to the owner. Show sizes or creates the window, draws the swatches directly and grabs the mouse.
 * Moves keep track of the swatch under the pointer, a press arms the picker, and the next release
 * posts the result and hides the window. Hiding keeps the window, so a later Show uses it again
 * with a fresh layout.
 */
#include <QPushButton>
#include <algorithm>

#include "swatch_window.h"
#include "larkwin/palette_picker.h"
#include "platform/dialog_items.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"

namespace {

using platform::COLORREF;
using platform::RECT;

constexpr const char* kPalClass = "QZPal";

bool PtInRect(const RECT& r, platform::POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

platform::POINT PointOf(platform::LPARAM lParam) {
  return platform::POINT{platform::GET_X_LPARAM(lParam), platform::GET_Y_LPARAM(lParam)};
}

}  // namespace

QZ_IMPLEMENT_SERIAL(CQZPal, platform::CObject, platform::kNoSchema)

CQZPal::CQZPal() = default;

CQZPal::~CQZPal() = default;

larkwin::SwatchWindow* CQZPal::Window() const { return static_cast<larkwin::SwatchWindow*>(GetWidget()); }

// The stored handle can outlast the button, so it is handed out only while it still names a
// window.
platform::HWND CQZPal::GetButton() const { return platform::IsWindow(m_button) ? m_button : 0; }

BOOL CQZPal::Create(const RECT& rect) {
  if (!platform::IsWindowClassRegistered(kPalClass))
    platform::RegisterWindowClass(kPalClass, [](const platform::CreateParams&) {
      auto* window = new larkwin::SwatchWindow(nullptr, Qt::Popup, platform::RGB(255, 255, 255));
      window->m_keepEscape = true;  // Esc closes the picker only once armed
      return window;
    });
  return CWnd::Create(kPalClass, "", platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_BORDER, rect, nullptr, 0);
}

void CQZPal::PlaceButton(const char* text) {
  auto* button = qobject_cast<QPushButton*>(platform::WidgetFromHandle(m_button));
  // The button is made the first time it is wanted and then reused; a later Show without it only
  // hides it.
  if (!button && m_withButton) {
    button = new QPushButton(Window());
    platform::SetDlgCtrlID(button, IDC_PAL_COMMAND);
    // Without focus on the button, key presses keep going to the picker, which handles Esc.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAttribute(Qt::WA_TransparentForMouseEvents);  // the picker takes the mouse
    m_button = platform::HandleOf(button);
  }
  if (!button) return;
  button->setText(QString::fromUtf8(text ? text : ""));
  button->setGeometry(m_buttonRect.left, m_buttonRect.top, m_buttonRect.right - m_buttonRect.left,
                      m_buttonRect.bottom - m_buttonRect.top);
  button->setDown(false);
  button->setVisible(m_withButton);
}

BOOL CQZPal::Show(platform::CWnd* owner, platform::CPalette& palette, int cell, int gap, int rows, int columns,
                  const platform::POINT& point, const char* buttonText, platform::HWND callingButton, int withButton) {
  // Unarmed until a press reaches the picker, so the release of the click that opened it neither
  // picks a colour nor closes it.
  m_armed = FALSE;
  m_withButton = withButton ? TRUE : FALSE;
  if (rows < 1 || columns < 1 || cell < 0 || gap < 0 || rows > 256 || columns > 256) return FALSE;
  // Cell 16, gap 2, 2 rows and 8 columns give width 128 + 20 = 148 and height 32 + 32 + 10 = 74.
  // The swatch area then ends at y = 40, where the button begins, and the button ends at 70.
  // Without the button the window is 74 - 32 = 42 high.
  const int width = columns * cell + (columns + 2) * gap;
  const int height = rows * cell + 2 * cell + (rows + 3) * gap;
  m_count = rows * columns;
  // m_count stands for no swatch under the pointer; it is never below the number of entries, so
  // the tests against that number fail for it.
  m_hot = m_count;
  if (callingButton) platform::SendMessage(callingButton, platform::BM_SETSTATE, TRUE, 0);

  m_swatchArea = RECT{gap, 0, width, height - 2 * cell - gap};
  m_buttonRect = RECT{gap, height - 2 * cell - gap, width - gap, height - 2 * gap};
  const int windowHeight = m_withButton ? height : height - 2 * cell;
  if (larkwin::SwatchWindow* window = Window()) {
    // Shown again: at the new point, and at the new size, which the
    // swatches below are laid out for.
    window->setGeometry(point.x, point.y, width, windowHeight);
    window->show();
    window->raise();
  } else if (!Create(RECT{point.x, point.y, point.x + width, point.y + windowHeight})) {
    return FALSE;
  }
  PlaceButton(buttonText);

  std::unique_ptr<platform::CClientDC> client = Window()->GetDC();
  platform::CDC& dc = *client;
  platform::CBrush face(platform::GetSysColor(platform::COLOR_BTNFACE));
  const platform::HBRUSH old = dc.SelectObject(face.GetSafeHandle());
  dc.Rectangle(0, 0, width, height);
  dc.SelectObject(old);

  m_notify = owner ? owner->GetSafeHwnd() : 0;
  m_callingButton = callingButton;
  // A palette smaller than the grid gives fewer entries than rectangles; the cells beyond it are
  // laid out but neither drawn nor selectable.
  m_entries.assign(static_cast<std::size_t>(std::clamp(palette.GetEntryCount(), 0, m_count)), {});
  if (!m_entries.empty()) palette.GetPaletteEntries(0, static_cast<platform::UINT>(m_entries.size()), m_entries.data());

  m_rects.assign(static_cast<std::size_t>(m_count), RECT{});
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      // Indices run down the columns: with 2 rows, index 5 is column 2, row 1.
      const int index = c * rows + r;
      const int left = (c + 1) * gap + c * cell, top = (r + 1) * gap + r * cell;
      m_rects[static_cast<std::size_t>(index)] = RECT{left, top, left + cell, top + cell};
      DrawSwatch(dc, index);
    }
  // With the mouse grabbed, moves and the release arrive even when the pointer is outside the
  // window. Hide lets go of it.
  Window()->grabMouse();
  return TRUE;
}

RECT CQZPal::GetSwatchRect(int index) const {
  return index >= 0 && index < static_cast<int>(m_rects.size()) ? m_rects[static_cast<std::size_t>(index)] : RECT{};
}

void CQZPal::DrawSwatch(platform::CDC& dc, int index) {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;  // past the palette: left blank
  const platform::PALETTEENTRY& e = m_entries[static_cast<std::size_t>(index)];
  CQZSwatchPainter::PaintRect(&dc, &m_rects[static_cast<std::size_t>(index)],
                              platform::PALETTERGB(e.peRed, e.peGreen, e.peBlue));
}

void CQZPal::DrawHotFrame(platform::CDC& dc, int index) {
  const RECT& r = m_rects[static_cast<std::size_t>(index)];
  platform::CPen pen(platform::PS_SOLID, 2, platform::GetSysColor(platform::COLOR_BTNTEXT));
  const platform::HPEN old = dc.SelectObject(pen.GetSafeHandle());
  // One pixel in, the 2-pixel line stays within the swatch, so DrawSwatch alone is enough to
  // remove the frame.
  dc.MoveTo(r.left + 1, r.top + 1);
  dc.LineTo(r.left + 1, r.bottom - 1);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.right - 1, r.top + 1);
  dc.LineTo(r.left + 1, r.top + 1);
  dc.SelectObject(old);
}

void CQZPal::SetButtonPushed(bool pushed) {
  if (auto* button = qobject_cast<QPushButton*>(platform::WidgetFromHandle(m_button))) button->setDown(pushed);
}

bool CQZPal::InButton(platform::POINT point) const { return m_withButton && PtInRect(m_buttonRect, point); }

void CQZPal::Hide() {
  // Hiding can lead back here, for example through OnCancelMode; the flag makes such a call return
  // at once.
  if (m_hiding) return;
  m_hiding = true;
  if (larkwin::SwatchWindow* window = Window()) {
    window->releaseMouse();
    window->hide();
  }
  // The button that opened the picker comes up again.
  if (m_callingButton) platform::SendMessage(m_callingButton, platform::BM_SETSTATE, FALSE, 0);
  m_hiding = false;
}

void CQZPal::OnLButtonDown(platform::POINT) {
  m_armed = TRUE;
  if (larkwin::SwatchWindow* window = Window()) window->grabMouse();
}

void CQZPal::OnMouseMove(platform::POINT point) {
  larkwin::SwatchWindow* window = Window();
  if (!window) return;
  if (m_withButton && m_armed) SetButtonPushed(InButton(point));
  // Leaving the swatch area drops the hot swatch, so a release there picks no colour. In a gap
  // between swatches the loop below finds nothing and the last hot swatch stays, so a release
  // there still picks it.
  if (!PtInRect(m_swatchArea, point) && m_hot < m_count) {
    if (m_armed) {
      DrawSwatch(*window->GetDC(), m_hot);
    }
    m_hot = m_count;
    return;
  }
  const int shown = static_cast<int>(m_entries.size());
  for (int i = 0; i < shown; ++i) {
    if (!PtInRect(m_rects[static_cast<std::size_t>(i)], point)) continue;
    if (i != m_hot) {
      const int previous = m_hot;
      m_hot = i;
      // Before the press the hot index is followed without a frame. A press and release without a
      // move in between therefore still picks the swatch under the pointer.
      if (m_armed) {
        std::unique_ptr<platform::CClientDC> dc = window->GetDC();
        DrawHotFrame(*dc, i);
        if (previous < m_count) DrawSwatch(*dc, previous);
      }
    }
    break;
  }
}

void CQZPal::OnLButtonUp(platform::POINT point) {
  if (!m_armed) return;
  if (m_hot < static_cast<int>(m_entries.size())) {
    const platform::PALETTEENTRY& e = m_entries[static_cast<std::size_t>(m_hot)];
    // Posted rather than sent, so the owner handles it after this function has hidden the picker.
    // The first parameter says whether the picker has a button, not whether it was pressed.
    platform::PostMessage(m_notify, WM_PALCOLORPICKED, m_withButton ? 1 : 0,
                          static_cast<platform::LPARAM>(platform::PALETTERGB(e.peRed, e.peGreen, e.peBlue)));
  }
  // The button begins where the swatch area ends, so moving onto it has already cleared the hot
  // swatch and only the command is posted. The code 0 is that of an ordinary button click.
  if (InButton(point))
    platform::PostMessage(m_notify, platform::WM_COMMAND, platform::MAKEWPARAM(IDC_PAL_COMMAND, 0),
                          static_cast<platform::LPARAM>(GetButton()));
  // Once armed, a release closes the picker wherever it happens, even if nothing was picked.
  Hide();
}

void CQZPal::OnKeyDown(platform::WPARAM key) {
  if (m_armed && key == platform::VK_ESCAPE) Hide();
}

void CQZPal::OnCancelMode() { Hide(); }

platform::LRESULT CQZPal::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_LBUTTONDOWN:
      OnLButtonDown(PointOf(lParam));
      break;
    case platform::WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      break;
    case platform::WM_LBUTTONUP:
      OnLButtonUp(PointOf(lParam));
      break;
    case platform::WM_KEYDOWN:
      OnKeyDown(wParam);
      break;
    case platform::WM_CANCELMODE:
      OnCancelMode();
      break;
    default:
      break;
  }
  // Handled messages also go on to the base class, which works because Hide leaves the window in
  // existence.
  return CWnd::WindowProc(message, wParam, lParam);
}
