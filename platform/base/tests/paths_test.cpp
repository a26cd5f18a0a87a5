/*
 * Checks how folder and file names are joined, where the program folder lies with and without
 * QEL_HOME, and the executable's bare name.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

TEST(Paths, JoinPathAddsOneSeparator) {
  EXPECT_EQ(platform::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("/a/", "/b"), "/a/b");
  // An empty folder adds no separator, which would turn a relative name into an absolute one.
  EXPECT_EQ(platform::JoinPath("", "b"), "b");
  EXPECT_EQ(platform::JoinPath("/a", "SymData/WqSymbol"), "/a/SymData/WqSymbol");
}

TEST(Paths, ProgramFolderFollowsQelHome) {
  // A program folder that does not exist yet, inside a folder of the test's own.
  std::string pattern = (std::filesystem::temp_directory_path() / "qel-home-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path home = std::filesystem::path(pattern) / "Qel";
  ::setenv("QEL_HOME", home.c_str(), 1);
  EXPECT_EQ(platform::GetProgramFolder(), home.string());
  // GetProgramFolder itself made the folder; the test created only its parent.
  EXPECT_TRUE(std::filesystem::is_directory(home));
  ::unsetenv("QEL_HOME");
  EXPECT_EQ(platform::GetProgramFolder(), platform::ExecutableFolder());  // the build folder is writable
  std::filesystem::remove_all(pattern);
}

TEST(Paths, ExecutableNameHasNoFolderOrExtension) {
  // Tied to the test program's name: renaming the build target breaks this.
  EXPECT_EQ(platform::ExecutableName(), "QzPlatformBase_tests");
}

}  // namespace
