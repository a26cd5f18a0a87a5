#pragma once

#include <string>
#include <vector>

#include "savrelcore/savrel_config.h"
#include "savrelcore/savrel_settings.h"

namespace savrel {

// Where one run of the tool finds its files.
struct SavrelPaths {
  std::string toolFolder;      // the program's folder, holding "Config.ini"
  std::string settingsFolder;  // the per-user folder of the remembered values
  std::string toolName = "Savrel";
};

// "--help" or "-h" among the arguments: the program prints its usage and
// ends, with no window and no display needed.
bool AsksForHelp(const std::vector<std::string>& arguments);

// The application: reads the configuration and the remembered values at
// start, writes the remembered values at exit; the dialog runs in between
// (SavrelGui). Nothing here needs a window.
class CSavrelApp {
 public:
  explicit CSavrelApp(SavrelPaths paths);

  // False when the command line asks for nothing but a start-up (the
  // embedding and automation switches): the program then ends at once.
  bool InitInstance(const std::vector<std::string>& arguments = {});
  void ExitInstance();

  const SavrelPaths& Paths() const { return m_paths; }
  const SavrelConfig& Config() const { return m_config; }
  SavrelSettings& Settings() { return m_settings; }
  std::string SettingsFile() const;
  // "Config.ini" in the tool's folder.
  std::string ConfigFile() const;
  // The parent of the tool's folder, ending with "/".
  std::string MainFolder() const;
  std::string MainProgramPath() const;
  // string 112 + " for " + AppName.
  std::string WindowTitle() const;
  // What the program does, and where this copy of it looks.
  std::string UsageText() const;

 private:
  SavrelPaths m_paths;
  SavrelConfig m_config;
  SavrelSettings m_settings;
};

}  // namespace savrel
