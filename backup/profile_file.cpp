/*
 * Parses INI text into an ordered list of sections with their keys and answers lookups from that
 * list. Load hands a file's bytes to the parsing constructor, and the getters share Find.
 * SetString changes the list in memory only; Save writes what Text builds from it. Comments and
 * lines that are neither a header nor a pair are not kept, so loading and saving a file drops
 * them.
 */
#include "savrelcore/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace savrel {
namespace {

// The casts matter: tolower is undefined for the negative values that bytes above 127 have where
// char is signed.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

CProfileFile::CProfileFile(std::string_view text) {
  // A byte order mark left in place would hide a "[" at the start of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // With no closing bracket the name runs to the end of the line, so "[Main" gives "Main";
      // text after a bracket is ignored.
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // A repeated header goes on filling the earlier section, so section names stay unique in the
      // list.
      auto found = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& s) { return SameName(s.name, name); });
      if (found == m_sections.end()) {
        m_sections.push_back({std::string(name), {}});
        // The push may move the sections in memory, so the pointer is taken afresh after it.
        current = &m_sections.back();
      } else {
        current = &*found;
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    // Pairs ahead of the first header belong to no section and are dropped.
    if (!current || equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    // The first "=" splits the line, so "A=b=c" gives the value "b=c". Trimming comes before
    // unquoting, which keeps blanks inside the quotes.
    const std::string_view value = Unquote(Trim(line.substr(equals + 1)));
    const bool known = std::any_of(current->keys.begin(), current->keys.end(), [&](const Key& k) { return SameName(k.name, key); });
    if (!known) current->keys.push_back({std::string(key), std::string(value)});
  }
}

CProfileFile CProfileFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return CProfileFile();
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  return CProfileFile(text);
}

// The result points into m_sections, so it must not be kept across SetString.
const CProfileFile::Key* CProfileFile::Find(std::string_view section, std::string_view key) const {
  for (const Section& s : m_sections) {
    if (!SameName(s.name, section)) continue;
    for (const Key& k : s.keys)
      if (SameName(k.name, key)) return &k;
  }
  return nullptr;
}

std::string CProfileFile::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Key* found = Find(section, key);
  return std::string(found ? std::string_view(found->value) : fallback);
}

int ProfileInt(std::string_view v) {
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  long long value = 0;
  for (char c : v) {
    if (c < '0' || c > '9') break;
    // Clamping at each digit keeps the product far from overflow: "99999999999" gives 2147483647,
    // and -2147483647 with a minus sign.
    value = std::min<long long>(value * 10 + (c - '0'), 0x7FFFFFFF);
  }
  return static_cast<int>(negative ? -value : value);
}

int CProfileFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
  const Key* found = Find(section, key);
  return found ? ProfileInt(found->value) : fallback;
}

bool CProfileFile::HasKey(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

void CProfileFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  auto s = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& x) { return SameName(x.name, section); });
  if (s == m_sections.end()) {
    m_sections.push_back({std::string(section), {}});
    // The push invalidated the iterator, so it is set again to the new last section.
    s = std::prev(m_sections.end());
  }
  auto k = std::find_if(s->keys.begin(), s->keys.end(), [&](const Key& x) { return SameName(x.name, key); });
  if (k == s->keys.end())
    s->keys.push_back({std::string(key), std::string(value)});
  else
    k->value = std::string(value);
}

std::string CProfileFile::Text() const {
  std::string text;
  for (const Section& s : m_sections) {
    text += "[" + s.name + "]\n";
    for (const Key& k : s.keys) text += k.name + "=" + k.value + "\n";
  }
  return text;
}

bool CProfileFile::Save(const std::string& path) const {
  // The same folder means the same file system, which lets rename replace the old file in one
  // step.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const std::string text = Text();
  std::size_t done = 0;
  // A write may take only part of the text, so the loop goes on from where it stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed before the rename, so that the final name is not given to contents still
  // waiting to be written.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace savrel
