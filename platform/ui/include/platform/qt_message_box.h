#pragma once

#include "platform/export.h"

namespace platform {

// Shows the platform's message boxes as Qt dialogs, owned by the active window.
QZ_EXPORT void InstallQtMessageBox();

}  // namespace platform
