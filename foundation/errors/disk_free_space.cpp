#include <sys/statvfs.h>

#include <filesystem>

#include "cormist/da32.h"
#include "disk_free_space.h"

namespace cormist {

std::optional<std::uint64_t> DiskFreeBytes(const char* path) {
  if (!path || !*path) return std::nullopt;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  // The path itself may not exist yet (a file about to be written): ask the
  // nearest folder that does.
  while (!std::filesystem::exists(folder, error)) {
    if (!folder.has_relative_path()) return std::nullopt;
    folder = folder.parent_path();
  }
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace cormist

extern "C" std::uint32_t da32GetDiskFreeSpace(const char* path) {
  std::optional<std::uint64_t> bytes = cormist::DiskFreeBytes(path);
  if (!bytes) return 0xFFFFFFFFu;
  return *bytes >= 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(*bytes);
}
