#pragma once

#include <cstdint>
#include <optional>

#include "platform/export.h"

namespace cormist {

// Free bytes for an ordinary user on the volume of `path`, unsaturated.
QZ_EXPORT std::optional<std::uint64_t> DiskFreeBytes(const char* path);

}  // namespace cormist
