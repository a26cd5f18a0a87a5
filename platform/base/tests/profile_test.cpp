/*
 * Tests reading and writing INI files, both through ProfileFile on disk and through
 * ProfileDocument on text alone. Reading cases compare a hand-written data file with the expected
 * strings and integers. Writing cases work on copies in a temporary folder and compare whole files
 * byte for byte, so a change to any other line shows. The last file tests make saves fail and
 * check that the old contents stay and no temporary file is left.
 */
#include "platform/profile.h"

#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"

namespace {
namespace fs = std::filesystem;

std::string DataFile(const std::string& name) { return std::string(QZ_TEST_DATA_DIR) + "/profile/" + name; }

// Binary mode keeps CR LF and other bytes as they are, which the comparisons rely on.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qz-profile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // copy_file throws if the target exists, so a name can be copied again only after the earlier
  // copy is removed.
  std::string Copy(const std::string& name) {
    fs::path target = m_folder / name;
    fs::copy_file(DataFile(name), target);
    return target.string();
  }

  fs::path m_folder;
};

TEST(ProfileFile, ReadsHandWrittenFileAsThePlatformDid) {
  platform::ProfileFile file(DataFile("hand.ini"));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"HostName", "HostName", "feed1.example.test"},  // trimmed, first of two
      {"HOSTNAME", "hostNAME", "feed1.example.test"},
      {"HostName", "UserID", ""},
      {"HostName", "Password", "abc\\def"},
      {"HostName", "HostName2", "<default>"},  // only the first [HostName] counts
      {"KVRA Page", "BidBrokerCol", "-40"},
      {"kvra page", "StockRow1", "12abc"},
      {"Paths", "Folder", "C:\\Program Files\\Qel\\"},
      {"Paths", "Quoted", "kept quotes"},  // one pair of quotes dropped
      {"Paths", "Missing", "<default>"},
      {"Nowhere", "HostName", "<default>"},
      {"KVRA Page", "a line without an equals sign", "<default>"},
  };
  // Names match without regard to case. A key that is present but empty gives "", while a missing
  // key or section gives the default.
  for (const Case& c : cases)
    EXPECT_EQ(file.GetString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileFile, ReadsIntegersAsThePlatformDid) {
  platform::ProfileFile file(DataFile("hand.ini"));
  struct Case {
    const char* section;
    const char* key;
    int expected;
  } cases[] = {
      {"KVRA Page", "StockRow1", 12},
      {"KVRA Page", "BidBrokerCol", -40},
      {"KVRA Page", "BrokerRow", 0},         // no digits
      {"KVRA Page", "AskBrokerCol", 61},     // missing: the default
      {"HostName", "UserID", 61},            // empty: the default
      {"Paths", "Big", INT_MAX},
  };
  // Digits are read up to the first other character, so "12abc" gives 12. Unlike GetString, GetInt
  // treats an empty value as missing, but text without digits gives 0, not the default.
  for (const Case& c : cases) EXPECT_EQ(file.GetInt(c.section, c.key, 61), c.expected) << c.key;
  EXPECT_EQ(platform::ProfileTextToInt(" +7 "), 7);
  // Out of range values stop at the int limits instead of wrapping.
  EXPECT_EQ(platform::ProfileTextToInt("-99999999999"), INT_MIN);
}

