#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace dawnet {

// The splash window: the bitmap 1:1 in a frameless window. A click, a key or
// its time-out only hides it, since it must not delete itself inside its own
// event handler, nor leave a deferred delete that would run after the
// library is unloaded; the hidden window goes at the next show or hide, or
// when the library unloads.
class CDawnetWnd : public QWidget {
 public:
  CDawnetWnd(const QImage& bitmap, int timeoutMs, QWidget* parent);
  ~CDawnetWnd() override;

  // Centres itself, starts its timer and paints; false when the timer
  // cannot be set.
  bool Create();
  void Dismiss();
  bool IsDismissed() const { return m_bDismissed; }

  static CDawnetWnd* Current();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int m_nWidth;
  int m_nHeight;
  int m_nTimerId = 0;
  int m_nTimeout;
  QImage m_bitmap;
  QPointer<QWidget> m_owner;
  bool m_bDismissed = false;
};

}  // namespace dawnet
