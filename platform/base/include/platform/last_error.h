#pragma once

#include <cstdint>

#include "platform/export.h"

namespace platform {

// The calling thread's "last error" value, as the system kept it per thread.
QZ_EXPORT std::uint32_t GetLastError();
QZ_EXPORT void SetLastError(std::uint32_t value);

}  // namespace platform
