/*
 * Moves a file out of the way by renaming it to path.bad, path.bad2 and so on; the suffix search
 * takes several paths, so that a group of files can get one common suffix.
 */
#include "platform/set_aside.h"

namespace platform {

std::string FreeAsideSuffix(FileSystem& fileSystem, std::span<const std::string* const> paths) {
  std::string suffix = ".bad";
  for (int n = 2; n < 1000; ++n) {
    bool taken = false;
    for (const std::string* path : paths) taken = taken || fileSystem.Exists(*path + suffix);
    if (!taken) break;
    suffix = ".bad" + std::to_string(n);
  }
  return suffix;
}

std::string SetFileAside(const std::string& path) {
  FileSystem& fileSystem = CurrentFileSystem();
  const std::string* paths[] = {&path};
  std::string aside = path + FreeAsideSuffix(fileSystem, paths);
  fileSystem.Rename(path, aside);
  return aside;
}

}  // namespace platform
