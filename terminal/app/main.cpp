#include <QApplication>
#include "platform/qt_message_box.h"
#include "qelapp/terminal_app.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  // A splash or dialog closing before the main window shows must not end the loop.
  qt.setQuitOnLastWindowClosed(false);
  platform::InstallQtMessageBox();
  qelapp::CTerminalApp app;
  if (!app.InitInstance()) {
    app.ExitInstance();
    return app.IsSecondInstance() ? 0 : 1;
  }
  return app.Run();
}
