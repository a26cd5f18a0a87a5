#pragma once

#include <cstdint>
#include <string>

#include "platform/export.h"

namespace qel {

// The most bytes a history file may hold, packed or unpacked.
inline constexpr std::uint64_t kHistoryFileBound = 16ull << 20;
// The same for a file of the symbol database.
inline constexpr std::uint64_t kDatabaseFileBound = 256ull << 20;

// Unpacks the gzip (or zlib) stream in `input` into `output`, creating or
// replacing it, through the file system in use. Nonzero on success; input that
// is truncated, corrupt, or unpacks to more than `bound` bytes gives 0 and no
// file at `output`.
QZ_EXPORT int Comp(const std::string& input, const std::string& output, std::uint64_t bound = kHistoryFileBound);

}  // namespace qel
