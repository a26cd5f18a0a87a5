/*
 * Keeps one error number per thread, zero until that thread sets it.
 */
#include "platform/last_error.h"

namespace platform {
namespace {
thread_local std::uint32_t t_lastError = 0;
}

std::uint32_t GetLastError() { return t_lastError; }
void SetLastError(std::uint32_t value) { t_lastError = value; }

}  // namespace platform
