#pragma once

#include "platform/export.h"

namespace qelframes {

// Dialog templates, controls and bitmaps of the shell, in the program's
// resources.
inline constexpr int IDD_WAIT = 210;
inline constexpr int IDD_SYSTEM_WARNING = 218;
inline constexpr int IDC_MESSAGE = 601;    // the wait dialog's message (hidden; the dialog paints it)
inline constexpr int IDC_DONT_SHOW = 521;  // "Don't display this message next time"
inline constexpr int IDD_SYMBOL_STATUS = 221;
inline constexpr int IDC_LAST_UPDATE = 601;  // the symbol database's date
inline constexpr int IDC_UPDATE_STATUS = 602;
inline constexpr int IDB_SPLASH = 54;
// The About box and its controls.
inline constexpr int IDD_ABOUT = 201;
inline constexpr int IDC_ABOUT_NAME = 601;     // hidden; the box paints it
inline constexpr int IDC_ABOUT_CREDIT = 602;   // hidden; painted in the small font
inline constexpr int IDC_ABOUT_FRAME = 603;    // hidden; an etched frame around it
inline constexpr int IDC_ABOUT_VERSION = 605;
inline constexpr int IDC_ABOUT_LINK = 606;
inline constexpr int IDC_ABOUT_ICON = 607;     // hidden; the program's icon in it

// Adds the program's strings, the templates and the splash bitmap to the
// program's resources; once per process, later calls do nothing.
QZ_EXPORT void RegisterShellResources();

}  // namespace qelframes
