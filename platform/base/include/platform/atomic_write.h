#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// Writes `bytes` into a new file beside `path` and renames it over `path`, so
// a failure or a crash leaves the old file whole. The new file takes the old
// one's permission bits (0644 when there was none). Goes through the file
// system in use; throws FileException after removing the new file.
QZ_EXPORT void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace platform
