#pragma once

// Key presses as the key-down messages that a window filters before they are
// handled: the virtual key and the repeat bits of the message.

#include "platform/export.h"
#include "platform/win_types.h"

class QKeyEvent;

namespace platform {

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

inline constexpr WPARAM VK_RETURN = 0x0D;
// Set in a key-down's lParam when the key was already down: an auto-repeat.
inline constexpr LPARAM kKeyPreviouslyDown = LPARAM{1} << 30;

// The virtual key of a Qt key; 0 for keys the message layer does not name.
QZ_EXPORT WPARAM VirtualKeyOf(int qtKey);
// WM_KEYDOWN for `hwnd` with a repeat count of 1 and the previous-state bit on
// an auto-repeat; message 0 when the key has no virtual key.
QZ_EXPORT MSG KeyDownMessage(HWND hwnd, const QKeyEvent& event);

}  // namespace platform
