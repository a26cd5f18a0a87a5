#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// The text of an INI file as the platform's profile functions read it:
// "[section]" lines, then "key=value" lines. Section and key names compare
// without regard to ASCII case, the first matching section and the first
// matching key in it win, names and values are trimmed of blanks and tabs and
// are never escaped (a backslash is just a character); a value read loses one
// pair of enclosing quotes, single or double. Lines that are neither
// (comments, blank lines, anything else) are kept as they are.
class QZ_EXPORT ProfileDocument {
 public:
  ProfileDocument() = default;
  static ProfileDocument Parse(std::string_view text);

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Replaces the value of the first matching key, or adds the key at the end
  // of the first matching section, or adds the section at the end of the text.
  // Every other line stays as it was. False, with nothing changed, for a name
  // or value the file cannot hold (empty or padded names, line breaks, a "]"
  // in a section name, a "=" in a key, a key that would read as a comment or
  // a section).
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first matching key line; false when there was none.
  bool Remove(std::string_view section, std::string_view key);

  // The text again; unchanged lines keep their bytes and line ends.
  std::string ToText() const;

 private:
  struct Position;
  std::optional<Position> Locate(std::string_view section, std::string_view key) const;
  std::string NewLine(std::string text) const;

  std::vector<std::string> m_lines;  // without "\n", with a "\r" when the file had one
  bool m_finalNewline = false;
};

// An integer read as the profile functions read one: blanks, an optional sign
// and the decimal digits that follow ("12abc" gives 12, "abc" gives 0); a value
// beyond 32 bits gives the nearest 32-bit value.
QZ_EXPORT int ProfileTextToInt(std::string_view text);

// One INI file on disk. Every read reads the file again, so a change by hand
// is seen at the next read; a missing file or key gives the caller's default.
// Every write rewrites the file through a temporary file and a rename, so a
// failed write leaves the old file whole. All goes through the file system in
// use. The file is created by its first
// write.
class QZ_EXPORT ProfileFile {
 public:
  explicit ProfileFile(std::string path) : m_path(std::move(path)) {}
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  const std::string& Path() const { return m_path; }

  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
  // An empty value counts as missing and gives the default.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

  // Integers are written in decimal. False when the value cannot be stored or
  // the file cannot be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool DeleteKey(std::string_view section, std::string_view key);

  // The file's text as parsed now (empty when the file is missing or unreadable).
  ProfileDocument Read() const;

 private:
  bool Save(const ProfileDocument& document) const;

  std::string m_path;
  mutable std::mutex m_mutex;
};

}  // namespace platform
