/*
 * Tests the program's settings through the ini file they are kept in. The fixture gives each test
 * an empty folder through QEL_HOME and points the profile functions at the file there, so the
 * user's own settings are not touched. Tests then write through the settings functions and compare
 * the file's text, or write the text by hand and read it back through them.
 */
#include "qelshellcore/settings.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace {
namespace fs = std::filesystem;

// Opened in binary so that line ends are compared as stored. A missing file gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / "qel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_home = pattern;
    ::setenv("QEL_HOME", m_home.c_str(), 1);
    // Must follow the setting of QEL_HOME, because the default path is built from that folder.
    qel::SetProfileFile(qel::DefaultSettingsPath());
  }
  void TearDown() override {
    ::unsetenv("QEL_HOME");
    fs::remove_all(m_home);
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the next
  // read sees the text.
  void WriteFile(const std::string& text) { std::ofstream(qel::GetProfileFile(), std::ios::binary) << text; }

  fs::path m_home;
};

TEST_F(SettingsTest, FileIsNamedAfterTheProgramInItsFolder) {
  EXPECT_EQ(qel::DefaultSettingsPath(), (m_home / (platform::ExecutableName() + ".ini")).string());
  EXPECT_EQ(qel::GetProfileFile(), qel::DefaultSettingsPath());
}

TEST_F(SettingsTest, FirstStartGivesTheDefaults) {
  qel::ConnectionSettings connection = qel::ReadConnectionSettings();
  EXPECT_EQ(connection.hostName, "");
  EXPECT_EQ(connection.hostName2, "");
  EXPECT_EQ(connection.userId, "");
  EXPECT_EQ(connection.password, "");
  EXPECT_EQ(connection.stockType, 0);
  EXPECT_EQ(qel::ReadCommodityFtpHost(), "");
  EXPECT_EQ(qel::ReadNewsUrl(), qel::settings::kDefaultNewsUrl);
  EXPECT_FALSE(qel::ReadIgnoreWeb());
  EXPECT_TRUE(qel::ReadShowVolume());
  // ReadPlacement returns the values passed in where the file has no key, so the 1 set here has to
  // come back.
  qel::PlacementValues current;
  current.values[0] = 1;
  EXPECT_EQ(qel::ReadPlacement(qel::settings::kFrameSection, current).values[0], 1);
  EXPECT_EQ(qel::GetProfileInt(qel::settings::kBarSection, qel::settings::kSearchContent, 0), 0);

  qel::InfoPageLayout layout = qel::ReadInfoPageLayout();
  EXPECT_EQ(layout.stockRow1, 21);
  EXPECT_EQ(layout.stockRow2, 22);
  EXPECT_EQ(layout.bidBroker.col, 40);
  EXPECT_EQ(layout.askBroker.col, 61);
  EXPECT_EQ(layout.askBroker.height, 10);
  EXPECT_EQ(layout.brokerRow, 3);
  EXPECT_FALSE(fs::exists(qel::GetProfileFile()));  // reading creates nothing
}

// Values are read from the file at each call, so an edit made while the program runs takes effect
// without a restart. The edit changes one host and must leave the other two alone.
TEST_F(SettingsTest, HandEditsAreSeenAtTheNextRead) {
  qel::WriteConnectionHosts("feed1.test", "feed2.test", "db.test");
  EXPECT_EQ(qel::ReadConnectionSettings().hostName, "feed1.test");
  std::string text = ReadAll(qel::GetProfileFile());
  text.replace(text.find("feed1.test"), 10, "other.test");
  WriteFile(text);
  EXPECT_EQ(qel::ReadConnectionSettings().hostName, "other.test");
  EXPECT_EQ(qel::ReadConnectionSettings().hostName2, "feed2.test");
  EXPECT_EQ(qel::ReadCommodityFtpHost(), "db.test");
}

// The exact text matters: a new file starts with the section line and has no blank lines.
TEST_F(SettingsTest, WarningChoiceIsWrittenUnderSetting) {
  qel::WriteIgnoreWeb(true);
  EXPECT_EQ(ReadAll(qel::GetProfileFile()), "[Setting]\nIgnoreWeb=1\n");
  EXPECT_TRUE(qel::ReadIgnoreWeb());
}

// A missing StockRow2 follows StockRow1, here 18, rather than its own default of 22. Other missing
// keys keep their defaults, as the broker row does.
TEST_F(SettingsTest, OneStockRowKeyGivesBothRows) {
  WriteFile("[KVRA Page]\nStockRow1=18\nBidBrokerCol=38\n");
  qel::InfoPageLayout layout = qel::ReadInfoPageLayout();
  EXPECT_EQ(layout.stockRow1, 18);
  EXPECT_EQ(layout.stockRow2, 18);
  EXPECT_EQ(layout.bidBroker.col, 38);
  EXPECT_EQ(layout.bidBroker.row, 7);
}

TEST_F(SettingsTest, PlacementKeysRoundTripInTheirOrder) {
  qel::PlacementValues placement;
  // Gives -5, 6, 17 and so on up to 94: all different and one negative, so two swapped keys or a
  // lost sign would show. Note that right is written before top.
  for (int i = 0; i < 10; ++i) placement.values[i] = i * 11 - 5;
  qel::WritePlacement(qel::settings::kFrameSection, placement);
  qel::WriteProfileInt(qel::settings::kFrameSection, qel::settings::kFrameMode, 2);
  EXPECT_EQ(ReadAll(qel::GetProfileFile()),
            "[FrameUI]\nwp.showCmd=-5\nwp.flags=6\nwp.ptMinPosition.x=17\nwp.ptMinPosition.y=28\n"
            "wp.ptMaxPosition.x=39\nwp.ptMaxPosition.y=50\nwp.left=61\nwp.right=72\nwp.top=83\nwp.bottom=94\n"
            "Mode=2\n");
  // The section was written as FrameUI; reading it as frameui shows that the lookup ignores case.
  qel::PlacementValues read = qel::ReadPlacement("frameui", qel::PlacementValues{});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(read.values[i], placement.values[i]);
}

// Uses no fixture, since the keys are built without a file. The index is not padded.
TEST(SettingsKeys, SearchBoxHistoryKeys) {
  EXPECT_EQ(qel::settings::HistoryEntryKey(qel::settings::kSearchContent, 0), "SearchContent-0");
  EXPECT_EQ(qel::settings::HistoryEntryKey(qel::settings::kHistoryContent, 12), "HistoryContent-12");
  EXPECT_EQ(qel::settings::HistoryTextKey(qel::settings::kSearchContent), "SearchContent-Text");
}

}  // namespace