TEST(ProfileFile, MissingFileGivesDefaultsAndIsCreatedByTheFirstWrite) {
  std::string pattern = (fs::temp_directory_path() / "qz-profile-new-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  platform::ProfileFile file((folder / "Qel.ini").string());
  EXPECT_EQ(file.GetString("HostName", "HostName", "none"), "none");
  EXPECT_EQ(file.GetInt("Volume", "Show", 1), 1);
  // Reading must not create the file; only the write below does.
  EXPECT_FALSE(fs::exists(folder / "Qel.ini"));
  ASSERT_TRUE(file.WriteInt("Setting", "IgnoreWeb", 1));
  EXPECT_EQ(ReadAll(folder / "Qel.ini"), "[Setting]\nIgnoreWeb=1\n");
  fs::remove_all(folder);
}

TEST_F(ProfileFileTest, WritesKeepEveryOtherLine) {
  platform::ProfileFile file(Copy("hand.ini"));
  ASSERT_TRUE(file.WriteString("HOSTNAME", "hostname", "new.example.test"));
  ASSERT_TRUE(file.WriteInt("KVRA Page", "AskBrokerCol", 61));
  ASSERT_TRUE(file.WriteString("Volume", "Show", "1"));
  ASSERT_TRUE(file.DeleteKey("HostName", "UserID"));
  // The key went with the call before, so there is nothing to delete and the result is false.
  EXPECT_FALSE(file.DeleteKey("HostName", "UserID"));
  EXPECT_EQ(ReadAll(file.Path()), ReadAll(DataFile("hand_rewritten.ini")));
  // The same object sees its own write, without being opened again.
  EXPECT_EQ(file.GetString("HostName", "HostName"), "new.example.test");
}

TEST_F(ProfileFileTest, WritesKeepTheFilesLineEnds) {
  platform::ProfileFile file(Copy("crlf.ini"));
  ASSERT_TRUE(file.WriteInt("Setting", "IgnoreWeb", 1));
  ASSERT_TRUE(file.WriteInt("Volume", "Show", 0));
  // The written lines end in CR LF like their neighbours, and the comment and the blank line stay
  // in place.
  EXPECT_EQ(ReadAll(file.Path()), "[Setting]\r\nIgnoreWeb=1\r\n; keep me\r\n\r\n[Volume]\r\nShow=0\r\n");
  EXPECT_EQ(file.GetInt("setting", "ignoreweb", 5), 1);
}

TEST_F(ProfileFileTest, RefusesWhatTheFileCannotHold) {
  std::string path = Copy("crlf.ini");
  platform::ProfileFile file(path);
  std::string before = ReadAll(path);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"", "k", "v"},        {"a]b", "k", "v"},      {" pad", "k", "v"}, {"s", "", "v"},
      {"s", "a=b", "v"},     {"s", "[k", "v"},       {"s", ";k", "v"},   {"s", "k ", "v"},
      {"s", "k", "two\nlines"}, {"s\n", "k", "v"},
  };
  // Written out, these would not read back as given: "a]b" would close the header early, "a=b"
  // would split into key and value, "[k" would look like a header, ";k" like a comment, outer
  // blanks would be trimmed and a line feed would start a new line.
  for (const Case& c : cases) EXPECT_FALSE(file.WriteString(c.section, c.key, c.value)) << c.section << c.key;
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(ProfileFileTest, FailedSaveLeavesNoTemporaryFile) {
  fs::create_directories(m_folder / "Qel.ini");  // a folder where the file should be
  platform::ProfileFile blocked((m_folder / "Qel.ini").string());
  EXPECT_FALSE(blocked.WriteInt("Volume", "Show", 1));
  // The parent folder is missing, so there is nowhere to put even a temporary file.
  platform::ProfileFile nowhere((m_folder / "missing" / "Qel.ini").string());
  EXPECT_FALSE(nowhere.WriteInt("Volume", "Show", 1));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder)) ++entries;
  // The one entry is the Qel.ini folder. A second would be a leftover temporary file, or a
  // "missing" folder that the save had made.
  EXPECT_EQ(entries, 1);
}

TEST_F(ProfileFileTest, AFailingDiskLeavesTheOldFileWhole) {
  // A save is four writes: the temporary file, its text, the flush, the rename.
  for (int failing = 1; failing <= 5; ++failing) {
    const std::string path = Copy("crlf.ini");
    const std::string before = ReadAll(path);
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scope(faulty);
    faulty.FailWrite(failing);
    platform::ProfileFile file(path);
    // Failures 1 to 4 each hit one step of the save and make it return false. The fifth is never
    // reached, so that pass must succeed, which also proves the count of four.
    EXPECT_EQ(file.WriteInt("Volume", "Show", 0), failing == 5) << "write " << failing;
    if (failing < 5) {
      EXPECT_EQ(ReadAll(path), before) << "write " << failing;
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder)) ++entries;
    // Holds for the successful pass too: the rename uses up the temporary file.
    EXPECT_EQ(entries, 1) << "write " << failing;
    // Copy would throw on the next pass if this file were still there.
    fs::remove(path);
  }
}

TEST(ProfileDocument, ValuesLoseOnePairOfEnclosingQuotes) {
  const platform::ProfileDocument document = platform::ProfileDocument::Parse(
      "[s]\ndouble=\"  kept blanks  \"\nsingle='x'\nhalf=\"half\nmixed=\"x'\ndoubled=\"\"q\"\"\n"
      "alone=\"\ninner=a \"b\" c\nempty=''\n");
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"double", "  kept blanks  "}, {"single", "x"},   {"half", "\"half"},      {"mixed", "\"x'"},
      {"doubled", "\"q\""},          {"alone", "\""},  {"inner", "a \"b\" c"}, {"empty", ""},
  };
  // Quotes go only as a matching pair at both ends, and only once: ""q"" becomes "q" with its
  // inner quotes. A lone quote is no pair and stays. Blanks inside the quotes survive the
  // trimming.
  for (const Case& c : cases) EXPECT_EQ(document.Find("s", c.key), c.expected) << c.key;
}

TEST(ProfileDocument, UnchangedTextComesBackByteForByte) {
  // Covers an empty text, a missing last line end, mixed line ends and a leading byte order mark,
  // each of which a rewrite could easily normalise away.
  for (std::string text : {std::string(""), std::string("no newline"), std::string("[a]\r\nb=c\n\n"),
                           std::string("\xEF\xBB\xBF[Setting]\nIgnoreWeb=1")}) {
    EXPECT_EQ(platform::ProfileDocument::Parse(text).ToText(), text);
  }
  // The byte order mark must not become part of the first line, or the [Setting] header would not
  // be recognised.
  EXPECT_EQ(platform::ProfileDocument::Parse("\xEF\xBB\xBF[Setting]\nIgnoreWeb=1").Find("setting", "IgnoreWeb"), "1");
}

}  // namespace
