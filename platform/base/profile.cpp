/*
 * Reads and changes sectioned key=value text while leaving the other lines as they were.
 * ProfileDocument keeps the text as lines; Locate finds a section and key among them, Find, Set
 * and Remove build on it, and ToText joins the lines again. ProfileFile loads and parses the file
 * anew on each call. Its lock spans load, change and save, so two writers sharing one object
 * cannot lose each other's change.
 */
#include "platform/profile.h"

#include <climits>
#include <memory>

#include "platform/atomic_write.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// What one line is to the profile functions.
struct LineView {
  enum Kind { other, section, entry } kind = other;
  std::string_view name;   // section or key, trimmed
  std::string_view value;  // trimmed; entries only
};

// Only a ';' at the start makes a comment, and the first '=' splits an entry: " Key = a=b ; c"
// gives the name "Key" and the value "a=b ; c". The views point into the line and last only as
// long as it is unchanged.
LineView Classify(std::string_view line, bool first) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Left in place, the mark would hide a section header on the first line.
  if (first && line.substr(0, kUtf8Mark.size()) == kUtf8Mark) line.remove_prefix(kUtf8Mark.size());
  std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return {};
  if (text.front() == '[') {
    std::string_view name = text.substr(1);
    // Without a ']' the rest of the line is the name.
    name = Trim(name.substr(0, name.find(']')));
    return {LineView::section, name, {}};
  }
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  return {LineView::entry, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

bool IsBlankLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Trim(line).empty();
}

// One pair of enclosing quotes, single or double, is dropped: that is how a
// value keeps its outer blanks ("' a '"), and a doubled pair keeps quotes.
std::string_view Unquote(std::string_view value) {
  // The size check keeps a lone quote from counting as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names are trimmed on reading, so one with outer blanks could never be found again.
bool IsStorableName(std::string_view name) {
  return !name.empty() && Trim(name) == name && !HasLineBreak(name);
}

}  // namespace

// Line indexes into the document, which hold only until a line is inserted or erased.
struct ProfileDocument::Position {
  std::optional<std::size_t> section;  // the header line
  std::size_t insertAt = 0;            // after the section's last entry
  std::optional<std::size_t> key;      // the entry line
};

// Splits at '\n' and leaves any '\r' on its line, so ToText can give back the same text. Both
// "a\nb" and "a\nb\n" make two lines; m_finalNewline tells them apart.
ProfileDocument ProfileDocument::Parse(std::string_view text) {
  ProfileDocument document;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      document.m_lines.emplace_back(text.substr(start));
      document.m_finalNewline = false;
      return document;
    }
    document.m_lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  document.m_finalNewline = !document.m_lines.empty();
  return document;
}

// Gives nothing when the section is missing. When only the key is missing, the position comes back
// without a key, and insertAt says where a new entry belongs.
std::optional<ProfileDocument::Position> ProfileDocument::Locate(std::string_view section,
                                                                 std::string_view key) const {
  Position position;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    LineView line = Classify(m_lines[i], i == 0);
    if (!position.section) {
      if (line.kind == LineView::section && SameName(line.name, section)) {
        position.section = i;
        position.insertAt = i + 1;
      }
      continue;
    }
    if (line.kind == LineView::section) break;  // the first matching section only
    if (line.kind != LineView::entry) continue;
    // For the lines "[A]", "x=1", a blank one and "[B]", insertAt ends at 2, so a new entry goes
    // before the blank line.
    position.insertAt = i + 1;
    if (SameName(line.name, key)) {
      position.key = i;
      break;
    }
  }
  if (!position.section) return std::nullopt;
  return position;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) const {
  std::optional<Position> position = Locate(section, key);
  if (!position || !position->key) return std::nullopt;
  // Quotes are dropped only here, on reading. An entry with nothing after '=' gives an empty text,
  // which differs from a missing key.
  return std::string(Unquote(Classify(m_lines[*position->key], *position->key == 0).value));
}

std::string ProfileDocument::NewLine(std::string text) const {
  // New lines end the way the file's first line does.
  if (!m_lines.empty() && !m_lines.front().empty() && m_lines.front().back() == '\r') text += '\r';
  return text;
}

