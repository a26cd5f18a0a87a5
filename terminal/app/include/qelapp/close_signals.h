#pragma once
#include "platform/export.h"

namespace qelapp {

// SIGTERM, SIGINT and SIGHUP post WM_CLOSE to the main window, from the
// event loop (a self-pipe), so the shut-down runs in order.
QZ_EXPORT void InstallCloseSignals();
QZ_EXPORT void RemoveCloseSignals();

}  // namespace qelapp
