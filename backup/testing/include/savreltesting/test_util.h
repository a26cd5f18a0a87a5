#pragma once

// Temporary folders, files and outside commands for the backup tool's tests.

#include <cstdint>
#include <string>
#include <vector>

namespace savrelzip::testing {

// A fresh folder under $TMPDIR, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

using Bytes = std::vector<std::uint8_t>;

void WriteFile(const std::string& path, const Bytes& data);
void WriteFile(const std::string& path, const std::string& text);
Bytes ReadFile(const std::string& path);
std::string ReadText(const std::string& path);

// Bytes that compress the way settings files do: text lines with numbers.
Bytes TextLikeBytes(std::size_t size, std::uint32_t seed);
// Bytes that do not compress.
Bytes NoiseBytes(std::size_t size, std::uint32_t seed);

struct CommandResult {
  int exitCode;
  std::string output;  // standard output and standard error
};
CommandResult RunCommand(const std::string& command);
std::string Quote(const std::string& text);

// The Debian interpreter, which the tests use for Python's zipfile.
inline constexpr const char* kPython = "/usr/bin/python3";
// The path of one of the Python helpers kept beside this library:
// "zip_make.py" (makes an archive) and "zip_check.py" (lists one).
std::string HelperScript(const std::string& name);

}  // namespace savrelzip::testing
