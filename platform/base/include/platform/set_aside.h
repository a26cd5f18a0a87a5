#pragma once

#include <span>
#include <string>

#include "platform/disk_file.h"
#include "platform/export.h"

namespace platform {

// The first of ".bad", ".bad2" to ".bad999" that no file of `paths` carries
// yet (".bad999" when all are taken), so files that belong together are set
// aside under one suffix.
QZ_EXPORT std::string FreeAsideSuffix(FileSystem& fileSystem, std::span<const std::string* const> paths);

// Renames a file that cannot be read to "<path>.bad" (or the next free
// suffix) so that nothing writes over it; returns the new path. Throws
// FileException when it cannot be moved.
QZ_EXPORT std::string SetFileAside(const std::string& path);

}  // namespace platform
