#pragma once

#include "platform/export.h"

namespace qelapp {

// Plugs the options sheet into the board view's Options command.
QZ_EXPORT void InstallBoardOptions();

}  // namespace qelapp
