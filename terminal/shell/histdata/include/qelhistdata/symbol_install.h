#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace qel {

struct SymbolInstallResult {
  bool installed = false;
  // What could not be deleted afterwards (the user is told to delete it).
  std::vector<std::string> undeleted;
};

// Puts the fetched "WqSymbol.bdf" and "WqSymbol.idx" of `backupFolder` in
// place of the database "WqSymbol" of `dataFolder`, which nothing may hold
// open: the pair is staged beside it with a mirror under a "ttt" name and
// swapped in with the container's pack swap, so a stop at any point leaves
// the next open all the old files or all the new ones. The backup folder is
// removed in every case.
QZ_EXPORT SymbolInstallResult InstallSymbolDatabase(const std::string& backupFolder, const std::string& dataFolder);

}  // namespace qel
