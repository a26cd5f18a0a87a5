#pragma once

// Device contexts of a window. A window keeps a persistent picture of itself
// (its back buffer): painting draws into it and then copies it to the
// screen, and drawing outside painting (a flash, a new tick, an
// exclusive-or cross-hair) draws into the same picture, which is then shown
// without the window painting again. So a second exclusive-or drawing gives
// back exactly the picture before the first.

#include <QImage>
#include <QRegion>

#include "platform/dc.h"
#include "platform/export.h"

class QPaintEvent;
class QWidget;

namespace platform {

// Asks the window to paint the rectangle (all of it when null) at its next
// paint, even where drawing outside painting waits to be shown. Windows with
// a back buffer ask for painting this way rather than by QWidget::update.
QZ_EXPORT void InvalidateRect(QWidget* widget, const RECT* rect = nullptr);

// Paints at once what the window was asked to paint and has not painted
// yet; nothing when nothing waits.
QZ_EXPORT void UpdateWindow(QWidget* widget);

class QZ_EXPORT WindowBackBuffer {
 public:
  // The window's buffer, made on first use at the window's size; it goes with
  // the window.
  static WindowBackBuffer* Of(QWidget* widget);
  QImage& Image() { return m_image; }
  QWidget* Widget() const { return m_widget; }

 private:
  friend class CPaintDC;
  friend class CClientDC;
  friend class BackBufferFilter;
  friend void InvalidateRect(QWidget* widget, const RECT* rect);
  friend void UpdateWindow(QWidget* widget);
  explicit WindowBackBuffer(QWidget* widget);
  // Keeps the picture at the window's size (new parts white).
  void FitWidget();
  // Copies the picture to the screen: only inside a paint event.
  void Show(const QRegion& region);

  QWidget* m_widget;
  QImage m_image;
  QRegion m_shown;    // drawn outside painting, waiting to be shown as it is
  QRegion m_invalid;  // waiting for the window to paint it
  QRegion m_painted;  // holds the window's own painting (a window that never
                      // painted there paints before a drawing is shown)
};

// Inside a paint event: draws into the window's buffer, clipped to the region
// to paint, and copies that region to the screen when it goes.
class QZ_EXPORT CPaintDC : public CDC {
 public:
  CPaintDC(QWidget* widget, const QPaintEvent* event);
  ~CPaintDC() override;
  RECT m_rcPaint{};  // the bounds of the region to paint

 private:
  WindowBackBuffer* m_buffer;
  QRegion m_region;
};

// Outside painting: draws into the window's buffer and has it shown as it is.
// A context told what it drew (the rectangle given or added) shows only that,
// at once, when it goes; otherwise the whole window at its next paint.
class QZ_EXPORT CClientDC : public CDC {
 public:
  explicit CClientDC(QWidget* widget, const RECT* drawn = nullptr);
  ~CClientDC() override;
  void AddDrawn(const RECT& rect);

 private:
  WindowBackBuffer* m_buffer;
  QRegion m_drawn;
};

}  // namespace platform
