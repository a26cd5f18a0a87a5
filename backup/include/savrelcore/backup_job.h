#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/disk_file.h"

namespace savrel {

// Called with the number of files done so far (0 once at the start) and the
// number there are.
using ProgressFn = std::function<void(int done, int total)>;

struct JobResult {
  enum Status {
    ok,
    noFiles,          // backup: nothing configured; nothing written
    missingFile,      // backup: `name` is not a regular file
    unsafeName,       // `name` would leave the main folder
    archiveError,     // `detail`: the archive could not be written
    noEntries,        // restore: the archive is empty
    tooManyEntries,   // restore: `count` entries for fewer configured files
    nameMismatch,     // restore: entry `index` is `entryName`, not `name`
    tooLarge,         // restore: the entries add up to more than a backup holds
    damaged,          // restore: `detail` tells what is wrong with the archive
    fileError,        // `name` (a path) could not be read or written: `detail`
  };
  Status status = ok;
  int count = 0;  // files backed up or restored; the entry count for tooManyEntries
  int index = -1;
  std::string name;
  std::string entryName;
  std::string detail;
  // backup: a failure left a previous archive at the path as it was.
  bool keptPrevious = false;
};

// Something of `type` is at `path`, as the file system in use sees it; false
// also when the path cannot be looked at.
bool PathIs(const std::string& path, platform::FileStatus::Type type);
inline bool IsRegularFile(const std::string& path) { return PathIs(path, platform::FileStatus::regular); }

// Restores refuse archives whose entries add up to more than this: setting
// files are small, and a crafted archive must not fill the disk.
inline constexpr std::uint64_t kMaxRestoreBytes = std::uint64_t{1} << 30;

// Copies the configured files, in order, into a new archive at
// `archivePath`: entries named after each file's base name, deflated at level
// 9. The archive is written under a temporary name beside it and renamed over
// `archivePath` only when complete, so a failure leaves the previous archive
// as it was.
JobResult BackupFiles(const std::string& mainFolder, const std::vector<std::string>& files,
                      const std::string& archivePath, const ProgressFn& progress = {});

// Restores entry i of the archive (central-directory order) to configured
// file i. Entry names must equal the configured files' base names, and the
// archive may hold no more entries than there are configured files. Every
// entry is inflated to a temporary file and checked (CRC and size) before any
// configured file is replaced, and the replaced files are kept until the last
// one is in: a failure changes no configured file. The
// restored files get the entry's time as their modification time, now as
// their access time, and lose their write bits when the entry is read-only.
JobResult RestoreFiles(const std::string& mainFolder, const std::vector<std::string>& files,
                       const std::string& archivePath, const ProgressFn& progress = {});

}  // namespace savrel
