#pragma once

#include <string>

namespace savrel {

// What the tool remembers between runs, per user. The values keep the names
// of the registry key they stand for: HKCU\SOFTWARE\QelSoft\<tool> for
// <AppName>\CurrentVersion becomes the file
// <config folder>/QelSoft/<tool> for <AppName>.ini, section [CurrentVersion].
struct SavrelSettings {
  std::string path;    // "Path": the main folder
  std::string path2;   // "Path2": the last archive path
  int count = 0;       // "Count": the number of files at the last backup
};

// The file for `toolName` and `appName` below `configFolder`; a "/" in the
// application name becomes "_".
std::string SettingsFilePath(const std::string& configFolder, const std::string& toolName, const std::string& appName);

// Reads "Path"; when present "Path2"; when that is present too "Count". A
// missing value, or one longer than 259 characters, ends the reading.
SavrelSettings LoadSettings(const std::string& file);
// Creates the folder when needed; false on failure.
bool SaveSettings(const std::string& file, const SavrelSettings& settings);

}  // namespace savrel
