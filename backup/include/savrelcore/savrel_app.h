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

// The application: reads the configuration and the remembered values at
// start, runs the dialog, writes the remembered values at exit.
class CSavrelApp {
 public:
  explicit CSavrelApp(SavrelPaths paths);

  // False when the command line asks for nothing but a start-up (the
  // embedding and automation switches): the program then ends at once.
  bool InitInstance(const std::vector<std::string>& arguments = {});
  // Runs the dialog modally; returns the program's exit code.
  int Run();
  void ExitInstance();

  const SavrelPaths& Paths() const { return m_paths; }
  const SavrelConfig& Config() const { return m_config; }
  SavrelSettings& Settings() { return m_settings; }
  std::string SettingsFile() const;
  // The parent of the tool's folder, ending with "/".
  std::string MainFolder() const;
  std::string MainProgramPath() const;
  // string 112 + " for " + AppName.
  std::string WindowTitle() const;

 private:
  SavrelPaths m_paths;
  SavrelConfig m_config;
  SavrelSettings m_settings;
};

}  // namespace savrel
