#pragma once

// The shell's dialog templates and bitmaps in the program's resources.

#include "platform/export.h"
#include "platform/string_table.h"

namespace qel {

inline constexpr int IDD_COLOR_SETTINGS = 216;
inline constexpr int IDD_COLOR_CHOOSE = 217;
// Three 16-pixel images: a closed group, an open group, an item.
inline constexpr int kColorTreeBitmap = 56;

// Controls of the two colour dialogs.
inline constexpr int IDC_COLOR_PREVIEW = 521;  // the live preview box
inline constexpr int IDC_NEW_COLOR = 601;      // also the sample of Color Choosing
inline constexpr int IDC_OLD_COLOR = 602;
inline constexpr int IDC_COLOR_GRID = 603;
inline constexpr int IDC_COLOR_TREE = 721;     // also the palette's place in Color Choosing

// The program's resources, where the shell's are registered on first use.
QZ_EXPORT platform::ModuleHandle ShellResources();

}  // namespace qel
