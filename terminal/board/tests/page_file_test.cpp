// The page in a real user file in a folder of the test's own.

#include "qelboardcore/page_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "folvane/qzdfstream.h"
#include "old_pages.h"
#include "page_test_support.h"
#include "platform/disk_file.h"
#include "platform/faulty_file_system.h"
#include "qelboardcore/page_password.h"

namespace {

using namespace pagetest;
using qel::CPageData;

// Gives each test a user file and a key folder of its own. Saving a password makes a key file
// under XDG_CONFIG_HOME, so that variable points into the scratch folder while the test runs.
class PageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because setenv may invalidate the pointer from getenv. An empty
    // optional records that the variable was not set, so TearDown unsets it instead of leaving it
    // empty.
    m_oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
    qel::BoardFont() = {"Arial", 12, 0};
  }
  void TearDown() override {
    if (m_oldConfig)
      ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    qel::BoardFont() = {"Arial", 12, 0};
  }
  // A path without extension: the user file is a set of files with this stem, among them .idx,
  // .bdf and .mir.
  std::string UserPath() const { return folder.Path() + "/Qel"; }

  // A user file of the older version whose page is a body in the older layout.
  void WriteOldUserFile(const char* password) {
    CQZDFFile old;
    ASSERT_TRUE(old.Open(UserPath().c_str(), 0, FALSE, FALSE));
    old.SetUserVersion(CUserFile::kOldPageVersion);
    CQZDFStream stream;
    ASSERT_TRUE(old.AddItem(CUserFile::kItemPage, &stream, CUserFile::kPageItemSize));
    // This body has no class header, so its password field lies 15 bytes earlier than in a page
    // that starts with one, at 553 instead of 568.
    const Bytes body = OldPage(1, false, password);
    stream.Write(body.data(), body.size());
    stream.Close();
    old.Close();
  }

  ScratchFolder folder;
  std::optional<std::string> m_oldConfig;
};

TEST_F(PageFile, APageWithItsPasswordRoundTripsThroughTheUserFile) {
  folder.SetHosts("ini-a.example", "");
  std::unique_ptr<CPageData> written = GoldenPage();
  written->SetPassword("pass word");
  {
    CUserFile file;
    ASSERT_TRUE(file.Open(UserPath().c_str()));
    // WritePage seals the password itself and stores the box as an item apart from the page.
    ASSERT_TRUE(qel::WritePage(file, *written));
    // The box comes first in the file's item order, the page after it.
    char name[33];
    ASSERT_TRUE(file.GetItemName(0, name));
    EXPECT_STREQ(name, "PageSecret");
    file.Close();
  }
  CUserFile file;
  ASSERT_TRUE(file.Open(UserPath().c_str()));
  EXPECT_EQ(file.GetUserVersion(), 160u);
  CPageData read;
  ASSERT_TRUE(qel::ReadPage(file, read));
  EXPECT_STREQ(read.GetPassword(), "pass word");
  EXPECT_STREQ(read.m_hostName, "ini-a.example");
  EXPECT_EQ(read.GetPaneCount(), 2);
  EXPECT_EQ(read.GetPane(1)->m_rect, written->GetPane(1)->m_rect);
  struct stat info {};
  ASSERT_EQ(::stat((folder.Path() + "/config/qel/page.key").c_str(), &info), 0);
  // The mask takes in the set-id and sticky bits too, so the mode of the key file made by the save
  // must be exactly 0600.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // Without its key the page still reads, with no password.
  std::filesystem::remove(folder.Path() + "/config/qel/page.key");
  CPageData again;
  ASSERT_TRUE(qel::ReadPage(file, again));
  EXPECT_STREQ(again.GetPassword(), "");
  EXPECT_EQ(again.GetPaneCount(), 2);
}

TEST_F(PageFile, AnOlderFileIsReadInItsLayoutAndBecomesCurrentAfterAGoodSave) {
  WriteOldUserFile("clearpw");
  {
    CUserFile file;
    ASSERT_TRUE(file.Open(UserPath().c_str()));
    CPageData page;
    ASSERT_TRUE(qel::ReadPage(file, page));
    EXPECT_EQ(page.m_width, 500);
    EXPECT_EQ(page.GetPaneCount(), 2);
    EXPECT_STREQ(page.GetPassword(), "clearpw");
    // Reading leaves the version alone. It rises from 150 to 160 once WritePage has succeeded.
    EXPECT_EQ(file.GetUserVersion(), 150u);
    ASSERT_TRUE(qel::WritePage(file, page));
    EXPECT_EQ(file.GetUserVersion(), 160u);
    EXPECT_EQ(file.GetFoundVersion(), 160u);
    file.Close();
  }
  CUserFile file;
  ASSERT_TRUE(file.Open(UserPath().c_str()));
  EXPECT_EQ(file.GetFoundVersion(), 160u);
  CQZDFStream stream;
  ASSERT_TRUE(file.FindItem(CUserFile::kItemPage, &stream));
  Bytes stored(static_cast<std::size_t>(stream.GetLength()));
  stream.Read(stored.data(), stored.size());
  stream.Close();
  // The password field is at 568 because the page now starts with its class header, which the
  // older body lacked.
  EXPECT_EQ(stored[568], 0x01);  // the clear value is now sealed
  CPageData page;
  ASSERT_TRUE(qel::ReadPage(file, page));
  EXPECT_STREQ(page.GetPassword(), "clearpw");
  EXPECT_EQ(page.GetPaneCount(), 2);
}

