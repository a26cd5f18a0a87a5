#include "savrelcore/savrel_app.h"

#include <cctype>
#include <filesystem>

#include "platform/paths.h"
#include "platform/profile.h"
#include "savrelcore/savrel_dlg.h"
#include "savrelcore/savrel_strings.h"

namespace savrel {

CSavrelApp::CSavrelApp(SavrelPaths paths) : m_paths(std::move(paths)) { AddSavrelStrings(); }

bool CSavrelApp::InitInstance(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::string lower;
    for (char c : argument) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "-embedding" || lower == "/embedding" || lower == "-automation" || lower == "/automation") return false;
  }
  m_config = LoadConfig(platform::ProfileFile(platform::JoinPath(m_paths.toolFolder, kConfigFileName)).Read());
  m_settings = LoadSettings(SettingsFile());
  return true;
}

int CSavrelApp::Run() {
  CSavrelDlg dialog(*this);
  if (dialog.OnInitDialog()) dialog.exec();
  return 0;
}

void CSavrelApp::ExitInstance() {
  m_settings.path = MainFolder();
  SaveSettings(SettingsFile(), m_settings);
}

std::string CSavrelApp::SettingsFile() const {
  return SettingsFilePath(m_paths.settingsFolder, m_paths.toolName, m_config.appName);
}

std::string CSavrelApp::MainFolder() const {
  std::filesystem::path tool(m_paths.toolFolder);
  if (!tool.has_filename()) tool = tool.parent_path();
  std::string folder = tool.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string CSavrelApp::MainProgramPath() const { return MainFolder() + m_config.mainProgram; }

std::string CSavrelApp::WindowTitle() const { return LoadText(IDS_TITLE) + " for " + m_config.appName; }

}  // namespace savrel
