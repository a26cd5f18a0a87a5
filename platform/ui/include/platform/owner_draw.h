#pragma once

// The records an owner-drawn control hands its owner: what to draw, how high
// an item is, how two items compare, which item goes.

#include <cstdint>

#include "platform/win_types.h"

namespace platform {

class CDC;

// Control kinds.
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_LISTVIEW = 102;

// What to draw, and the item's state.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = 0;
  CDC* hDC = nullptr;
  RECT rcItem{};
  std::uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};

struct COMPAREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = 0;
  UINT itemID1 = 0;
  std::uintptr_t itemData1 = 0;
  UINT itemID2 = 0;
  std::uintptr_t itemData2 = 0;
};

struct DELETEITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  HWND hwndItem = 0;
  std::uintptr_t itemData = 0;
};

}  // namespace platform