TEST_F(PageFile, AFailingSaveLeavesTheOlderVersion) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // Written before the faulty file system is put in place, so that the injected failure cannot
    // hit this preparation.
    WriteOldUserFile("");
    {
      platform::FaultyFileSystem faulty;
      // Locals are destroyed in reverse order: the file goes first, then the file system override,
      // and last the faulty file system that both depend on.
      platform::ScopedFileSystem scoped(faulty);
      CUserFile file;
      ASSERT_TRUE(file.Open(UserPath().c_str()));
      CPageData page;
      ASSERT_TRUE(qel::ReadPage(file, page));
      // Armed after the open and the read, so that n picks a write made by WritePage, from the
      // first to the sixth.
      faulty.FailWrite(n, true);
      EXPECT_FALSE(qel::WritePage(file, page));
      EXPECT_EQ(file.GetFoundVersion(), 150u);
      file.Close();
    }
    CUserFile file;
    ASSERT_TRUE(file.Open(UserPath().c_str()));
    EXPECT_EQ(file.GetFoundVersion(), 150u);
    file.Close();
    // The next round writes an older file under the same name, so the files of this round have to
    // go.
    std::filesystem::remove(UserPath() + ".idx");
    std::filesystem::remove(UserPath() + ".bdf");
    std::filesystem::remove(UserPath() + ".mir");
  }
}

TEST_F(PageFile, AFileWithoutAPageGivesTheDefaultPageForTheScreenWidth) {
  std::ofstream(folder.Path() + "/Qel.ini")
      << "[HostName]\nHostName=h1.example\nHostName2=h2.example\nUserID=DEMO\nPassword=inifile\nStockType=2\n";
  CUserFile file;
  ASSERT_TRUE(file.Open(UserPath().c_str()));
  struct Case {
    int screen;
    int width;
    int height;
  };
  for (const Case& c : {Case{640, 400, 300}, Case{800, 500, 400}, Case{1024, 600, 500}}) {
    SCOPED_TRACE(c.screen);
    CPageData page;
    // This pane shows that a failed read leaves the page as it was. InitDefaultPage must then
    // still end with one pane, not two.
    page.InsertPane(-1, std::make_unique<qel::CPaneData>());
    EXPECT_FALSE(qel::ReadPage(file, page));
    EXPECT_EQ(page.GetPaneCount(), 1);  // as it was
    qel::InitDefaultPage(page, c.screen);
    EXPECT_EQ(page.m_width, c.width);
    EXPECT_EQ(page.m_height, c.height);
    ASSERT_EQ(page.GetPaneCount(), 1);
    // The single pane keeps a margin of two on each side: a page of 400 by 300 gives the rectangle
    // 2, 2, 398, 298.
    EXPECT_EQ(page.GetPane(0)->m_rect, (platform::Rect{2, 2, c.width - 2, c.height - 2}));
    EXPECT_EQ(page.m_activePane, 0);
    EXPECT_STREQ(page.m_hostName, "h1.example");
    EXPECT_STREQ(page.m_hostName2, "h2.example");
    EXPECT_STREQ(page.m_userId, "DEMO");
    EXPECT_STREQ(page.GetPassword(), "inifile");
    EXPECT_EQ(page.m_stockType, 2);
    EXPECT_EQ(page.m_taParam, qel::DefaultTAParam());
  }
  // The clear password of the settings file is written sealed only.
  CPageData page;
  qel::InitDefaultPage(page, 1024);
  // Stored writes the page directly while its password is still unsealed, and so throws. WritePage
  // seals first and succeeds.
  EXPECT_THROW(Stored(page), platform::ArchiveException);
  ASSERT_TRUE(qel::WritePage(file, page));
  CQZDFStream stream;
  ASSERT_TRUE(file.FindItem(CUserFile::kItemPage, &stream));
  Bytes stored(static_cast<std::size_t>(stream.GetLength()));
  stream.Read(stored.data(), stored.size());
  stream.Close();
  EXPECT_EQ(stored[568], 0x01);
  const std::string clear = "inifile";
  // std::search returns the end when nothing matches, so equality means that the clear text does
  // not occur.
  EXPECT_EQ(std::search(stored.begin(), stored.end(), clear.begin(), clear.end()), stored.end());
}

TEST_F(PageFile, AnIdOrPasswordTooLongForThePageIsNotTakenCut) {
  // The long texts have 17 characters, one more than the field holds beside its NUL. One of them
  // being too long drops both: DEMO is not kept when its password is refused. The host is still
  // taken.
  for (const char* account : {"UserID=SEVENTEEN_LETTERS\nPassword=demo", "UserID=DEMO\nPassword=seventeen_letters"}) {
    std::ofstream(folder.Path() + "/Qel.ini") << "[HostName]\nHostName=h1.example\n" << account << "\n";
    CPageData page;
    qel::InitDefaultPage(page, 1024);
    EXPECT_STREQ(page.m_hostName, "h1.example");
    EXPECT_STREQ(page.m_userId, "") << account;
    EXPECT_STREQ(page.GetPassword(), "") << account;
    EXPECT_TRUE(page.IsConnectInfoIncomplete());
  }
}

TEST_F(PageFile, ADamagedPageLeavesTheCallersPage) {
  CUserFile file;
  ASSERT_TRUE(file.Open(UserPath().c_str()));
  {
    CQZDFStream stream;
    ASSERT_TRUE(file.AddItem(CUserFile::kItemPage, &stream, CUserFile::kPageItemSize));
    Bytes golden = Fixture("page_two_panes.bin");
    // The pane count comes after the width in the archive, so a page filled in place would have
    // lost its 123 by the time the count is refused.
    PutI32(golden, 27, 9);  // nine panes
    stream.Write(golden.data(), golden.size());
    stream.Close();
  }
  CPageData page;
  page.m_width = 123;
  EXPECT_FALSE(qel::ReadPage(file, page));
  EXPECT_EQ(page.m_width, 123);
}

}  // namespace
