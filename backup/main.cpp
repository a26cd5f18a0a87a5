// Savrel: backs up the terminal's setting files into one archive and
// restores them, while the terminal is not running.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "platform/display.h"
#include "platform/paths.h"
#include "platform/qt_message_box.h"
#include "savrelcore/savrel_app.h"
#include "savrelgui/savrel_dlg.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (savrel::AsksForHelp(arguments)) {
    // The settings folder may stay empty here, since UsageText reads only the tool folder and the
    // tool name.
    std::fputs(savrel::CSavrelApp({platform::ExecutableFolder(), {}}).UsageText().c_str(), stdout);
    return 0;
  }
  savrel::CSavrelApp app({platform::ExecutableFolder(), platform::UserConfigFolder()});
  // This ends the run before ExitInstance, so a refused start does not rewrite the settings file.
  if (!app.InitInstance(arguments)) return 0;
  if (!platform::CheckDisplay("Savrel", argc, argv)) return 1;
  std::unique_ptr<QApplication> application;
  {
    platform::DisplayFailureExit failure("Savrel");
    application = std::make_unique<QApplication>(argc, argv);
  }
  platform::InstallQtMessageBox();
  // The dialog's code is held back so that ExitInstance can save the settings before it becomes
  // the exit status.
  const int code = savrel::RunMainDialog(app);
  app.ExitInstance();
  return code;
}
