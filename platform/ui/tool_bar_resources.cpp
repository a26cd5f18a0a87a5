/*
 * A table shared by the process maps module and id to a tool bar description, and a mutex guards
 * each access to it. Tips are not stored here: they are cut out of the module's command strings on
 * request. A null module stands for the program's module throughout.
 */
#include "platform/tool_bar_resources.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kTipBytes = 79;

std::mutex g_mutex;
std::map<std::pair<ModuleHandle, int>, ToolBarResource> g_toolBars;

ModuleHandle Resolve(ModuleHandle module) { return module ? module : &ProgramModule(); }


}  // namespace

void SetToolBarResource(ModuleHandle module, int id, ToolBarResource resource) {
  std::lock_guard lock(g_mutex);
  // A second registration under the same module and id replaces the first.
  g_toolBars[{Resolve(module), id}] = std::move(resource);
}

std::optional<ToolBarResource> LoadToolBarResource(ModuleHandle module, int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_toolBars.find({Resolve(module), id});
  if (it == g_toolBars.end()) return std::nullopt;
  // Returns a copy, so the caller can use it after the lock is released.
  return it->second;
}

std::vector<int> RegisteredToolBarIds() {
  std::lock_guard lock(g_mutex);
  // The set drops ids that several modules share and puts them in ascending order.
  std::set<int> ids;
  for (const auto& entry : g_toolBars) ids.insert(entry.first.second);
  return {ids.begin(), ids.end()};
}

std::string CommandToolTip(ModuleHandle module, UINT id) {
  const std::string text = Resolve(module)->LoadString(id);
  const std::size_t line = text.find('\n');
  std::string tip = line == std::string::npos ? std::string() : text.substr(line + 1);
  if (tip.size() > kTipBytes) {
    // Steps back while the first byte to be cut continues a UTF-8 character. With three-byte
    // characters byte 79 is such a byte and byte 78 starts a character, so 78 bytes remain.
    std::size_t length = kTipBytes;
    while (length > 0 && (static_cast<unsigned char>(tip[length]) & 0xC0) == 0x80) --length;
    tip.resize(length);
  }
  return tip;
}

}  // namespace platform
