/*
 * Tells the user in one line on stderr why no window can appear, in place of Qt's own abort.
 * CheckDisplay looks at the environment and arguments before Qt starts; DisplayFailureExit covers
 * the start itself by holding a message handler for as long as it lives. The handler and the
 * object share the program name and the previous handler through statics.
 */
#include "platform/display.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One program at a time installs the handler, so plain statics do.
std::string g_program;
QtMessageHandler g_previous = nullptr;

// Whatever fatal message arrives while this is installed is reported as a display failure and ends
// the process with status 1; milder messages go on to the previous handler.
void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previous) g_previous(type, context, message);
    return;
  }
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string display = !Environment("WAYLAND_DISPLAY").empty() ? Environment("WAYLAND_DISPLAY") : Environment("DISPLAY");
  if (!platform.empty())
    std::fprintf(stderr, "%s: no window can be opened: Qt's platform \"%s\" could not start.\n", g_program.c_str(), platform.c_str());
  else
    std::fprintf(stderr, "%s: no window can be opened: the display \"%s\" cannot be reached.\n", g_program.c_str(), display.c_str());
  std::fflush(stderr);
  // Qt is half made here: end without running its destructors.
  std::_Exit(1);
}

}  // namespace

bool CheckDisplay(const std::string& program, int argc, char** argv) {
  if (!Environment("QT_QPA_PLATFORM").empty()) return true;
  // An explicit platform choice is left for Qt to judge, since it may need no display.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  if (!Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty()) return true;
  std::fprintf(stderr,
               "%s: no display to show a window on: neither DISPLAY nor WAYLAND_DISPLAY is set; "
               "start it in a desktop session.\n",
               program.c_str());
  return false;
}

// The name is stored before the handler goes in, because a message may arrive from then on.
DisplayFailureExit::DisplayFailureExit(const std::string& program) {
  g_program = program;
  g_previous = qInstallMessageHandler(ExitOnFatal);
}

DisplayFailureExit::~DisplayFailureExit() { qInstallMessageHandler(g_previous); }

}  // namespace platform
