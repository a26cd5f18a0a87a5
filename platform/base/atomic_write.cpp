/*
 * Replaces a file's contents in one step: the bytes go to a uniquely named file in the target's
 * folder, are flushed, and that file is renamed over the target. A failure before the rename
 * leaves the old contents in place; the temporary file is then removed and the FileException goes
 * on to the caller.
 */
#include "platform/atomic_write.h"

#include <sys/stat.h>

#include <memory>

#include "platform/disk_file.h"
#include "platform/file_exception.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  FileSystem& fileSystem = CurrentFileSystem();
  std::string temporary;
  try {
    temporary = fileSystem.CreateUniqueFile(FolderOf(path), NameOf(path) + ".");
    // An existing file's permission bits carry over to its replacement; a new file gets 0644.
    struct stat old {};
    ::chmod(temporary.c_str(), ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    {
      // The inner scope closes the file before it is renamed.
      std::unique_ptr<File> file = fileSystem.Open(temporary, File::modeWrite | File::shareExclusive);
      file->WriteAt(0, bytes.data(), bytes.size());
      file->Flush();
    }
    fileSystem.Rename(temporary, path);
  } catch (const FileException&) {
    if (!temporary.empty()) {
      try {
        fileSystem.Remove(temporary);
      } catch (const FileException&) {
        // Nothing more to do: the old file is whole.
      }
    }
    throw;
  }
}

}  // namespace platform
