/*
 * Ties the folders of one run to its configuration and its remembered values. InitInstance comes
 * first: it loads the configuration, whose application name then selects the settings file that
 * both it and ExitInstance use. The folder methods depend on the paths alone, whereas
 * MainProgramPath and WindowTitle also need the loaded configuration.
 */
#include "savrelcore/savrel_app.h"

#include <cctype>
#include <filesystem>

#include "platform/paths.h"
#include "platform/profile.h"
#include "savrelcore/savrel_strings.h"

namespace savrel {

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--help" || argument == "-h") return true;
  return false;
}

CSavrelApp::CSavrelApp(SavrelPaths paths) : m_paths(std::move(paths)) { AddSavrelStrings(); }

bool CSavrelApp::InitInstance(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::string lower;
    for (char c : argument) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Leaving here means that neither the configuration nor the settings have been read.
    if (lower == "-embedding" || lower == "/embedding" || lower == "-automation" || lower == "/automation") return false;
  }
  // The order matters: SettingsFile builds its name from m_config.appName, which is empty until
  // this line has run.
  m_config = LoadConfig(platform::ProfileFile(ConfigFile()).Read());
  m_settings = LoadSettings(SettingsFile());
  return true;
}

void CSavrelApp::ExitInstance() {
  // The saved folder is worked out again from where the tool now lives, replacing the value that
  // was loaded.
  m_settings.path = MainFolder();
  SaveSettings(SettingsFile(), m_settings);
}

std::string CSavrelApp::SettingsFile() const {
  return SettingsFilePath(m_paths.settingsFolder, m_paths.toolName, m_config.appName);
}

std::string CSavrelApp::ConfigFile() const { return platform::JoinPath(m_paths.toolFolder, kConfigFileName); }

std::string CSavrelApp::MainFolder() const {
  std::filesystem::path tool(m_paths.toolFolder);
  // A trailing "/" leaves an empty last part, and without this step the parent would be the tool's
  // own folder. "/opt/term/tool/" and "/opt/term/tool" both give "/opt/term/".
  if (!tool.has_filename()) tool = tool.parent_path();
  std::string folder = tool.parent_path().string();
  // A tool folder directly below the root has "/" as its parent, which must not become "//".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string CSavrelApp::MainProgramPath() const { return MainFolder() + m_config.mainProgram; }

std::string CSavrelApp::WindowTitle() const { return LoadText(IDS_TITLE) + " for " + m_config.appName; }

std::string CSavrelApp::UsageText() const {
  return "Usage: " + m_paths.toolName + " [--help]\n"
         "\n"
         "Backs up the terminal's setting files into one archive (.bkf) and restores\n"
         "them, in a dialog; it needs a display, and refuses to run while the\n"
         "terminal runs. The tool lives in a folder of its own below the terminal's\n"
         "folder, the main folder, and reads from Config.ini beside it what to copy:\n"
         "\n"
         "  [Application Name]   AppName=the terminal's name\n"
         "  [Main Program File]  Main Exe file=the terminal's program file\n"
         "  [File Counts]        Count=N\n"
         "  [File Name]          File1= ... FileN= (paths inside the main folder)\n"
         "\n"
         "This copy reads " + ConfigFile() + "\n"
         "and takes " + MainFolder() + " as the main folder.\n";
}

}  // namespace savrel
