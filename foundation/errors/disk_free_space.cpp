/*
 * Reports free disk space, in full or squeezed into 32 bits for C callers.
 */
#include "cormist/da32.h"
#include "disk_free_space.h"
#include "platform/disk_file.h"

namespace cormist {

std::optional<std::uint64_t> DiskFreeBytes(const char* path) {
  if (!path || !*path) return std::nullopt;
  return platform::CurrentFileSystem().FreeSpace(path);
}

}  // namespace cormist

extern "C" std::uint32_t da32GetDiskFreeSpace(const char* path) {
  std::optional<std::uint64_t> bytes = cormist::DiskFreeBytes(path);
  if (!bytes) return 0xFFFFFFFFu;
  // 5 GiB, 0x140000000, becomes 0xFFFFFFFE, so 0xFFFFFFFF remains the mark of failure.
  return *bytes >= 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(*bytes);
}
