#pragma once

#include "platform/export.h"

namespace qelboard {

// The price board template's resource id: its accelerators (and title string).
inline constexpr unsigned kBoardResource = 2;

// The board view's resources: the area dialog (template 202), the board's
// keys and the pane menu; once per process.
QZ_EXPORT void RegisterBoardViewResources();

}  // namespace qelboard
