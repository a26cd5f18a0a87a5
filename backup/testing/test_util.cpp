/*
 * Supplies the tests with scratch folders, whole-file reads and writes, repeatable test data and
 * shell commands. Folder and file errors are thrown as runtime_error, while RunCommand reports its
 * own failure as exit code -1. Commands go through the shell, so paths placed in them should pass
 * through Quote first.
 */
#include "savreltesting/test_util.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace savrelzip::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "savrel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Read-only files and folders left by a test must not stop the clean-up.
  for (const auto& item : fs::recursive_directory_iterator(m_path, error))
    fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(m_path, error);
}

void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A failed open is caught here too, because writing to an unopened stream sets its error state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text) { WriteFile(path, Bytes(text.begin(), text.end())); }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
  Bytes bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

Bytes TextLikeBytes(std::size_t size, std::uint32_t seed) {
  static constexpr const char* kWords[] = {"Quote", "Symbol", "Column", "Width", "Color", "Page", "Alert", "0001",
                                           "HSKI", "=", "\r\n", " ", "[Board]", "Font", "Arial", "12"};
  std::mt19937 random(seed);
  Bytes out;
  // The last round starts at size - 1 at the latest and adds at most a seven-character word and
  // five digits, so it overshoots by 11 bytes at most and the spare 16 avoid a reallocation.
  out.reserve(size + 16);
  while (out.size() < size) {
    const std::string word = kWords[random() % std::size(kWords)];
    out.insert(out.end(), word.begin(), word.end());
    if (random() % 4 == 0) {
      const std::string number = std::to_string(random() % 100000);
      out.insert(out.end(), number.begin(), number.end());
    }
  }
  out.resize(size);
  return out;
}

Bytes NoiseBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
  return out;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal has no exit code of its own and gives -1, as does a failed popen.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped quote
// and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string HelperScript(const std::string& name) { return std::string(SAVREL_TESTING_DATA_DIR) + "/" + name; }

}  // namespace savrelzip::testing
