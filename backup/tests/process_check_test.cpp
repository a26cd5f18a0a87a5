#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "savreltesting/installation.h"
#include "savrelcore/process_check.h"

namespace savrel {
namespace {

using testing::Installation;
using testing::RunningTerminal;

TEST(ProcessCheck, FindsTheTerminalByItsProgramFile) {
  Installation installation;
  const std::string program = installation.MainFolder() + "/" + testing::kMainProgram;
  EXPECT_FALSE(IsProgramRunning(program));
  {
    RunningTerminal terminal(program);
    ASSERT_GT(terminal.Pid(), 0);
    EXPECT_EQ(FindProcessesOf(program), std::vector<int>{terminal.Pid()});
    // The same file through a link still matches.
    std::filesystem::create_symlink(installation.MainFolder(), installation.Root() + "/link");
    EXPECT_TRUE(IsProgramRunning(installation.Root() + "/link/" + testing::kMainProgram));
    // Another copy of the same program elsewhere is not the terminal, nor is
    // the name in another case.
    const std::vector<int> others = FindProcessesOf("/bin/sleep");
    EXPECT_EQ(std::count(others.begin(), others.end(), terminal.Pid()), 0);
    EXPECT_FALSE(IsProgramRunning(installation.MainFolder() + "/qel"));
  }
  EXPECT_FALSE(IsProgramRunning(program));
}

}  // namespace
}  // namespace savrel
