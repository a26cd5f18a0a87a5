/*
 * Tests which history request the manager hands out next, and when, by calling TakeRequest
 * directly. No download takes place: the window handle is 0, and a test clock is advanced by hand
 * to pass the delay after a request. Files written into the cache folder stand for finished
 * downloads. Further tests cover locking, the server URL and the pass phrase setting.
 */
#include <gtest/gtest.h>

#include "hist_test_support.h"
#include "platform/clock.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelshellcore/settings.h"

namespace {
using namespace histtest;
using qel::CHistDataManager;

class RequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(m_manager.Start(0, (m_folder / "HistData").string(), qel::WM_HISTDATAREADY));
  }
  // Stops at 10 because a request whose file is missing is handed out again and again. A full list
  // of 10 therefore means "still wanted", and an empty one means that nothing is due.
  std::vector<std::string> TakeAll() {
    std::vector<std::string> taken;
    std::string code;
    int kind = 0;
    while (taken.size() < 10 && m_manager.TakeRequest(code, kind)) taken.push_back(code + ":" + std::to_string(kind));
    return taken;
  }
  // Declared before the manager, so the test clock is in place when the manager is built and
  // outlives it.
  platform::TestClock m_clock;
  fs::path m_folder;
  CHistDataManager m_manager;
};

TEST_F(RequestsTest, StartMakesTheCacheFolder) {
  EXPECT_TRUE(fs::is_directory(m_folder / "HistData"));
  EXPECT_EQ(m_manager.GetCacheFolder(), (m_folder / "HistData").string() + "/");
  EXPECT_EQ(m_manager.GetPassPhrase(), qel::kDefaultHistoryPassPhrase);
}

// Two adds need two removes: the count goes 2, 1, 0, and only at 0 is nothing left to take.
TEST_F(RequestsTest, CountedByPanes) {
  m_manager.AddRequest("0005", 0);
  m_manager.AddRequest("0005", 0);
  m_manager.RemoveRequest("0005", 0);
  EXPECT_EQ(m_manager.RequestCount("0005", 0), 1);
  m_manager.RemoveRequest("0005", 0);
  EXPECT_EQ(m_manager.RequestCount("0005", 0), 0);
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_TRUE(TakeAll().empty());
}

// Empty and blank codes, codes with a slash and one of 9 characters are refused. Even a forced
// lock gives no path for such a code, so it cannot reach outside the cache folder.
TEST_F(RequestsTest, BadCodesGetNoRequest) {
  for (const char* bad : {"", "   ", "../a", "a/b", "LONGCODE9"}) m_manager.AddRequest(bad, 0);
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_TRUE(TakeAll().empty());
  EXPECT_EQ(m_manager.LockDataFile("../a", 0, true), "");
}

// At 499 ms the request is still held back; one more millisecond makes it due.
TEST_F(RequestsTest, WaitsHalfASecondAfterAdding) {
  m_manager.AddRequest("0005", 0);
  m_clock.Advance(std::chrono::milliseconds(499));
  EXPECT_TRUE(TakeAll().empty());
  m_clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(TakeAll().size(), 10u);  // a missing file is wanted until fetched
}

// The second ask for 0003 moves it to the head, giving 0003, 0001, 0002. Each request taken goes
// behind the others, so the same three follow again in that order.
TEST_F(RequestsTest, RoundRobinAndNewestAskFirst) {
  m_manager.AddRequest("0001", 0);
  m_manager.AddRequest("0002", 1);
  m_manager.AddRequest("0003", 2);
  m_manager.AddRequest("0003", 2);  // asked again: to the head
  m_clock.Advance(std::chrono::seconds(1));
  std::vector<std::string> taken = TakeAll();
  ASSERT_GE(taken.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.begin() + 6),
            (std::vector<std::string>{"0003:2", "0001:0", "0002:1", "0003:2", "0001:0", "0002:1"}));
}

