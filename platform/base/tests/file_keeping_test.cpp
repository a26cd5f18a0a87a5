/*
 * Exercises the two ways of changing a file without losing its old contents: moving it aside under
 * a free name, and replacing it atomically. Each test works in a temporary folder of its own. The
 * atomic write is run again and again with a later write failing each time, until no failure is
 * left to hit.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/atomic_write.h"
#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "platform/set_aside.h"

namespace {

namespace fs = std::filesystem;

class FileKeeping : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "keeping-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Path(const char* name) const { return m_dir + "/" + name; }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string m_dir;
};

TEST_F(FileKeeping, AFileSetAsideTakesTheNextFreeSuffix) {
  const std::string path = Path("qel.ptf");
  Put(path, "first");
  EXPECT_EQ(platform::SetFileAside(path), path + ".bad");
  Put(path, "second");
  EXPECT_EQ(platform::SetFileAside(path), path + ".bad2");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Get(path + ".bad"), "first");
  EXPECT_EQ(Get(path + ".bad2"), "second");
  EXPECT_THROW(platform::SetFileAside(path), platform::FileException);  // nothing there to move
}

TEST_F(FileKeeping, AnAtomicWriteKeepsTheModeAndAFailedOneTheOldFile) {
  const std::string path = Path("data");
  Put(path, "old");
  ::chmod(path.c_str(), 0600);
  platform::WriteFileAtomically(path, "new");
  EXPECT_EQ(Get(path), "new");
  // Writing must not widen the 0600 set above to the default mode.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  for (int n = 1;; ++n) {
    // A new object each pass restarts the write count; declared before the scope, it outlives it.
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scoped(faulty);
    faulty.FailWrite(n);
    try {
      platform::WriteFileAtomically(path, "newer");
    } catch (const platform::FileException&) {
      EXPECT_EQ(Get(path), "new") << "write " << n;
      // The one entry is the data file, so the failed attempt left no temporary file behind.
      EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "write " << n;
      continue;
    }
    // Write n was never reached: the save needs fewer than n writes, so every step has been failed
    // once.
    EXPECT_FALSE(faulty.Failed());
    break;
  }
  EXPECT_EQ(Get(path), "newer");
}

}  // namespace
