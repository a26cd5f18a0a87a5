#pragma once

// The size of the primary screen, which layouts read for their small-screen
// rules. Tests set it so a layout can be tried at any width.

#include <optional>

#include "platform/export.h"
#include "platform/geometry.h"

namespace platform {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// The size set, else the primary screen's (0 x 0 without a screen).
QZ_EXPORT Size ScreenSize();
// Without a value the primary screen counts again.
QZ_EXPORT void SetScreenSize(std::optional<Size> size);

// SM_CXSCREEN and SM_CYSCREEN from ScreenSize(); 0 for any other index.
QZ_EXPORT int GetSystemMetrics(int index);

}  // namespace platform
