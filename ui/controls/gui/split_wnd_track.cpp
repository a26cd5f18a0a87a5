// The bars of the split window: hit tests, the cursor and the drag.

#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "larkwin/split_wnd.h"
#include "platform/bitmap_resources.h"
#include "split_tracker.h"

using platform::POINT;
using platform::RECT;

namespace {

constexpr int kBar = CArea::kBarWidth;

// Right and bottom edges count as outside, so rectangles that touch do not share a point.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The cursor last loaded, with its id, serves every split window.
struct LoadedCursor {
  int id = 0;
  qint64 image = 0;
  std::unique_ptr<QCursor> cursor;
};
LoadedCursor g_cursor;

// The program's cursor of that id (its hot spot in the middle), or null.
const QCursor* ResourceCursor(int id) {
  const QImage image = platform::LoadBitmapResource(nullptr, id);
  if (image.isNull()) return nullptr;
  // The cache key changes with the image, so a bitmap replaced under the same id gives a new
  // cursor. The pointer returned is good until the next replacement, so it should be used at once.
  if (g_cursor.id != id || g_cursor.image != image.cacheKey()) {
    g_cursor.cursor = std::make_unique<QCursor>(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
    g_cursor.id = id;
    g_cursor.image = image.cacheKey();
  }
  return g_cursor.cursor.get();
}

}  // namespace

RECT CQZSplitWnd::GetInsideRect() const {
  const int b = m_area.m_nBorder;
  return RECT{b, b, width() - b, height() - b};
}

// Returns 0 for no bar, 1 to 16 for the bar right of pane code - 1, and 17 to 32 for the bar below
// pane code - 17. For pane 2 these are 3 and 19. GetHitRect, SetSplitCursor and the drag decode
// the same numbers.
int CQZSplitWnd::HitTest(POINT point) const {
  // A point on the border is no hit, even where a pane's strip reaches into it.
  if (!Contains(GetInsideRect(), point)) return 0;
  for (int i = 0; i < GetPaneCount(); ++i) {
    const RECT& p = m_area.m_rcPanes[i];
    if (Contains(RECT{p.right, p.top, p.right + kBar, p.bottom}, point)) return i + 1;
  }
  for (int i = 0; i < GetPaneCount(); ++i) {
    const RECT& p = m_area.m_rcPanes[i];
    // The strip runs on by a bar's width to take in the corner where bars meet. The first loop
    // goes first, so a vertical bar wins there.
    if (Contains(RECT{p.left, p.bottom, p.right + kBar, p.bottom + kBar}, point)) return i + 17;
  }
  return 0;
}

RECT CQZSplitWnd::GetHitRect(int code) const {
  if (code >= 1 && code <= 16 && code <= GetPaneCount()) {
    const RECT& p = m_area.m_rcPanes[code - 1];
    return RECT{p.right, p.top, p.right + kBar, p.bottom};
  }
  if (code >= 17 && code <= 32 && code - 16 <= GetPaneCount()) {
    const RECT& p = m_area.m_rcPanes[code - 17];
    // Unlike in HitTest, the strip ends at the pane's right edge, without the corner.
    return RECT{p.left, p.bottom, p.right, p.bottom + kBar};
  }
  return RECT{};
}

void CQZSplitWnd::SetSplitCursor(int code) {
  if (code < 1 || code > 32) {
    setCursor(Qt::ArrowCursor);
    return;
  }
  const bool vertical = code <= 16;
  if (const QCursor* cursor = ResourceCursor(vertical ? kVerticalCursor : kHorizontalCursor))
    setCursor(*cursor);
  else
    setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

// Does nothing for code 0 or while a drag runs, so callers check m_bTracking to learn whether one
// began. wholeLine is stored because AdjustTrackingPanes needs the same choice at the end.
void CQZSplitWnd::StartTracking(int code, BOOL wholeLine) {
  if (code < 1 || code > 32 || m_bTracking) return;
  const bool vertical = code <= 16;
  const int pane = vertical ? code - 1 : code - 17;
  if (pane >= GetPaneCount()) return;
  grabMouse();
  m_rcTrack = GetHitRect(code);
  m_bTrackWholeLine = wholeLine;
  int facingCount = 0;
  int standingCount = 0;
  int facing[kMaxPanes];
  int standing[kMaxPanes];
  // Only the bar and its limit matter here; the pane lists are worked out again when the drag is
  // applied.
  m_area.FindTrackingPanes(pane, vertical, wholeLine != FALSE, &m_rcTrack, &m_rcTrackLimit, &facingCount, facing,
                           &standingCount, standing);
  // Taken after FindTrackingPanes, which gets m_rcTrack by pointer and may change it.
  // AdjustTrackingPanes measures the move from this point.
  m_ptTrackStart = POINT{m_rcTrack.left, m_rcTrack.top};
  // The cursor roams free; the bar stops at the limit.
  if (vertical)
    m_rcTrackLimit.right -= kBar;
  else
    m_rcTrackLimit.bottom -= kBar;
  m_bTracking = TRUE;
  if (!m_trackFilter) m_trackFilter = new larkwin::SplitTrackFilter(this);
  OnInvertTracker(m_rcTrack);
  m_nTrackHit = code;
  SetSplitCursor(code);
}

// Every end of a drag comes through here: apply is TRUE on a button release and FALSE on a cancel.
// Without a drag it returns at once, so ending twice does no harm.
void CQZSplitWnd::StopTracking(BOOL apply) {
  if (!m_bTracking) return;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  delete m_trackFilter;
  m_trackFilter = nullptr;
  // The bar is showing at m_rcTrack, so inverting there once more takes it away.
  OnInvertTracker(m_rcTrack);
  // The panes are adjusted before m_nTrackHit is cleared, as it tells which bar was dragged.
  if (apply) AdjustTrackingPanes();
  m_bTracking = FALSE;
  m_nTrackHit = 0;
}

void CQZSplitWnd::AdjustTrackingPanes() {
  const POINT now{m_rcTrack.left, m_rcTrack.top};
  // A click without a move leaves the layout and its saved copy alone.
  if (now == m_ptTrackStart) return;
  const bool vertical = m_nTrackHit <= 16;
  const int pane = vertical ? m_nTrackHit - 1 : m_nTrackHit - 17;
  int facingCount = 0;
  int standingCount = 0;
  int facing[kMaxPanes];
  int standing[kMaxPanes];
  m_area.AdjustTrackingPanes(pane, vertical, m_bTrackWholeLine != FALSE, now, m_ptTrackStart, &facingCount, facing,
                             &standingCount, standing);
  // Both lists hold indexes from before the sort, so ResortPanes comes last. It also drops the
  // panes whose rectangles the drag made empty.
  for (int i = 0; i < facingCount; ++i) SetPaneWindowPos(facing[i]);
  for (int i = 0; i < standingCount; ++i) SetPaneWindowPos(standing[i]);
  ResortPanes();
  OnAction(actionTrack);
}

void CQZSplitWnd::OnInvertTracker(const RECT& rect) { m_tracker->Invert(rect); }

void CQZSplitWnd::OnLButtonDown(platform::UINT flags, POINT point) {
  if (m_bTracking) return;
  // Holding Ctrl drags the whole line instead of the one bar.
  StartTracking(HitTest(point), (flags & platform::MK_CONTROL) ? TRUE : FALSE);
  if (!m_bTracking) return;
  if (m_nTrackHit <= 16)
    m_ptTrackOffset = POINT{m_rcTrack.left - point.x, 0};
  else
    m_ptTrackOffset = POINT{0, m_rcTrack.top - point.y};
}

void CQZSplitWnd::OnMouseMove(platform::UINT flags, POINT point) {
  // A move without the button means its release went elsewhere: the grab was lost too.
  if (m_bTracking && (QWidget::mouseGrabber() != this || !(flags & platform::MK_LBUTTON))) StopTracking(FALSE);
  if (!m_bTracking) {
    SetSplitCursor(HitTest(point));
    return;
  }
  // The limit holds for the bar's left or top edge, since StartTracking took the bar's width off
  // its far side. The max keeps the bounds in order when there is no room, as std::clamp requires.
  const int x = std::clamp(point.x + m_ptTrackOffset.x, m_rcTrackLimit.left, std::max(m_rcTrackLimit.left, m_rcTrackLimit.right));
  const int y = std::clamp(point.y + m_ptTrackOffset.y, m_rcTrackLimit.top, std::max(m_rcTrackLimit.top, m_rcTrackLimit.bottom));
  if (m_nTrackHit <= 16 && x != m_rcTrack.left) {
    OnInvertTracker(m_rcTrack);
    // The far edge moves first, while left still has its old value. From 100 to 147 both edges
    // move by 47 and the width stays the same.
    m_rcTrack.right += x - m_rcTrack.left;
    m_rcTrack.left = x;
    OnInvertTracker(m_rcTrack);
  } else if (m_nTrackHit > 16 && y != m_rcTrack.top) {
    OnInvertTracker(m_rcTrack);
    m_rcTrack.bottom += y - m_rcTrack.top;
    m_rcTrack.top = y;
    OnInvertTracker(m_rcTrack);
  }
}

void CQZSplitWnd::OnLButtonUp(platform::UINT, POINT) { StopTracking(TRUE); }

void CQZSplitWnd::OnCancelMode() { StopTracking(FALSE); }

void CQZSplitWnd::OnKeyDown(platform::UINT key, platform::UINT, platform::UINT) {
  if (key == platform::VK_ESCAPE) StopTracking(FALSE);
}

// Receives what Forward and the track filter send. The point is unpacked for every message but
// used by the mouse ones alone.
platform::LRESULT CQZSplitWnd::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                            platform::LPARAM lParam) {
  const POINT point{platform::GET_X_LPARAM(lParam), platform::GET_Y_LPARAM(lParam)};
  const auto flags = static_cast<platform::UINT>(wParam);
  switch (message) {
    case platform::WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case platform::WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case platform::WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case platform::WM_CANCELMODE: OnCancelMode(); return 0;
    case platform::WM_KEYDOWN:
      OnKeyDown(static_cast<platform::UINT>(wParam), static_cast<platform::UINT>(lParam & 0xFFFF),
                static_cast<platform::UINT>(lParam >> 16));
      return 0;
    default: return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
}

// Sends Qt mouse input through the window's handle as messages, so it takes the same path as
// messages sent from elsewhere. MK_LBUTTON comes from the buttons held now; OnMouseMove cancels a
// drag when it is missing.
void CQZSplitWnd::Forward(platform::UINT message, QMouseEvent* event) {
  platform::WPARAM flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= platform::MK_LBUTTON;
  if (event->modifiers() & Qt::ControlModifier) flags |= platform::MK_CONTROL;
  if (event->modifiers() & Qt::ShiftModifier) flags |= platform::MK_SHIFT;
  const QPoint at = event->position().toPoint();
  platform::SendMessage(GetSafeHwnd(), message, flags, platform::MAKELPARAM(at.x(), at.y()));
}

void CQZSplitWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Forward(platform::WM_LBUTTONDOWN, event);
}

void CQZSplitWnd::mouseMoveEvent(QMouseEvent* event) { Forward(platform::WM_MOUSEMOVE, event); }

void CQZSplitWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Forward(platform::WM_LBUTTONUP, event);
}

void CQZSplitWnd::keyPressEvent(QKeyEvent* event) {
  // Outside a drag Esc goes on to QWidget.
  if (event->key() == Qt::Key_Escape && m_bTracking) {
    platform::SendMessage(GetSafeHwnd(), platform::WM_KEYDOWN, platform::VK_ESCAPE, 1);
    return;
  }
  QWidget::keyPressEvent(event);
}

void CQZSplitWnd::hideEvent(QHideEvent*) {
  // A hidden window must not keep the mouse grab, so hiding cancels the drag.
  if (m_bTracking) platform::SendMessage(GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0);
}
