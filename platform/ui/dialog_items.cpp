/*
 * Gives plain Qt widgets the text, id and focus operations that dialog code expects of its
 * controls. An id is kept on the widget itself as a dynamic property, and the search for a control
 * reads it back while walking the widget tree. Item text goes first through the WidgetWindow
 * attached to a control and falls back to the widget's own Qt text when there is none. The base
 * units are measured afresh from a font at each call, so they follow a font change.
 */
#include "platform/dialog_items.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <deque>

#include "platform/widget_window.h"
#include "widget_text.h"

namespace platform {
namespace {

// A dynamic property lets any QWidget carry an id without a subclass or a side table; the writer
// and the reader must use the same name.
constexpr const char* kIdProperty = "qzDlgCtrlId";

}  // namespace

// The first class that matches decides, and the window title serves the rest. The widget must not
// be null, since that last branch dereferences it.
std::string WidgetText(const QWidget* w) {
  QString text;
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) text = edit->text();
  else if (auto* combo = qobject_cast<const QComboBox*>(w)) text = combo->currentText();
  else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) text = spin->text();
  else if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  else if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) text = plain->toPlainText();
  else if (auto* rich = qobject_cast<const QTextEdit*>(w)) text = rich->toPlainText();
  else text = w->windowTitle();
  return text.toStdString();
}

// Text goes into a combo box only through its edit field; one that is not editable falls through
// to the window title, and its selection stays.
void SetWidgetText(QWidget* w, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) combo->setEditText(text);
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && spin->findChild<QLineEdit*>())
    spin->findChild<QLineEdit*>()->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(text);
  else if (auto* rich = qobject_cast<QTextEdit*>(w)) rich->setPlainText(text);
  else w->setWindowTitle(text);
}

void SetDlgCtrlID(QWidget* control, int id) {
  if (control) control->setProperty(kIdProperty, id);
}

// Zero means either a null control or a widget that was given no id, because an unset property
// converts to 0.
int GetDlgCtrlID(const QWidget* control) {
  return control ? control->property(kIdProperty).toInt() : 0;
}

// Searches breadth first, so of two controls with the same id the one nearer the parent wins. The
// parent itself is not tested, and an id of 0 matches the first descendant without one.
QWidget* FindDlgItem(const QWidget* parent, int id) {
  if (!parent) return nullptr;
  std::deque<const QWidget*> queue{parent};
  while (!queue.empty()) {
    const QWidget* current = queue.front();
    queue.pop_front();
    for (QObject* child : current->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget) continue;
      if (GetDlgCtrlID(widget) == id) return widget;
      queue.push_back(widget);
    }
  }
  return nullptr;
}

std::string GetItemText(const QWidget* control) {
  if (!control) return {};
  if (WidgetWindow* window = WidgetWindow::FromWidget(control)) return window->GetWindowText();
  return WidgetText(control);
}

void SetItemText(QWidget* control, const std::string& text) {
  if (!control) return;
  if (WidgetWindow* window = WidgetWindow::FromWidget(control)) return window->SetWindowText(text);
  SetWidgetText(control, text);
}

void SetEditFocus(QWidget* control) {
  if (!control) return;
  // A compound control edits its text in its focus proxy.
  while (control->focusProxy()) control = control->focusProxy();
  QLineEdit* edit = qobject_cast<QLineEdit*>(control);
  if (!edit) {
    // A combo box that is not editable has no line edit, so edit stays null and the box just takes
    // the focus at the end.
    if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->setFocus(), spin->selectAll();
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return plain->setFocus(), plain->selectAll();
  if (auto* rich = qobject_cast<QTextEdit*>(control)) return rich->setFocus(), rich->selectAll();
  if (edit) {
    edit->setFocus();
    edit->selectAll();
  } else {
    control->setFocus();
  }
}

// The result is at least 1, so it can be used as a divisor even with a font that reports no width.
int DialogBaseUnitX(const QWidget* widget) {
  const QFontMetrics metrics(widget ? widget->font() : QApplication::font());
  const int unit = metrics.averageCharWidth();
  return unit > 0 ? unit : 1;
}

int DialogBaseUnitY(const QWidget* widget) {
  const QFontMetrics metrics(widget ? widget->font() : QApplication::font());
  const int unit = metrics.height();
  return unit > 0 ? unit : 1;
}

}  // namespace platform
