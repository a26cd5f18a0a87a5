// Internet shortcut files: "[InternetShortcut]" with "URL=", and the names
// they are stored under.

#include <QUrl>
#include <cstdlib>

#include "hotvane/shortcut.h"
#include "platform/disk_file.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace hotvane {
namespace {

constexpr char kSection[] = "InternetShortcut";
constexpr char kKey[] = "URL";
// Counts bytes and includes the suffix: with ".url", 251 bytes remain for the name.
constexpr std::size_t kMaxNameBytes = 255;

bool IsBlankOrDot(char c) { return c == ' ' || c == '.'; }

// The end of the last whole UTF-8 character within `limit` bytes.
std::size_t CharacterBoundary(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Looks at the first byte to be cut off; a continuation byte there means the cut splits a
  // character. With three-byte characters and a limit of 251, bytes 251 and 250 are continuations,
  // so the cut moves back to 249, after 83 whole characters.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

std::string FavoritesFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  // An empty variable counts as unset.
  if (data && *data) {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = platform::JoinPath(home ? home : "", ".local/share");
  }
  const std::string folder = platform::JoinPath(platform::JoinPath(base, "qel"), "Favorites");
  platform::FileSystem& fileSystem = platform::CurrentFileSystem();
  try {
    if (!fileSystem.Status(folder)) {
      fileSystem.CreateFolders(folder);
      // Applied only to a folder just made; an existing one keeps its mode.
      fileSystem.SetMode(folder, 0700);
    }
  } catch (...) {
    // Reading the folder then fails and says so.
  }
  return folder;
}

std::optional<std::string> ReadInternetShortcut(const std::string& path) {
  try {
    const auto status = platform::CurrentFileSystem().Status(path);
    // Checked before reading, so folders, devices and oversized files are not opened. A file of
    // exactly 65536 bytes still passes.
    if (!status || status->type != platform::FileStatus::regular || status->size > kMaxShortcutFileSize) {
      return std::nullopt;
    }
    const platform::ProfileDocument document = platform::ProfileFile(path).Read();
    std::optional<std::string> url = document.Find(kSection, kKey);
    // An entry with an empty url would count as a folder, so such a file is no shortcut.
    if (!url || url->empty()) return std::nullopt;
    return url;
  } catch (...) {
    return std::nullopt;
  }
}

bool WriteInternetShortcut(const std::string& path, std::string_view url) {
  const QUrl guessed = QUrl::fromUserInput(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  if (!guessed.isValid()) return false;
  const QByteArray encoded = guessed.toEncoded();
  if (encoded.isEmpty()) return false;
  return platform::ProfileFile(path).WriteString(kSection, kKey, encoded.toStdString());
}

std::string NameFromTitle(std::string_view title, std::string_view suffix) {
  std::string name;
  name.reserve(title.size());
  for (char c : title) {
    // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative, and the test
    // for control characters would replace them.
    const auto byte = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
  }
  const auto trim = [](std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlankOrDot(text[begin])) ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlankOrDot(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
  };
  trim(name);
  // The suffix check keeps the subtraction below from wrapping and leaves the name at least one
  // byte.
  if (name.empty() || suffix.size() >= kMaxNameBytes) return {};
  name.resize(CharacterBoundary(name, kMaxNameBytes - suffix.size()));
  trim(name);  // the cut may leave a blank or dot at the end
  // The cut can leave nothing, as when one byte remains and the first character needs three.
  if (name.empty()) return {};
  return name + std::string(suffix);
}

}  // namespace hotvane
