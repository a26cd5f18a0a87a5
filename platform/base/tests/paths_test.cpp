#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

TEST(Paths, JoinPathAddsOneSeparator) {
  EXPECT_EQ(platform::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("", "b"), "b");
  EXPECT_EQ(platform::JoinPath("/a", "SymData/WqSymbol"), "/a/SymData/WqSymbol");
}

TEST(Paths, ProgramFolderFollowsQelHome) {
  auto home = std::filesystem::temp_directory_path() / ("qel-home-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  ::setenv("QEL_HOME", home.c_str(), 1);
  EXPECT_EQ(platform::GetProgramFolder(), home.string());
  EXPECT_TRUE(std::filesystem::is_directory(home));
  ::unsetenv("QEL_HOME");
  EXPECT_EQ(platform::GetProgramFolder(), platform::ExecutableFolder());  // the build folder is writable
  std::filesystem::remove_all(home);
}

TEST(Paths, ExecutableNameHasNoFolderOrExtension) {
  EXPECT_EQ(platform::ExecutableName(), "QzPlatformBase_tests");
}

}  // namespace
