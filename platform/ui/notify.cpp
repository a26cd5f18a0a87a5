/*
 * Sends a control's WM_NOTIFY to its parent window and returns the parent's answer.
 */
#include "platform/notify.h"

#include <QWidget>

#include "platform/dialog_items.h"
#include "platform/widget_window.h"

namespace platform {

HWND NotifyParentOf(QWidget* control) {
  if (!control) return 0;
  // The parent recorded by the window object wins while it is still a window; otherwise the Qt
  // parent is used.
  if (WidgetWindow* window = WidgetWindow::FromWidget(control))
    if (HWND parent = window->GetParentHwnd(); parent != 0 && IsWindow(parent)) return parent;
  return HandleOf(control->parentWidget());
}

LRESULT SendNotify(QWidget* control, UINT code, NMHDR* header) {
  if (!control || !header) return 0;
  header->hwndFrom = HandleOf(control);
  header->idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(control));
  header->code = code;
  const HWND parent = NotifyParentOf(control);
  // Without a parent nothing is sent, and the caller gets 0.
  if (parent == 0) return 0;
  return SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(header->idFrom), reinterpret_cast<LPARAM>(header));
}

}  // namespace platform