// Neither request is due at first: 0001 has a file from today, and 0002 has been marked unwanted.
// Enable(true) brings 0002 back while 0001 stays out because its file is fresh. The second half
// shows that AddRequest alone also revives an unwanted request.
TEST_F(RequestsTest, FreshFilesAndUnwantedRequestsWait) {
  m_manager.AddRequest("0001", 0);
  m_manager.AddRequest("0002", 0);
  WriteAll(m_folder / "HistData" / "D0001.DAT", "x");  // written now: fresh today
  m_manager.Unwant("0002", 0);
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_TRUE(TakeAll().empty());
  m_manager.Enable(true);  // a login wants every request again
  // The clock moves on again so that any delay begun by Enable has passed.
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(TakeAll().front(), "0002:0");
  m_manager.Unwant("0002", 0);
  m_manager.AddRequest("0002", 0);
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(TakeAll().front(), "0002:0");
}

// An unforced lock fails while the file is missing and a forced one gives the path it would have.
// Only the locks that succeeded are paired with an unlock.
TEST_F(RequestsTest, LockAndDiscard) {
  m_manager.AddRequest("0001", 0);
  EXPECT_EQ(m_manager.LockDataFile("0001", 0, false), "");
  std::string forced = m_manager.LockDataFile("0001", 0, true);
  EXPECT_EQ(forced, (m_folder / "HistData" / "D0001.DAT").string());
  m_manager.UnlockDataFile("0001", 0);
  WriteAll(forced, "x");
  std::string path = m_manager.LockDataFile("0001", 0, false);
  EXPECT_EQ(path, forced);
  m_manager.UnlockDataFile("0001", 0);
  m_manager.Unwant("0001", 0);
  // Discarding deletes the file and also cancels the Unwant above, so the request is due again.
  m_manager.DiscardDataFile("0001", 0);
  EXPECT_FALSE(fs::exists(forced));
  m_clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(TakeAll().front(), "0001:0");
}

// Backslashes become slashes, outer slashes are trimmed and exactly one ends the URL: "\data\hist"
// gives /data/hist/. A port stays with the host, and an empty path leaves the root.
TEST_F(RequestsTest, ServerUrlRules) {
  struct Case {
    const char* server;
    const char* path;
    const char* url;
  } cases[] = {
      {"127.0.0.1", "hist", "ftp://127.0.0.1/hist/"},
      {"127.0.0.1:2121", "/hist/", "ftp://127.0.0.1:2121/hist/"},
      {"host", "\\data\\hist", "ftp://host/data/hist/"},
      {"host", "", "ftp://host/"},
  };
  for (const Case& c : cases) {
    m_manager.SetServer(c.server, c.path);
    EXPECT_EQ(m_manager.GetServerUrl(), c.url) << c.server << " " << c.path;
  }
}

}  // namespace

namespace {

TEST(HistPassPhrase, ComesFromTheSettingsFile) {
  fs::path folder = ScratchFolder("passphrase");
  // The profile path is shared by the whole process, so it is remembered here and put back at the
  // end.
  std::string before = qel::GetProfileFile();
  WriteAll(folder / "Qel.ini", "[Setting]\nHistoryPassPhrase=Quorda\n");
  WriteAll(folder / "Blank.ini", "[Setting]\nHistoryPassPhrase=\n");
  qel::SetProfileFile((folder / "Qel.ini").string());
  CHistDataManager manager;
  ASSERT_TRUE(manager.Start(0, (folder / "HistData").string(), qel::WM_HISTDATAREADY));
  EXPECT_EQ(manager.GetPassPhrase(), "Quorda");
  qel::SetProfileFile((folder / "Blank.ini").string());
  // The manager is stopped and started again so that it reads the setting from the new profile.
  manager.Stop();
  ASSERT_TRUE(manager.Start(0, (folder / "HistData").string(), qel::WM_HISTDATAREADY));
  EXPECT_EQ(manager.GetPassPhrase(), qel::kDefaultHistoryPassPhrase);  // never an empty key
  qel::SetProfileFile(before);
}

}  // namespace
