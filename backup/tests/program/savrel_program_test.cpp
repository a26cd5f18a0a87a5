// The program as a user starts it: a copy in the tool's folder of an
// installation, with no display.
#include <gtest/gtest.h>

#include <filesystem>

#include "savreltesting/installation.h"

namespace savrel {
namespace {

namespace fs = std::filesystem;
using savrelzip::testing::CommandResult;
using savrelzip::testing::Quote;
using savrelzip::testing::RunCommand;
using testing::Installation;

class SavrelProgramTest : public ::testing::Test {
 protected:
  SavrelProgramTest() { fs::copy_file(SAVREL_PROGRAM, m_program); }

  // Runs the copy with `environment` ("NAME=value ..." for env) and no
  // display unless it names one.
  CommandResult Run(const std::string& arguments, const std::string& environment = {}) const {
    return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
                      Quote(m_install.SettingsFolder()) + " " + environment + " " + Quote(m_program) + " " + arguments);
  }

  Installation m_install;
  std::string m_program = m_install.ToolFolder() + "/Savrel";
};

TEST_F(SavrelProgramTest, HelpAnswersWithoutADisplay) {
  for (const char* help : {"--help", "-h"}) {
    const CommandResult result = Run(help);
    EXPECT_EQ(result.exitCode, 0) << help << "\n" << result.output;
    EXPECT_EQ(result.output.rfind("Usage: Savrel [--help]\n", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("This copy reads " + m_install.ToolFolder() + "/Config.ini\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("takes " + m_install.MainFolder() + "/ as the main folder."), std::string::npos) << result.output;
  }
}

TEST_F(SavrelProgramTest, WithoutADisplayItSaysSoAndEnds) {
  const struct {
    const char* environment;
    const char* says;
  } cases[] = {
      {"", "Savrel: no display to show a window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      // A display that cannot be reached: Qt's fatal start-up failure, not an abort.
      {"DISPLAY=:31999", "Savrel: no window can be opened: the display \":31999\" cannot be reached."},
  };
  for (const auto& c : cases) {
    const CommandResult result = Run("", c.environment);
    EXPECT_EQ(result.exitCode, 1) << c.environment << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
  // Nothing was written: the remembered values are saved only after the dialog ran.
  EXPECT_FALSE(fs::exists(m_install.SettingsFolder() + "/qel/QelSoft"));
}

TEST_F(SavrelProgramTest, TheEmbeddingSwitchEndsAtOnceWithoutADisplay) {
  const CommandResult result = Run("-Embedding");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace savrel
