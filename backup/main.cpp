// Savrel: backs up the terminal's setting files into one archive and
// restores them, while the terminal is not running.
#include <QApplication>

#include "platform/paths.h"
#include "platform/qt_message_box.h"
#include "savrelcore/savrel_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  platform::InstallQtMessageBox();
  savrel::CSavrelApp app({platform::ExecutableFolder(), platform::UserConfigFolder()});
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!app.InitInstance(arguments)) return 0;
  const int code = app.Run();
  app.ExitInstance();
  return code;
}
