#pragma once
// Stand-in until the platform's notification header lands.
#include "platform/win_types.h"
namespace platform {
inline constexpr UINT WM_NOTIFY = 0x004E;
using UINT_PTR = std::uintptr_t;
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
}  // namespace platform
