#pragma once

// The window of a view that a control fills: the control takes the focus
// and follows the window's size.

#include <QResizeEvent>
#include <QWidget>

#include "platform/widget_window.h"

namespace mossel {

class ViewHost : public QWidget, public platform::WidgetWindow {
 public:
  explicit ViewHost(QWidget* parent) : QWidget(parent), platform::WidgetWindow(this) {}
  void Hold(QWidget* control) {
    m_control = control;
    setFocusProxy(control);
    control->setGeometry(rect());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (m_control) m_control->setGeometry(rect());
  }

 private:
  QWidget* m_control = nullptr;
};

}  // namespace mossel
