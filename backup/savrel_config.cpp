/*
 * Fills a SavrelConfig from the profile and holds the rules for configured file names. LoadConfig
 * keeps those names as written; IsSafeRelativeName is a separate test, which ConfiguredPath does
 * not make itself when it builds a path.
 */
#include "savrelcore/savrel_config.h"

#include <algorithm>
#include <cctype>

#include "platform/paths.h"
#include "platform/profile.h"

namespace savrel {

std::string SavrelConfig::MainProgramStem() const {
  // Only the last extension goes: "Term.v2.exe" has the stem "Term.v2" and the archive name
  // "term.v2.bkf".
  const std::size_t dot = mainProgram.rfind('.');
  return dot == std::string::npos ? mainProgram : mainProgram.substr(0, dot);
}

std::string SavrelConfig::DefaultArchiveName() const {
  std::string stem = MainProgramStem();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return stem + ".bkf";
}

SavrelConfig LoadConfig(const platform::ProfileDocument& profile) {
  const auto get = [&](std::string_view section, std::string_view key) {
    return profile.Find(section, key).value_or(std::string());
  };
  SavrelConfig config;
  config.appName = get("Application Name", "AppName");
  // The file system is case-sensitive, so the name is kept as written.
  config.mainProgram = BaseName(get("Main Program File", "Main Exe file"));
  const int count = platform::ProfileTextToInt(get("File Counts", "Count"));
  // A missing FileN still adds an empty string, so positions in the list keep matching the numbers
  // in the profile; IsSafeRelativeName refuses such an empty name.
  for (int i = 1; i <= count; ++i) config.files.push_back(get("File Name", "File" + std::to_string(i)));
  config.notes = get("About", "static1");
  return config;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ConfiguredPath(const std::string& mainFolder, const std::string& name) {
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return platform::JoinPath(mainFolder, relative);
}

bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || BaseName(name).empty()) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    // Whole steps are compared, so "a\..\b" is refused while "a..b" passes.
    if (name.compare(start, end - start, "..") == 0) return false;
    // After the last step this lies beyond the size and ends the loop.
    start = end + 1;
  }
  return true;
}

}  // namespace savrel
