#pragma once

#include <string>

#include "platform/export.h"

namespace platform {

// Whether a Qt application may try to open windows here; when not, a line
// "<program>: ..." on standard error says why and the result is false. With
// no platform chosen (QT_QPA_PLATFORM or "-platform"), a display must be
// named by DISPLAY or WAYLAND_DISPLAY. Call it before the QApplication.
QZ_EXPORT bool CheckDisplay(const std::string& program, int argc, char** argv);

// While it lives, a fatal Qt message (the display named cannot be reached)
// ends the program with exit code 1 and a line on standard error, not with
// an abort. Put it around the QApplication's construction.
class QZ_EXPORT DisplayFailureExit {
 public:
  explicit DisplayFailureExit(const std::string& program);
  ~DisplayFailureExit();
  DisplayFailureExit(const DisplayFailureExit&) = delete;
  DisplayFailureExit& operator=(const DisplayFailureExit&) = delete;
};

}  // namespace platform
