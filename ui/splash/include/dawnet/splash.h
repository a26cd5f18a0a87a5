#pragma once

// The splash library: a program's bitmap in a borderless window while the
// program starts. Loaded at run time; its functions are looked up by name.

#include "platform/export.h"
#include "platform/window_messages.h"

extern "C" {

// Shows bitmap `bitmapId` of the program's resources centred over `parent`
// (on the screen while the parent is hidden) until `timeoutMs` pass, a click
// or key reaches it, or qzshHideSplash. A splash already shown is replaced.
// 1 when shown, 0 otherwise (nothing shows).
QZ_EXPORT int qzshShowSplash(platform::HWND parent, int bitmapId, int timeoutMs);
// Destroys the splash at once; nothing when none is there.
QZ_EXPORT void qzshHideSplash();

}  // extern "C"
