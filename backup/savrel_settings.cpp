/*
 * Keeps the remembered values in a small per-user profile file, one for each pair of tool and
 * application name. LoadSettings and SaveSettings share the section name and go through the values
 * in the same order.
 */
#include "savrelcore/savrel_settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace savrel {
namespace {

constexpr const char* kSection = "CurrentVersion";
// The registry values were read into buffers of 260 bytes with their zero.
constexpr std::size_t kMaxValue = 259;

}  // namespace

std::string SettingsFilePath(const std::string& configFolder, const std::string& toolName, const std::string& appName) {
  std::string name = toolName + " for " + appName;
  // A "/" would otherwise split the name into folders: "Savrel" and "A/B" give "Savrel for
  // A_B.ini".
  std::replace(name.begin(), name.end(), '/', '_');
  return platform::JoinPath(platform::JoinPath(configFolder, "QelSoft"), name + ".ini");
}

SavrelSettings LoadSettings(const std::string& file) {
  const platform::ProfileDocument profile = platform::ProfileFile(file).Read();
  SavrelSettings settings;
  const auto read = [&](const char* key, std::string& out) {
    std::optional<std::string> value = profile.Find(kSection, key);
    // The target is left alone on failure, so it keeps its default.
    if (!value || value->size() > kMaxValue) return false;
    out = std::move(*value);
    return true;
  };
  std::string count;
  // The && chain stops at the first refused value; with "Path2" missing, "Path" is still kept and
  // the count stays 0.
  if (read("Path", settings.path) && read("Path2", settings.path2) && read("Count", count))
    settings.count = platform::ProfileTextToInt(count);
  return settings;
}

bool SaveSettings(const std::string& file, const SavrelSettings& settings) {
  try {
    platform::CurrentFileSystem().CreateFolders(std::filesystem::path(file).parent_path().string());
  } catch (const platform::FileException&) {
    return false;
  }
  platform::ProfileFile profile(file);
  // A failed write skips the ones after it.
  return profile.WriteString(kSection, "Path", settings.path) &&
         profile.WriteString(kSection, "Path2", settings.path2) &&
         profile.WriteInt(kSection, "Count", settings.count);
}

}  // namespace savrel
