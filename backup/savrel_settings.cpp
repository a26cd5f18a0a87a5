#include "savrelcore/savrel_settings.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"
#include "savrelcore/profile_file.h"

namespace savrel {
namespace {

constexpr const char* kSection = "CurrentVersion";
// The registry values were read into buffers of 260 bytes with their zero.
constexpr std::size_t kMaxValue = 259;

}  // namespace

std::string SettingsFilePath(const std::string& configFolder, const std::string& toolName, const std::string& appName) {
  std::string name = toolName + " for " + appName;
  std::replace(name.begin(), name.end(), '/', '_');
  return platform::JoinPath(platform::JoinPath(configFolder, "QelSoft"), name + ".ini");
}

SavrelSettings LoadSettings(const std::string& file) {
  const CProfileFile profile = CProfileFile::Load(file);
  SavrelSettings settings;
  const auto read = [&](const char* key, std::string& out) {
    if (!profile.HasKey(kSection, key)) return false;
    std::string value = profile.GetString(kSection, key);
    if (value.size() > kMaxValue) return false;
    out = std::move(value);
    return true;
  };
  std::string count;
  if (read("Path", settings.path) && read("Path2", settings.path2) && read("Count", count))
    settings.count = ProfileInt(count);
  return settings;
}

bool SaveSettings(const std::string& file, const SavrelSettings& settings) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  CProfileFile profile = CProfileFile::Load(file);
  profile.SetString(kSection, "Path", settings.path);
  profile.SetString(kSection, "Path2", settings.path2);
  profile.SetString(kSection, "Count", std::to_string(settings.count));
  return profile.Save(file);
}

}  // namespace savrel
