#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/window_dc.h"

namespace {

using namespace platform;

// A window that has children of its own before its buffer is made: a layout,
// a widget and a plain object.
TEST(WindowDCChildren, AWindowWithChildrenKeepsOneBufferOfItsOwnSize) {
  QWidget window;
  window.resize(30, 20);
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(new QLabel("x"));
  new QObject(&window);

  WindowBackBuffer* buffer = WindowBackBuffer::Of(&window);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Widget(), &window);
  EXPECT_EQ(buffer->Image().size(), QSize(30, 20));
  {
    CClientDC dc(&window);
    dc.SetPixel(3, 4, RGB(10, 20, 30));
  }
  window.resize(40, 25);
  EXPECT_EQ(WindowBackBuffer::Of(&window), buffer);
  EXPECT_EQ(buffer->Image().size(), QSize(40, 25));
  EXPECT_EQ(buffer->Image().pixelColor(3, 4), QColor(10, 20, 30));
}

// Asking a window with children to paint before it has a buffer makes none
// and touches no child.
TEST(WindowDCChildren, InvalidatingAWindowWithChildrenBeforeItsBufferIsHarmless) {
  QWidget window;
  window.resize(30, 20);
  auto* label = new QLabel("x", &window);
  new QObject(&window);
  const RECT rect{1, 1, 5, 5};
  InvalidateRect(&window, &rect);
  InvalidateRect(&window);
  EXPECT_EQ(label->text(), "x");
  EXPECT_EQ(WindowBackBuffer::Of(&window)->Widget(), &window);
}

}  // namespace
