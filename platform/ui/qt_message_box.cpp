/*
 * Shows the platform's message boxes and beeps through Qt once InstallQtMessageBox has registered
 * the handlers. Show decodes the style word into an icon, a button list and a default button, runs
 * the box modally, and turns the clicked Qt button back into the platform's id.
 */
#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/message_box.h"

namespace platform {
namespace {

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    // Stands for IDNO, and also for any id not listed above.
    default: return QMessageBox::No;
  }
}

int Show(const std::string& text, const std::string& title, unsigned style) {
  QMessageBox box(IconOf(style), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Messages carry file names and server texts: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  std::vector<int> buttons = MessageBoxButtons(style);
  for (int id : buttons) box.addButton(QtButton(id));
  // Set after the buttons are added, because Qt takes a default only from buttons already in the
  // box.
  box.setDefaultButton(QtButton(MessageBoxDefaultButton(style)));
  // Escape counts as the last button in the list, which is also the answer when the result matches
  // none.
  box.setEscapeButton(box.button(QtButton(buttons.back())));
  const int clicked = box.exec();
  for (int id : buttons)
    if (clicked == QtButton(id)) return id;
  return buttons.back();
}

}  // namespace

void InstallQtMessageBox() {
  SetMessageBoxHandler(Show);
  SetMessageBeepHandler([](unsigned) { QApplication::beep(); });
}

}  // namespace platform
