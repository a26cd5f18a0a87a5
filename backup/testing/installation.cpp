/*
 * Builds a disposable terminal installation on disk and can start its main program as a real
 * process. The constructor creates the folders first, because the file writes after it do not
 * create any. The configured names live in one list that WriteConfig replaces and
 * WriteSettingFiles walks, so newly configured files exist only after WriteSettingFiles runs
 * again.
 */
#include "savreltesting/installation.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace savrel::testing {

namespace fs = std::filesystem;
using savrelzip::testing::TextLikeBytes;
using savrelzip::testing::WriteFile;

Installation::Installation(std::vector<std::string> files) : m_files(std::move(files)) {
  fs::create_directories(ToolFolder());
  fs::create_directories(MainFolder() + "/user");
  fs::create_directories(SettingsFolder());
  // Any executable will do as the main program; sleep also runs as one.
  fs::copy_file("/bin/sleep", MainFolder() + "/" + kMainProgram);
  WriteConfig(m_files);
  WriteSettingFiles();
}

std::string Installation::MainPath(const std::string& relative) const {
  std::string path = relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  return MainFolder() + "/" + path;
}

void Installation::WriteConfig(const std::vector<std::string>& files, const std::string& count) {
  // The constructor passes m_files itself; vector self-assignment leaves the list as it is.
  m_files = files;
  // A non-empty `count` is written as given, so Count can disagree with the numbered lines, which
  // start at 1: File1=Qel.ini, File2=user\page.dat.
  std::string text =
      "[Application Name]\r\nAppName=Qel Terminal\r\n"
      "[Main Program File]\r\nMain Exe file=C:\\Qel\\" + std::string(kMainProgram) + "\r\n"
      "[File Counts]\r\nCount=" + (count.empty() ? std::to_string(files.size()) : count) + "\r\n"
      "[File Name]\r\n";
  for (std::size_t i = 0; i < files.size(); ++i) text += "File" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
  text += "[About]\r\nstatic1=Backs up the board and the lists.\r\n";
  WriteFile(ToolFolder() + "/Config.ini", text);
}

void Installation::WriteSettingFiles() {
  // Fixed seeds make repeated calls write the same bytes: seed 100 gives 2700 bytes, 101 gives
  // 2707, 102 gives 2714.
  std::uint32_t seed = 100;
  for (const std::string& name : m_files) {
    WriteFile(MainPath(name), TextLikeBytes(2000 + seed * 7, seed));
    ++seed;
  }
}

Bytes Installation::Contents(const std::string& configured) const { return savrelzip::testing::ReadFile(MainPath(configured)); }

void Installation::RemoveMainProgram() { fs::remove(MainFolder() + "/" + kMainProgram); }

RunningTerminal::RunningTerminal(const std::string& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = -1;
  // If the spawn fails, m_pid stays -1 and the destructor signals nothing.
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) m_pid = pid;
}

// Waiting after the signal reaps the child, so the process is gone when the destructor returns.
RunningTerminal::~RunningTerminal() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
}

}  // namespace savrel::testing
