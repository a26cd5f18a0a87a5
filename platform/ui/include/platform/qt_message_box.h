#pragma once

#include "platform/export.h"

namespace platform {

// Shows the platform's message boxes as Qt dialogs, owned by the active
// window, their text plain; MessageBeep rings the display's bell.
QZ_EXPORT void InstallQtMessageBox();

}  // namespace platform
