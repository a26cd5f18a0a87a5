// The five exported functions behind a favourites handle.

#include <QMenu>
#include <algorithm>
#include <cstring>

#include "hotvane/add_shortcut_dialog.h"
#include "hotvane/hotvane.h"
#include "hotvane/shortcut_menu.h"

using hotvane::CShortcutMenu;

HQZSC qzscOpen(QMenu* menu, unsigned firstId) {
  // Exceptions must not cross the C interface; the caller gets null instead. Until release() the
  // unique_ptr destroys a handle whose Open fails.
  try {
    auto handle = std::make_unique<CShortcutMenu>();
    if (!handle->Open(menu, firstId)) return nullptr;
    return handle.release();
  } catch (...) {
    return nullptr;
  }
}

void qzscClose(HQZSC handle) { delete handle; }

BOOL qzscGetCommandIDRange(HQZSC handle, unsigned* first, unsigned* next) {
  if (!handle || !handle->m_menu) return FALSE;
  // Either output may be null when the caller wants only the other.
  if (first) *first = handle->m_firstId;
  if (next) *next = handle->m_nextId;
  return TRUE;
}

BOOL qzscGetCommandURL(HQZSC handle, unsigned id, char* buffer) {
  if (!handle || !buffer || !handle->m_menu) return FALSE;
  // The range is half-open: m_nextId itself is no favourite.
  if (id < handle->m_firstId || id >= handle->m_nextId) return FALSE;
  const hotvane::CShortcut* entry = handle->m_menu->Find(id);
  if (!entry) return FALSE;
  const std::string& url = entry->m_url;
  // Leaves one byte for the zero, so a longer URL is cut to at most 2047 bytes and the call still
  // returns TRUE.
  std::size_t length = std::min<std::size_t>(url.size(), QZSC_URL_BUFFER - 1);
  // Never half a character.
  while (length < url.size() && length > 0 && (static_cast<unsigned char>(url[length]) & 0xC0) == 0x80) --length;
  std::memcpy(buffer, url.data(), length);
  buffer[length] = '\0';
  return TRUE;
}

BOOL qzscUIAddShortcut(HQZSC handle, QWidget* parent, const char* name, const char* url) {
  if (!handle || !name || !url || !*url) return FALSE;
  try {
    platform::ScopedResourceModule state(hotvane::HotvaneResources());
    hotvane::CAddShortcutDlg dialog(parent, handle->m_tree, name, url);
    // The dialog's event loop keeps delivering change notifications, also for what the dialog
    // itself writes. Rebuilding waits until the dialog is done, and allowing it again carries out
    // a pending one.
    handle->m_wnd.SetRebuildAllowed(false);
    const int result = dialog.exec();
    handle->m_wnd.SetRebuildAllowed(true);
    return result == QDialog::Accepted ? TRUE : FALSE;
  } catch (...) {
    // Needed here as well, or an exception from the dialog would leave rebuilding switched off for
    // the handle's remaining life.
    handle->m_wnd.SetRebuildAllowed(true);
    return FALSE;
  }
}
