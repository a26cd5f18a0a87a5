#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/export.h"

namespace platform {

// Language ids of the string tables.
enum class Language : std::uint16_t {
  English = 1033,
  TraditionalChinese = 1028,
  SimplifiedChinese = 2052,
};

// zh_TW, zh_HK -> Traditional Chinese; zh_CN, zh_SG -> Simplified; else English.
QZ_EXPORT Language LanguageFromLocale(std::string_view localeName);

// The language the tables are read in: a value set for tests or by a setting,
// else the one of the user's locale (LC_ALL, LC_MESSAGES, LANG).
QZ_EXPORT Language ActiveLanguage();
QZ_EXPORT void SetActiveLanguage(std::optional<Language> language);

// One line of a module's string table, UTF-8 in each language. A null or
// empty entry means the table has no text in that language.
struct StringEntry {
  std::uint32_t id;
  const char* english;
  const char* traditional;
  const char* simplified;
};

// The string resources of one module (a library or the program).
class QZ_EXPORT ResourceModule {
 public:
  explicit ResourceModule(std::string name);
  ResourceModule(std::string name, std::span<const StringEntry> entries);
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  const std::string& Name() const { return m_name; }

  void AddStrings(std::span<const StringEntry> entries);
  void SetString(Language language, std::uint32_t id, std::string text);
  void RemoveString(Language language, std::uint32_t id);

  // The text of `id` in `language`, falling back to English when that
  // language lacks it. Empty when the module has no such string.
  std::string LoadString(std::uint32_t id, Language language) const;
  std::string LoadString(std::uint32_t id) const { return LoadString(id, ActiveLanguage()); }

 private:
  std::string m_name;
  mutable std::mutex m_mutex;
  std::map<Language, std::unordered_map<std::uint32_t, std::string>> m_tables;
};

using ModuleHandle = const ResourceModule*;

// The program's own table: what a null module handle stands for.
QZ_EXPORT ResourceModule& ProgramModule();

// The module whose resources are current on this thread (the program's
// unless a library switched to its own for a look-up).
QZ_EXPORT ModuleHandle CurrentResourceModule();
QZ_EXPORT void SetCurrentResourceModule(ModuleHandle module);

class QZ_EXPORT ScopedResourceModule {
 public:
  explicit ScopedResourceModule(ModuleHandle module);
  ~ScopedResourceModule();
  ScopedResourceModule(const ScopedResourceModule&) = delete;
  ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

 private:
  ModuleHandle m_previous;
};

}  // namespace platform
