#pragma once

#include <string>
#include <vector>

namespace savrel {

// The ids of running processes whose executable is the file at
// `programPath` (symbolic links resolved on both sides; names compared as
// the file system does, so with regard to case). Processes of other users,
// whose executables cannot be read, are not seen.
std::vector<int> FindProcessesOf(const std::string& programPath);
bool IsProgramRunning(const std::string& programPath);

}  // namespace savrel