// Replaces the entry, adds it to its section, or appends a new section, in that order of
// preference. The value is written as given, so a caller that wants outer blanks kept must add the
// quotes.
bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Names that would read back differently are refused: a ']' would end the section name early, an
  // '=' the key, and a leading '[' or ';' would turn the entry into a header or a comment.
  if (!IsStorableName(section) || section.find(']') != std::string_view::npos) return false;
  if (!IsStorableName(key) || key.find('=') != std::string_view::npos || key.front() == '[' ||
      key.front() == ';')
    return false;
  // The part after a line break would become a line of its own, perhaps even a section header.
  if (HasLineBreak(value)) return false;

  std::optional<Position> position = Locate(section, key);
  if (position && position->key) {
    std::string& line = m_lines[*position->key];
    std::string_view written = Classify(line, *position->key == 0).name;  // keeps the file's spelling
    // The name is a view into this same line, so the new text is built in full before the
    // assignment replaces it.
    line = NewLine(std::string(written) + "=" + std::string(value));
    return true;
  }
  std::string entry = NewLine(std::string(key) + "=" + std::string(value));
  if (position) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position->insertAt), std::move(entry));
    // The size is taken after the insertion, so this is true when the entry became the last line,
    // which then gets a newline even if the file had none.
    if (position->insertAt == m_lines.size() - 1) m_finalNewline = true;
    return true;
  }
  // A blank line sets the new section apart, unless the document is empty or already ends with
  // one.
  if (!m_lines.empty() && !IsBlankLine(m_lines.back())) m_lines.push_back(NewLine({}));
  m_lines.push_back(NewLine("[" + std::string(section) + "]"));
  m_lines.push_back(std::move(entry));
  m_finalNewline = true;
  return true;
}

bool ProfileDocument::Remove(std::string_view section, std::string_view key) {
  std::optional<Position> position = Locate(section, key);
  if (!position || !position->key) return false;
  // The section header stays, even when this was its last entry.
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*position->key));
  return true;
}

std::string ProfileDocument::ToText() const {
  std::string text;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    text += m_lines[i];
    if (i + 1 < m_lines.size() || m_finalNewline) text += '\n';
  }
  return text;
}

// Reads an optional sign and the digits that follow, and stops at the first other character:
// "12abc" gives 12 and "abc" gives 0. Values out of range become INT_MAX or INT_MIN.
int ProfileTextToInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // One more than INT_MAX is let through because, negated, it is INT_MIN. Stopping beyond that
    // keeps a long row of digits from overflowing the long long.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturated below
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

// The file's text; an empty text for a missing file, nothing when the file is
// there but cannot be read (a write must not then replace it).
std::optional<std::string> LoadText(const std::string& path) {
  try {
    std::unique_ptr<File> file = CurrentFileSystem().Open(path, File::modeRead | File::shareDenyNone,
                                                          File::hintSequential);
    std::string text;
    char buffer[8192];
    while (std::size_t n = file->ReadAt(text.size(), buffer, sizeof buffer)) text.append(buffer, n);
    return text;
  } catch (const FileException& error) {
    if (error.m_cause == FileException::fileNotFound) return std::string();
    return std::nullopt;
  }
}

}  // namespace

ProfileDocument ProfileFile::Read() const {
  // To a reader, a file that cannot be read looks empty, so defaults come back. The writing
  // methods call LoadText themselves because they must tell the two apart.
  return ProfileDocument::Parse(LoadText(m_path).value_or(std::string()));
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  std::lock_guard lock(m_mutex);
  return Read().Find(section, key).value_or(std::string(defaultValue));
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  std::lock_guard lock(m_mutex);
  std::optional<std::string> value = Read().Find(section, key);
  // "key=" gives the default, while "key=abc" gives 0.
  if (!value || value->empty()) return defaultValue;
  return ProfileTextToInt(*value);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(m_mutex);
  std::optional<std::string> text = LoadText(m_path);
  if (!text) return false;
  ProfileDocument document = ProfileDocument::Parse(*text);
  // Save runs only when Set accepted the names and the value, so a refused call leaves the file
  // untouched.
  return document.Set(section, key, value) && Save(document);
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) {
  // WriteString takes the lock, so none is taken here.
  return WriteString(section, key, std::to_string(value));
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  std::lock_guard lock(m_mutex);
  std::optional<std::string> text = LoadText(m_path);
  if (!text) return false;
  ProfileDocument document = ProfileDocument::Parse(*text);
  // A missing key returns false without rewriting the file.
  return document.Remove(section, key) && Save(document);
}

bool ProfileFile::Save(const ProfileDocument& document) const {
  try {
    WriteFileAtomically(m_path, document.ToText());
    // Only a FileException becomes false; other exceptions pass on to the caller.
    return true;
  } catch (const FileException&) {
    return false;
  }
}

}  // namespace platform
