#pragma once

// A terminal installation in a temporary folder: the main folder with the
// main program and its setting files, the tool's folder below it with
// "Config.ini", and a per-user settings folder.

#include <filesystem>
#include <string>
#include <vector>

#include "savreltesting/test_util.h"

namespace savrel::testing {

using savrelzip::testing::Bytes;
using savrelzip::testing::TempFolder;

inline constexpr const char* kMainProgram = "Qel";

class Installation {
 public:
  // `files` are configured in this order, with "\" separators where given.
  explicit Installation(std::vector<std::string> files = {"Qel.ini", "user\\page.dat", "user\\list.dat"});

  std::string MainFolder() const { return m_root / "main"; }
  std::string ToolFolder() const { return m_root / "main/Savrel"; }
  std::string SettingsFolder() const { return m_root / "config"; }
  std::string Root() const { return m_root.Path(); }
  std::string MainPath(const std::string& relative) const;
  const std::vector<std::string>& Files() const { return m_files; }

  // Writes Config.ini for these files (and an optional raw Count).
  void WriteConfig(const std::vector<std::string>& files, const std::string& count = {});
  // Gives every configured file distinct contents.
  void WriteSettingFiles();
  Bytes Contents(const std::string& configured) const;
  void RemoveMainProgram();

 private:
  TempFolder m_root;
  std::vector<std::string> m_files;
};

// Runs a program (a copy of sleep) until destroyed.
class RunningTerminal {
 public:
  explicit RunningTerminal(const std::string& program);
  ~RunningTerminal();
  RunningTerminal(const RunningTerminal&) = delete;
  RunningTerminal& operator=(const RunningTerminal&) = delete;
  int Pid() const { return m_pid; }

 private:
  int m_pid = -1;
};

}  // namespace savrel::testing
