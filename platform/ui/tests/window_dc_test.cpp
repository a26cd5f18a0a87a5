/*
 * These tests compare what the screen shows with how often the window painted. Drawing through a
 * CClientDC goes to a buffer kept for the window and is shown from there without a paint event,
 * while an update or InvalidateRect makes the window paint its picture again. The event loop has
 * to run between drawing and grabbing, since the result reaches the screen only then.
 */
#include "platform/window_dc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Fills the painted area with one colour and counts its paint events, so a test can tell a real
// repaint from a buffer that was merely shown.
class PaintedWindow : public QWidget {
 public:
  PaintedWindow() { resize(40, 30); }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CPaintDC dc(this, event);
    dc.FillSolidRect(dc.m_rcPaint, RGB(90, 120, 200));
  }
};

// Runs the event loop for a fixed 50 ms, because a test that expects no paint event has no
// condition to wait for.
void Pump() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the screen shows of the window.
QImage Screen(QWidget& widget) {
  return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(
      widget.rect());
}

TEST(WindowDC, DrawingOutsidePaintingIsShownWithoutPaintingAndASecondXorRestores) {
  PaintedWindow window;
  window.show();
  Pump();
  ASSERT_GE(window.paints, 1);
  // Showing the window may paint it more than once, so later checks compare with this count and
  // not with 1.
  const int paints = window.paints;
  const QImage before = Screen(window);
  ASSERT_EQ(before.pixelColor(5, 5), QColor(90, 120, 200));

  auto crossHair = [&] {
    CClientDC dc(&window);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 10);
    dc.LineTo(40, 10);
    dc.MoveTo(20, 0);
    dc.LineTo(20, 30);
  };
  crossHair();
  Pump();
  const QImage drawn = Screen(window);
  // White XOR the background gives 255 - 90 = 165, 255 - 120 = 135 and 255 - 200 = 55.
  EXPECT_EQ(drawn.pixelColor(3, 10), QColor(255 ^ 90, 255 ^ 120, 255 ^ 200));
  EXPECT_EQ(drawn.pixelColor(20, 3), QColor(255 ^ 90, 255 ^ 120, 255 ^ 200));
  EXPECT_EQ(drawn.pixelColor(20, 10), QColor(90, 120, 200));  // crossed twice
  EXPECT_EQ(window.paints, paints);

  crossHair();
  Pump();
  // The same lines drawn again with XOR cancel the first ones, so the whole picture must match.
  EXPECT_EQ(Screen(window), before);
  EXPECT_EQ(window.paints, paints);

  window.update();
  Pump();
  EXPECT_EQ(window.paints, paints + 1);

  // Asked to paint while a drawing waits to be shown: the window paints.
  crossHair();
  InvalidateRect(&window);
  Pump();
  EXPECT_EQ(window.paints, paints + 2);
  // The repaint fills the window with its colour, so the cross hair drawn just before it is gone.
  EXPECT_EQ(Screen(window), before);
}

// Drawn on before it ever painted: the window still paints its own picture
// first, then the drawing shows over it.
TEST(WindowDC, AWindowThatNeverPaintedPaintsBeforeADrawingIsShown) {
  PaintedWindow window;
  {
    CClientDC dc(&window);
    dc.SetPixel(3, 4, RGB(255, 0, 0));
  }
  window.show();
  Pump();
  EXPECT_GE(window.paints, 1);
  // This pixel was never drawn on, so its colour can only come from the window's own painting.
  EXPECT_EQ(Screen(window).pixelColor(10, 10), QColor(90, 120, 200));
}

}  // namespace

namespace {

TEST(WindowDC, TheBufferIsFoundAmongOtherChildObjects) {
  QWidget widget;
  widget.resize(20, 10);
  new QObject(&widget);  // a plain child before the buffer's filter
  WindowBackBuffer* buffer = WindowBackBuffer::Of(&widget);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Widget(), &widget);
  EXPECT_EQ(WindowBackBuffer::Of(&widget), buffer) << "one buffer per window";
  InvalidateRect(&widget, nullptr);
  EXPECT_EQ(buffer->Image().size(), QSize(20, 10));
}

}  // namespace
