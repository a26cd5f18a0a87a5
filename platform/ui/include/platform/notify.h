#pragma once

// Notifications from a control to its parent window: WM_NOTIFY carries the
// control's id in wParam and a header (or a record that starts with one) in
// lParam, and is sent, so the record lives only for the call.

#include <cstdint>

#include "platform/export.h"
#include "platform/win_types.h"

class QWidget;

namespace platform {

inline constexpr UINT WM_NOTIFY = 0x004E;

struct NMHDR {
  HWND hwndFrom = 0;
  std::uintptr_t idFrom = 0;
  UINT code = 0;
};

// The window a control notifies: the parent handle it was created with, else
// its parent widget's; 0 when it has none.
QZ_EXPORT HWND NotifyParentOf(QWidget* control);

// Fills the header's sender, id and code and sends WM_NOTIFY to the parent;
// the parent's answer, or 0 when there is no parent. `header` may start a
// larger record.
QZ_EXPORT LRESULT SendNotify(QWidget* control, UINT code, NMHDR* header);

}  // namespace platform
