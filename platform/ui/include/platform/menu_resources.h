#pragma once

// Menus and accelerator tables as resources by id, per module, like the
// bitmaps. An item's text carries its mnemonic ("&File") and, after a tab,
// the text of its accelerator ("Connec&t\tCtrl+T"); a text id takes the text
// from the module's string table in the language in use, where the table
// has one. A frame builds its menu bar from a menu and its shortcuts from the
// accelerator table of the same id.

#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/win_types.h"

namespace platform {

struct QZ_EXPORT MenuItem {
  UINT id = 0;                   // the command; 0 for a popup or a separator
  std::string text;              // empty with id 0 and no items: a separator
  std::vector<MenuItem> items;   // a popup's items
  UINT textId = 0;               // when set and found, the string table's text

  static MenuItem Command(UINT id, std::string text, UINT textId = 0);
  static MenuItem Popup(std::string text, std::vector<MenuItem> items, UINT textId = 0);
  static MenuItem Separator();
  bool IsPopup() const { return id == 0 && !items.empty(); }
  bool IsSeparator() const { return id == 0 && items.empty() && text.empty() && textId == 0; }
};

using MenuResource = std::vector<MenuItem>;

struct Accelerator {
  std::string key;  // "Ctrl+T", "F2", "Shift+F10" (Qt's portable key text)
  UINT id = 0;
};

// A second registration of an id in a module replaces the first; a null
// module is the program's.
QZ_EXPORT void RegisterMenu(ModuleHandle module, UINT id, MenuResource menu);
QZ_EXPORT void RegisterAccelerators(ModuleHandle module, UINT id, std::vector<Accelerator> table);

// The menu from the current resource module, else the program's, with every
// text id resolved; nothing when neither has it.
QZ_EXPORT std::optional<MenuResource> LoadMenu(UINT id);
QZ_EXPORT std::optional<std::vector<Accelerator>> LoadAccelerators(UINT id);

// The ids of every menu registered in any module, ascending, each once.
QZ_EXPORT std::vector<UINT> RegisteredMenuIds();

// The item's text without mnemonic marks or accelerator text ("&&" is one "&").
QZ_EXPORT std::string StripMenuText(const std::string& text);

}  // namespace platform
