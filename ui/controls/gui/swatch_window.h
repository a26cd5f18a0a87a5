#pragma once

// The window of the palette pickers: paints through its owner's hook into the
// window's back buffer, and turns mouse and key input into messages to its
// handle.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/dc.h"
#include "platform/window_dc.h"
#include "platform/widget_window.h"

namespace larkwin {

class SwatchWindow final : public QWidget, public platform::WidgetWindow {
 public:
  SwatchWindow(QWidget* parent, Qt::WindowFlags flags, platform::COLORREF background);

  // Draws the window on its erased background when it paints. Without it the
  // window shows what was drawn on it outside painting.
  std::function<void(platform::CDC&)> onPaint;
  // Esc goes to the handle only: a popup must not close by itself.
  bool m_keepEscape = false;

  // Draws outside painting. A window not painted yet is painted into its
  // buffer first, so that the drawing lands on the whole window.
  std::unique_ptr<platform::CClientDC> GetDC();
  // Erases and paints that part now, as a repaint of it would.
  void Redraw(const platform::RECT& part);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent*) override;

 private:
  void Forward(platform::UINT message, QMouseEvent* e);
  void Paint(platform::CDC& dc, const platform::RECT& part);

  platform::COLORREF m_background;
  bool m_painted = false;
};

}  // namespace larkwin
