#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace savrel {

// The leading decimal number of a profile value, with an optional sign; 0
// when it has none.
int ProfileInt(std::string_view value);

// An INI file read the way the system's profile functions read it: section
// and key names without regard to case, values trimmed and taken raw (a
// backslash is just a character), one pair of enclosing quotes dropped, the
// first of repeated keys wins, and a ';' starts a comment only at the start
// of a line.
class CProfileFile {
 public:
  CProfileFile() = default;
  explicit CProfileFile(std::string_view text);

  // A missing or unreadable file reads as empty, as a missing profile does.
  static CProfileFile Load(const std::string& path);

  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  // The leading decimal number of the value, with an optional sign; 0 when
  // the value has none; `fallback` only when the key is missing.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  void SetString(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;
  // Writes a temporary file beside `path` and renames it over; false on failure.
  bool Save(const std::string& path) const;

 private:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };

  const Key* Find(std::string_view section, std::string_view key) const;

  std::vector<Section> m_sections;
};

}  // namespace savrel
