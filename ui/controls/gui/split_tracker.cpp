/*
 * Paints the moving bar of a drag and watches the program's events while the drag runs. Invert is
 * a toggle, so the split window moves the bar by inverting the old place and then the new one. The
 * filter changes no drag state itself: it sends WM_KEYDOWN or WM_CANCELMODE to the split window,
 * whose handlers end the drag.
 */
#include "split_tracker.h"

#include <QApplication>
#include <QKeyEvent>

#include "larkwin/split_wnd.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"

namespace larkwin {
namespace {

constexpr std::uint8_t kHalftone[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

}  // namespace

SplitTracker::SplitTracker(QWidget* splitWindow) : QWidget(splitWindow) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void SplitTracker::Invert(const platform::Rect& rect) {
  if (m_shown && rect == m_rect) {
    m_shown = false;
    hide();
    return;
  }
  m_rect = rect;
  m_shown = true;
  setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  raise();
  show();
  update();
}

void SplitTracker::paintEvent(QPaintEvent*) {
  // Text colour on the 0 bits, background on the 1 bits: an exclusive-or
  // with white inverts every other pixel, with black leaves it.
  platform::CDC dc(this);
  platform::CBrush brush;
  brush.CreatePatternBrush(kHalftone);
  dc.SetTextColor(platform::RGB(0, 0, 0));
  dc.SetBkColor(platform::RGB(255, 255, 255));
  // The pattern repeats every 8 pixels, so the origin undoes the bar's own offset. A bar at left
  // 13 gets origin 3, which is pixel 16 of the split window, a multiple of 8.
  dc.SetBrushOrg(((-m_rect.left) % 8 + 8) % 8, ((-m_rect.top) % 8 + 8) % 8);
  platform::HBRUSH old = dc.SelectObject(&brush);
  dc.PatBlt(0, 0, width(), height(), platform::PATINVERT);
  dc.SelectObject(old);
}

SplitTrackFilter::SplitTrackFilter(CQZSplitWnd* window) : QObject(window), m_window(window) {
  qApp->installEventFilter(this);
}

SplitTrackFilter::~SplitTrackFilter() { qApp->removeEventFilter(this); }

bool SplitTrackFilter::eventFilter(QObject*, QEvent* event) {
  if (!m_window->m_bTracking) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    // Accepting the override makes Qt deliver Esc as a key press instead of firing a shortcut.
    case QEvent::ShortcutOverride:
      if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      // Esc ends the drag wherever the focus is, and goes no further.
      if (event->type() == QEvent::KeyPress)
        platform::SendMessage(m_window->GetSafeHwnd(), platform::WM_KEYDOWN, platform::VK_ESCAPE, 1);
      event->accept();
      return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (QWidget::mouseGrabber() != m_window) platform::SendMessage(m_window->GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0);
      return false;
    case QEvent::ApplicationDeactivate:
      platform::SendMessage(m_window->GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0);
      return false;
    default: return false;
  }
}

}  // namespace larkwin
