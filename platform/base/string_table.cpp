/*
 * Holds translated strings in modules, keyed by language and numeric id, and settles which
 * language and module are in use. The language is a process-wide choice: a forced value first,
 * else the locale variables. The module is chosen per thread, with the program's own as the
 * default. Each module guards its tables with its own mutex, and lookups return copies, so no
 * reference into a table outlives the lock.
 */
#include "platform/string_table.h"

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

std::atomic<int> g_languageOverride{0};  // 0 = follow the locale

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Language LanguageFromLocale(std::string_view name) {
  if (StartsWith(name, "zh_TW") || StartsWith(name, "zh_HK") || StartsWith(name, "zh_MO"))
    return Language::TraditionalChinese;
  if (StartsWith(name, "zh_CN") || StartsWith(name, "zh_SG")) return Language::SimplifiedChinese;
  return Language::English;
}

Language ActiveLanguage() {
  if (int forced = g_languageOverride.load(std::memory_order_relaxed)) return static_cast<Language>(forced);
  // The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=zh_TW the
  // answer is English.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageFromLocale(value);
  }
  return Language::English;
}

void SetActiveLanguage(std::optional<Language> language) {
  g_languageOverride.store(language ? static_cast<int>(*language) : 0, std::memory_order_relaxed);
}

ResourceModule::ResourceModule(std::string name) : m_name(std::move(name)) {}

ResourceModule::ResourceModule(std::string name, std::span<const StringEntry> entries)
    : m_name(std::move(name)) {
  AddStrings(entries);
}

void ResourceModule::AddStrings(std::span<const StringEntry> entries) {
  std::lock_guard lock(m_mutex);
  for (const StringEntry& e : entries) {
    // Null and empty texts are skipped, so a lookup for that language can fall back to English.
    if (e.english && *e.english) m_tables[Language::English][e.id] = e.english;
    if (e.traditional && *e.traditional) m_tables[Language::TraditionalChinese][e.id] = e.traditional;
    if (e.simplified && *e.simplified) m_tables[Language::SimplifiedChinese][e.id] = e.simplified;
  }
}

void ResourceModule::SetString(Language language, std::uint32_t id, std::string text) {
  std::lock_guard lock(m_mutex);
  m_tables[language][id] = std::move(text);
}

void ResourceModule::RemoveString(Language language, std::uint32_t id) {
  std::lock_guard lock(m_mutex);
  auto table = m_tables.find(language);
  if (table != m_tables.end()) table->second.erase(id);
}

std::string ResourceModule::LoadString(std::uint32_t id, Language language) const {
  std::lock_guard lock(m_mutex);
  // English comes second as the fallback; an empty text put in by SetString counts as found and
  // stops the search.
  for (Language candidate : {language, Language::English}) {
    auto table = m_tables.find(candidate);
    if (table == m_tables.end()) continue;
    auto text = table->second.find(id);
    if (text != table->second.end()) return text->second;
  }
  return {};
}

ResourceModule& ProgramModule() {
  static ResourceModule program("program");
  return program;
}

namespace {
thread_local ModuleHandle t_currentModule = nullptr;  // null = the program
}

ModuleHandle CurrentResourceModule() { return t_currentModule ? t_currentModule : &ProgramModule(); }

void SetCurrentResourceModule(ModuleHandle module) { t_currentModule = module; }

// The raw pointer is saved, null included, so scopes must end in reverse order on the thread that
// opened them.
ScopedResourceModule::ScopedResourceModule(ModuleHandle module) : m_previous(t_currentModule) {
  t_currentModule = module;
}

ScopedResourceModule::~ScopedResourceModule() { t_currentModule = m_previous; }

}  // namespace platform
