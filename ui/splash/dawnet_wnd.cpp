/*
 * Shows a bitmap in a splash window until its timer, a mouse press or a key dismisses it. The
 * constructor registers the window in g_current, Create places it, starts the timer and shows it,
 * and the event handlers all end in Dismiss. Dismiss only hides the window, so whoever created it
 * still has to delete it, and Current finds it until then.
 */
#include "dawnet_wnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace dawnet {
namespace {

CDawnetWnd* g_current = nullptr;

}  // namespace

CDawnetWnd::CDawnetWnd(const QImage& bitmap, int timeoutMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nWidth(bitmap.width()), m_nHeight(bitmap.height()), m_nTimeout(timeoutMs), m_bitmap(bitmap),
      m_owner(parent != nullptr ? parent->window() : nullptr) {
  setObjectName(QStringLiteral("CDawnetWnd"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::StrongFocus);
  g_current = this;
}

CDawnetWnd::~CDawnetWnd() {
  if (m_nTimerId != 0) killTimer(m_nTimerId);
  // An older window destroyed after a newer one was constructed must not clear the newer one's
  // entry.
  if (g_current == this) g_current = nullptr;
}

CDawnetWnd* CDawnetWnd::Current() { return g_current; }

bool CDawnetWnd::Create() {
  setFixedSize(m_nWidth, m_nHeight);
  QRect over;
  if (m_owner != nullptr && m_owner->isVisible()) {
    over = m_owner->frameGeometry();
  } else {
    const QScreen* screen = m_owner != nullptr ? m_owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) over = screen->geometry();
  }
  if (over.isValid()) move(over.center() - QPoint(m_nWidth / 2, m_nHeight / 2));
  m_nTimerId = m_nTimeout > 0 ? startTimer(m_nTimeout) : 0;
  // Without a timer the window is never shown, and the caller still owns it.
  if (m_nTimerId == 0) return false;
  show();
  // Paints at once, without waiting for the program to return to its event loop.
  repaint();
  return true;
}

void CDawnetWnd::Dismiss() {
  if (m_bDismissed) return;
  // Set before hiding and repainting, so a nested call returns at the top.
  m_bDismissed = true;
  if (m_nTimerId != 0) killTimer(m_nTimerId);
  m_nTimerId = 0;
  hide();
  // What lay under the splash is drawn again at once.
  if (m_owner != nullptr && m_owner->isVisible()) m_owner->repaint();
}

void CDawnetWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Copies the pixels, alpha included, instead of blending them with a background that
  // WA_OpaquePaintEvent leaves unerased.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), m_bitmap, QRect(0, 0, m_nWidth, m_nHeight));
}

void CDawnetWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_nTimerId) Dismiss();
}

void CDawnetWnd::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Dismiss();
}

void CDawnetWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  Dismiss();
}

void CDawnetWnd::keyPressEvent(QKeyEvent* event) {
  event->accept();
  Dismiss();
}

}  // namespace dawnet
