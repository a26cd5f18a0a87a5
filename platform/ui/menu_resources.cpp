/*
 * Keeps menus and accelerator tables in two process-wide stores, keyed by module and resource id.
 * Registration fills them; loading looks in the current resource module first, then in the
 * program's own, and hands back a copy. A loaded menu then gets its texts from the module it was
 * found in.
 */
#include "platform/menu_resources.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

template <class Table>
struct Store {
  std::mutex mutex;
  std::map<std::pair<ModuleHandle, UINT>, Table> tables;

  void Put(ModuleHandle module, UINT id, Table table) {
    std::lock_guard lock(mutex);
    // A null module stands for the program itself, and registering the same module and id again
    // replaces the earlier table.
    tables[{module ? module : &ProgramModule(), id}] = std::move(table);
  }
  // The table and the module it came from.
  std::optional<std::pair<Table, ModuleHandle>> Find(UINT id) {
    std::lock_guard lock(mutex);
    for (ModuleHandle module : {CurrentResourceModule(), static_cast<ModuleHandle>(&ProgramModule())}) {
      auto it = tables.find({module, id});
      if (it != tables.end()) return std::make_pair(it->second, module);
    }
    return std::nullopt;
  }
  std::vector<UINT> Ids() {
    std::lock_guard lock(mutex);
    // Two modules may register the same id, so the set lists it once, in ascending order.
    std::set<UINT> ids;
    for (const auto& entry : tables) ids.insert(entry.first.second);
    return {ids.begin(), ids.end()};
  }
};

// A function-local static is built on first use, so registration may run during other files'
// static initialisation.
Store<MenuResource>& Menus() {
  static Store<MenuResource> store;
  return store;
}

Store<std::vector<Accelerator>>& AcceleratorTables() {
  static Store<std::vector<Accelerator>> store;
  return store;
}

void ResolveTexts(MenuResource& items, ModuleHandle module) {
  for (MenuItem& item : items) {
    if (item.textId != 0) {
      std::string text = module->LoadString(item.textId);
      // The item keeps its registered text when the string loads empty.
      if (!text.empty()) item.text = std::move(text);
    }
    ResolveTexts(item.items, module);
  }
}

}  // namespace

MenuItem MenuItem::Command(UINT id, std::string text, UINT textId) { return {id, std::move(text), {}, textId}; }

MenuItem MenuItem::Popup(std::string text, std::vector<MenuItem> items, UINT textId) {
  return {0, std::move(text), std::move(items), textId};
}

MenuItem MenuItem::Separator() { return {}; }

void RegisterMenu(ModuleHandle module, UINT id, MenuResource menu) { Menus().Put(module, id, std::move(menu)); }

void RegisterAccelerators(ModuleHandle module, UINT id, std::vector<Accelerator> table) {
  AcceleratorTables().Put(module, id, std::move(table));
}

std::optional<MenuResource> LoadMenu(UINT id) {
  auto found = Menus().Find(id);
  if (!found) return std::nullopt;
  // Works on the copy Find made, so the stored menu keeps its own texts and each load resolves
  // them again.
  ResolveTexts(found->first, found->second);
  return std::move(found->first);
}

std::optional<std::vector<Accelerator>> LoadAccelerators(UINT id) {
  auto found = AcceleratorTables().Find(id);
  if (!found) return std::nullopt;
  return std::move(found->first);
}

std::vector<UINT> RegisteredMenuIds() { return Menus().Ids(); }

std::string StripMenuText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&') {
      // A doubled ampersand is a literal one, a single one is dropped: "R&&D" gives "R&D", and
      // "&Open" followed by a tab and "Ctrl+O" gives "Open".
      if (i + 1 < text.size() && text[i + 1] == '&') plain += '&';
      else continue;
      ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace platform
