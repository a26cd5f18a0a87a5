#pragma once

// The favourites menu: the user's folder of Internet shortcuts as commands
// of a host menu that follows the folder live.

#include "platform/bool.h"
#include "platform/export.h"
#include "platform/window_messages.h"

class QMenu;
class QWidget;

namespace hotvane {
class CShortcutMenu;
}

using HQZSC = hotvane::CShortcutMenu*;

inline constexpr platform::UINT WM_FAVORITESCHANGED = platform::WM_USER + 666;
inline constexpr int QZSC_URL_BUFFER = 2048;

extern "C" {
// Attaches the favourites to `menu` (may be null) from command id `firstId` on.
QZ_EXPORT HQZSC qzscOpen(QMenu* menu, unsigned firstId);
QZ_EXPORT void qzscClose(HQZSC handle);
// Copies the command's URL (at most 2047 bytes and a zero) into `buffer`, which
// holds QZSC_URL_BUFFER bytes.
QZ_EXPORT BOOL qzscGetCommandURL(HQZSC handle, unsigned id, char* buffer);
// The favourites' ids are first .. next - 1.
QZ_EXPORT BOOL qzscGetCommandIDRange(HQZSC handle, unsigned* first, unsigned* next);
// The add-to-favourites dialog for a page; TRUE when a shortcut was written.
QZ_EXPORT BOOL qzscUIAddShortcut(HQZSC handle, QWidget* parent, const char* name, const char* url);
}
