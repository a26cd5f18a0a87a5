/*
 * Checks how hand-written configuration text turns into settings and how saved settings come back
 * from disk. The configuration tests parse text in memory, and the parsed document is what
 * LoadConfig works from. File names listed there may use either slash, and a separate test fixes
 * which of them count as lying inside the main folder. The last test writes a settings file,
 * compares its exact text, then loads altered versions of it to show where reading stops.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "savrelcore/savrel_config.h"
#include "savrelcore/savrel_settings.h"
#include "savreltesting/test_util.h"

namespace savrel {
namespace {

using savrelzip::testing::ReadText;
using savrelzip::testing::TempFolder;
using savrelzip::testing::WriteFile;

// Config.ini is written by hand; the shared profile reader reads it as the
// profile functions do.
TEST(SavrelConfig, ProfileRules) {
  // Keys are matched without regard to case, and the first of two equal keys wins, so File1 gives
  // Qel.ini and not the later file1 line. Spaces around a value are dropped, but those inside a
  // matching pair of quotes stay.
  const auto profile = platform::ProfileDocument::Parse(
      "\xEF\xBB\xBF; a comment line\r\n"
      "[File Name]\r\n"
      "  File1 =  Qel.ini  \r\n"
      "file1=second wins not\r\n"
      "File2=user\\page.dat ; not a comment\r\n"
      "File3=\"  quoted  \"\r\n"
      "File4='x'\r\n"
      "File5=\"half\r\n"
      "nokey line\r\n"
      "[ file counts ]\r\n"
      "Count= 12abc\r\n"
      "Minus=-3\r\n"
      "Word=abc\r\n"
      "[FILE NAME]\r\n"
      "File6=in a second section of the same name\r\n");
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"file name", "FILE1", "Qel.ini"},
      {"File Name", "File2", "user\\page.dat ; not a comment"},
      {"File Name", "File3", "  quoted  "},
      {"File Name", "File4", "x"},
      {"File Name", "File5", "\"half"},
      {"File Name", "File6", "(none)"},  // only the first section of a name counts
      {"File Name", "nokey line", "(none)"},
      {"File Name", "; a comment line", "(none)"},
      {"Other", "File1", "(none)"},
  };
  // A missing key becomes "(none)", which keeps it distinct from a key that is present with an
  // empty value.
  for (const auto& c : cases) EXPECT_EQ(profile.Find(c.section, c.key).value_or("(none)"), c.expected) << c.key;

  // The number is read up to the first character that is not a digit: "12abc" gives 12 and "abc"
  // gives 0. The lookup also shows that spaces inside the section brackets are ignored.
  EXPECT_EQ(platform::ProfileTextToInt(*profile.Find("File Counts", "Count")), 12);
  EXPECT_EQ(platform::ProfileTextToInt(*profile.Find("File Counts", "Minus")), -3);
  EXPECT_EQ(platform::ProfileTextToInt(*profile.Find("File Counts", "Word")), 0);
}

TEST(SavrelConfig, ReadsConfigIni) {
  const auto profile = platform::ProfileDocument::Parse(
      "[Application Name]\nAppName=Qel Terminal\n"
      "[Main Program File]\nMain Exe file=C:\\Program Files\\Qel\\Qel.exe\n"
      "[File Counts]\nCount=3\n"
      "[File Name]\nFile1=Qel.ini\nFile2=user\\page.dat\n"
      "[About]\nstatic1=Notes\n");
  const SavrelConfig config = LoadConfig(profile);
  EXPECT_EQ(config.appName, "Qel Terminal");
  // Only the part after the last backslash is kept. The default archive name is the stem of that,
  // in lower case, with .bkf added.
  EXPECT_EQ(config.mainProgram, "Qel.exe");
  EXPECT_EQ(config.MainProgramStem(), "Qel");
  EXPECT_EQ(config.DefaultArchiveName(), "qel.bkf");
  // A count past the listed files gives empty names, which no backup accepts.
  EXPECT_EQ(config.files, (std::vector<std::string>{"Qel.ini", "user\\page.dat", ""}));
  EXPECT_EQ(config.notes, "Notes");
  EXPECT_EQ(ConfiguredPath("/opt/qel/", "user\\page.dat"), "/opt/qel/user/page.dat");
}

TEST(SavrelConfig, NamesMustStayInsideTheMainFolder) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"Qel.ini", true},      {"user\\page.dat", true}, {"a/b/c.dat", true},   {"..x.ini", true},
               {"", false},            {"/etc/passwd", false},   {"\\x.ini", false},    {"..\\x.ini", false},
               {"user/../../x", false}, {"user\\..", false},     {"user\\", false}};
  // Only a whole ".." component is refused, so "..x.ini" passes while "user\.." fails. Both
  // slashes count as separators on every platform.
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST(SavrelSettings, KeepsTheRegistryNamesAndReadsInOrder) {
  TempFolder folder;
  const std::string file = SettingsFilePath(folder.Path(), "Savrel", "Qel/Terminal");
  // The slash in the program name becomes an underscore; otherwise "Qel/Terminal" would name a
  // subfolder instead of one file.
  EXPECT_EQ(file, folder.Path() + "/QelSoft/Savrel for Qel_Terminal.ini");
  ASSERT_TRUE(SaveSettings(file, {"/opt/qel/", "/home/u/qel.bkf", 3}));
  EXPECT_EQ(ReadText(file), "[CurrentVersion]\nPath=/opt/qel/\nPath2=/home/u/qel.bkf\nCount=3\n");
  const SavrelSettings read = LoadSettings(file);
  EXPECT_EQ(read.path, "/opt/qel/");
  EXPECT_EQ(read.path2, "/home/u/qel.bkf");
  EXPECT_EQ(read.count, 3);

  // A missing value ends the reading: Count is not read without Path2.
  WriteFile(file, std::string("[CurrentVersion]\nPath=/a/\nCount=5\n"));
  EXPECT_EQ(LoadSettings(file).count, 0);
  WriteFile(file, "[CurrentVersion]\nPath=/a/\nPath2=" + std::string(300, 'x') + "\nCount=5\n");
  // A value of 300 characters is rejected whole and leaves the path empty, rather than being cut
  // to fit.
  EXPECT_EQ(LoadSettings(file).path2, "");
}

}  // namespace
}  // namespace savrel
