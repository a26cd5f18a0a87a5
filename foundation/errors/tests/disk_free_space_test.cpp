/*
 * Compares DiskFreeBytes with what the df command reports, and the 32-bit da32GetDiskFreeSpace
 * with DiskFreeBytes. The other tests cover paths that do not exist or cannot be resolved. A shell
 * with GNU df and tail is needed.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../disk_free_space.h"
#include "cormist/da32.h"

namespace {

// tail drops df's heading line. A result of 0 means that the command or the parsing failed.
std::uint64_t DfAvailable(const std::string& folder) {
  std::string command = "df -B1 --output=avail '" + folder + "' | tail -n 1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  unsigned long long bytes = 0;
  if (!pipe || std::fscanf(pipe.get(), "%llu", &bytes) != 1) return 0;
  return bytes;
}

TEST(DiskFreeSpace, MatchesDfForATemporaryFolder) {
  std::string folder = std::filesystem::temp_directory_path().string();
  std::optional<std::uint64_t> ours = cormist::DiskFreeBytes(folder.c_str());
  ASSERT_TRUE(ours);
  std::uint64_t df = DfAvailable(folder);
  // The smaller value is taken from the larger because an unsigned difference would wrap below
  // zero.
  std::uint64_t difference = *ours > df ? *ours - df : df - *ours;
  EXPECT_LT(difference, 64u << 20) << *ours << " vs " << df;  // other writers may run meanwhile

  std::uint32_t saturated = da32GetDiskFreeSpace(folder.c_str());
  // Large values stop at 0xFFFFFFFE, since 0xFFFFFFFF reports failure: 5 GiB free gives
  // 0xFFFFFFFE.
  EXPECT_EQ(saturated, *ours >= 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(*ours));
}

TEST(DiskFreeSpace, AMissingFileAsksItsNearestFolder) {
  std::string folder = std::filesystem::temp_directory_path().string();
  std::string missing = folder + "/no-such-folder/no-such-file.idx";
  EXPECT_EQ(da32GetDiskFreeSpace(missing.c_str()), da32GetDiskFreeSpace(folder.c_str()));
}

TEST(DiskFreeSpace, AnUnresolvablePathGivesAllBitsSet) {
  EXPECT_EQ(da32GetDiskFreeSpace(""), 0xFFFFFFFFu);
  EXPECT_EQ(da32GetDiskFreeSpace(nullptr), 0xFFFFFFFFu);
}

}  // namespace
