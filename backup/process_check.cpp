/*
 * Finds running copies of a program by comparing its canonical path with the exe link of the
 * numeric folders in /proc.
 */
#include "savrelcore/process_check.h"

#include <cstdlib>
#include <filesystem>

namespace savrel {
namespace fs = std::filesystem;

std::vector<int> FindProcessesOf(const std::string& programPath) {
  std::vector<int> found;
  std::error_code error;
  const fs::path program = fs::canonical(programPath, error);
  // A path that cannot be resolved gives an empty list, which IsProgramRunning reports as not
  // running.
  if (error) return found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // An unreadable link skips this process alone.
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    if (!linkError && exe == program) found.push_back(std::atoi(name.c_str()));
  }
  return found;
}

bool IsProgramRunning(const std::string& programPath) { return !FindProcessesOf(programPath).empty(); }

}  // namespace savrel
