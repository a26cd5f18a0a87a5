/*
 * Moves a fetched database pair from the backup folder into the data folder under a unique staging
 * name, then lets CQZDFFile swap it for the installed one. A failure while staging or swapping
 * comes back in the result, and the backup folder is removed either way.
 */
#include "qelhistdata/symbol_install.h"

#include <exception>

#include "folvane/qzdffile.h"
#include "platform/disk_file.h"
#include "qelhistdata/symbol_file_fetcher.h"

namespace qel {
namespace {

void RemoveQuietly(platform::FileSystem& files, const std::string& path) {
  try {
    if (files.Exists(path)) files.Remove(path);
  } catch (const std::exception&) {
  }
}

}  // namespace

SymbolInstallResult InstallSymbolDatabase(const std::string& backupFolder, const std::string& dataFolder) {
  platform::FileSystem& files = platform::CurrentFileSystem();
  SymbolInstallResult result;
  const std::string fetched = backupFolder + "/" + kSymbolFileName;
  std::string placeholder;
  std::string idx, data, mirror;
  try {
    // The file only reserves a unique name. The three staged names are composed from its path, so
    // they stay empty if this throws.
    placeholder = files.CreateUniqueFile(dataFolder, "ttt");
    CQZDFFileBase::ComposeFileName(placeholder.c_str(), idx, data, mirror);
    files.Rename(fetched + ".bdf", data);
    files.Rename(fetched + ".idx", idx);
    files.Copy(idx, mirror);
    const std::string target = dataFolder + "/" + kSymbolFileName;
    result.installed = CQZDFFile::SwapIn(target.c_str(), placeholder.c_str()) != FALSE;
  } catch (const std::exception&) {
    result.installed = false;
  }
  // A swap that left its marker finishes at the next open and needs the
  // staged files; otherwise they go.
  if (!result.installed && !files.Exists(dataFolder + "/" + kSymbolFileName + ".pak"))
    for (const std::string* name : {&idx, &data, &mirror})
      if (!name->empty()) RemoveQuietly(files, *name);
  if (!placeholder.empty()) RemoveQuietly(files, placeholder);
  try {
    files.RemoveTree(backupFolder);
  } catch (const std::exception&) {
    // Leftovers do not undo the install; the caller learns which folder is still there.
    result.undeleted.push_back(backupFolder);
  }
  return result;
}

}  // namespace qel
