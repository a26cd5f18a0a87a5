/*
 * Turns a Qt key press into a WM_KEYDOWN message for the few keys it maps; any other key gives
 * message number 0.
 */
#include "platform/key_messages.h"

#include <QKeyEvent>

namespace platform {

WPARAM VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Insert:
      return VK_INSERT;
    default:
      return 0;
  }
}

MSG KeyDownMessage(HWND hwnd, const QKeyEvent& event) {
  const WPARAM key = VirtualKeyOf(event.key());
  if (key == 0) return MSG{hwnd, 0, 0, 0};
  // The 1 is the repeat count; a held key adds the previous-state flag.
  return MSG{hwnd, WM_KEYDOWN, key, 1 | (event.isAutoRepeat() ? kKeyPreviouslyDown : 0)};
}

}  // namespace platform
