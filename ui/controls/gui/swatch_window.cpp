/*
 * Paints a picker window through its onPaint hook and passes its input on as messages to its
 * handle. Drawing has two ways in: paintEvent, and GetDC or Redraw at any other time. m_painted
 * joins them, so that the first drawing from outside finds a window already painted.
 */
#include "swatch_window.h"

#include <QKeyEvent>
#include <QMouseEvent>


namespace larkwin {

SwatchWindow::SwatchWindow(QWidget* parent, Qt::WindowFlags flags, platform::COLORREF background)
    : QWidget(parent, flags), WidgetWindow(this), m_background(background) {
  // Qt does not erase the window; Paint fills the background itself, and without a hook the
  // earlier drawing stays.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setMouseTracking(true);
}

void SwatchWindow::Paint(platform::CDC& dc, const platform::RECT& part) {
  if (!onPaint) return;
  dc.FillSolidRect(part, m_background);
  onPaint(dc);
}

std::unique_ptr<platform::CClientDC> SwatchWindow::GetDC() {
  if (!m_painted) {
    m_painted = true;
    platform::CClientDC dc(this);
    Paint(dc, platform::RECT{0, 0, width(), height()});
  }
  return std::make_unique<platform::CClientDC>(this);
}

void SwatchWindow::Redraw(const platform::RECT& part) {
  // Clipping keeps the hook, which draws the whole window, inside the part that was just erased.
  std::unique_ptr<platform::CClientDC> dc = GetDC();
  dc->IntersectClipRect(part);
  Paint(*dc, part);
}

void SwatchWindow::paintEvent(QPaintEvent* e) {
  platform::CPaintDC dc(this, e);
  Paint(dc, dc.m_rcPaint);
  m_painted = true;
}

void SwatchWindow::Forward(platform::UINT message, QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  platform::SendMessage(GetSafeHwnd(), message, 0, platform::MAKELPARAM(at.x(), at.y()));
}

void SwatchWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Forward(platform::WM_LBUTTONDOWN, e);
}

void SwatchWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Forward(platform::WM_LBUTTONUP, e);
}

void SwatchWindow::mouseMoveEvent(QMouseEvent* e) { Forward(platform::WM_MOUSEMOVE, e); }

void SwatchWindow::keyPressEvent(QKeyEvent* e) {
  const bool escape = e->key() == Qt::Key_Escape;
  if (escape) platform::SendMessage(GetSafeHwnd(), platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
  if (!(escape && m_keepEscape)) QWidget::keyPressEvent(e);
}

void SwatchWindow::hideEvent(QHideEvent*) {
  // A popup can be closed from outside, so its owner is told to cancel.
  if (isWindow()) platform::SendMessage(GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0);
}

}  // namespace larkwin
