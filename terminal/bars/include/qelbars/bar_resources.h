#pragma once

// The tool bar resources of the main window's bars (buttons and their
// 16 x 15 images) and the terminal's strings; once per process.

#include "platform/export.h"

namespace qelbars {

QZ_EXPORT void RegisterBarResources();

}  // namespace qelbars
