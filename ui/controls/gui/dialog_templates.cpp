/*
 * Keeps one registry of dialog templates, keyed by module and name. Registration, removal and
 * lookup share a map behind g_mutex and turn a null module into the program's, so they agree on
 * the key.
 */
#include "larkwin/dialog_templates.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace larkwin {
namespace {

using Key = std::pair<platform::ModuleHandle, std::string>;

std::mutex g_mutex;

std::map<Key, std::shared_ptr<const DialogTemplate>>& Templates() {
  // Built on first use, so a static initialiser in another source file can already register a
  // template.
  static std::map<Key, std::shared_ptr<const DialogTemplate>> templates;
  return templates;
}

// The program's resources stand for a null handle.
platform::ModuleHandle Resolved(platform::ModuleHandle module) {
  return module != nullptr ? module : &platform::ProgramModule();
}

}  // namespace

// Keeps the low 16 bits: 65537 gives "#1".
std::string IntResourceName(unsigned id) { return "#" + std::to_string(id & 0xFFFF); }

void RegisterDialogTemplate(platform::ModuleHandle module, const std::string& name, DialogTemplate dialog) {
  std::lock_guard lock(g_mutex);
  // Shared ownership keeps a template that was already found alive when its entry is replaced or
  // erased.
  Templates()[{Resolved(module), name}] = std::make_shared<const DialogTemplate>(std::move(dialog));
}

void UnregisterDialogTemplate(platform::ModuleHandle module, const std::string& name) {
  std::lock_guard lock(g_mutex);
  Templates().erase({Resolved(module), name});
}

FoundTemplate FindDialogTemplate(platform::ModuleHandle start, const std::string& name) {
  std::lock_guard lock(g_mutex);
  for (platform::ModuleHandle module : {Resolved(start), Resolved(nullptr)}) {
    auto it = Templates().find({module, name});
    if (it != Templates().end()) return {module, it->second};
  }
  return {};
}

std::vector<std::string> RegisteredDialogTemplateNames() {
  std::lock_guard lock(g_mutex);
  std::set<std::string> names;
  for (const auto& entry : Templates()) names.insert(entry.first.second);
  return {names.begin(), names.end()};
}

}  // namespace larkwin
