// The simulator's FTP files, served by the fixture, fetched into the history
// cache and read back as bars: the whole road a chart's data takes.
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "feedsim/ftp_folder.h"
#include "feedsim/scenario.h"
#include "platform/file.h"
#include "platform/window_messages.h"
#include "qelboardcore/bar_set.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelshellcore/crypto_file.h"
#include "qztest/ftp_fixture.h"
#include "qztest/loopback_peer.h"

namespace {
namespace fs = std::filesystem;

// Keeps the result of every history notice in the order of arrival, which the test compares as a
// sequence.
class Recorder final : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM, platform::LPARAM lParam) override {
    if (message == qel::WM_HISTDATAREADY) results.push_back(static_cast<int>(lParam));
    return 0;
  }
  std::vector<int> results;
};

// Writes the files, serves them from a loopback address, lets the history manager fetch one file
// for each of the three kinds and reads the cached copies back.
TEST(FtpHistory, SimulatorFilesReachTheCacheAndReadAsBars) {
  fs::path folder = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "feedsim-ftp-history";
  fs::remove_all(folder);
  feedsim::Scenario scenario = feedsim::DemoScenario(1);
  std::string error;
  ASSERT_TRUE(feedsim::WriteFtpFolder(scenario, 1, (folder / "ftp").string(), &error)) << error;
  qztest::FtpFixture ftp(folder / "ftp", "127.0.21.20");

  const feedsim::QuoteDef& quote = scenario.quotes.front();
  Recorder window;
  qel::CHistDataManager manager;
  // The manager posts its notices to the recorder's window, so they arrive only while the test
  // pumps messages.
  ASSERT_TRUE(manager.Start(window.GetSafeHwnd(), (folder / "HistData").string(), qel::WM_HISTDATAREADY));
  manager.SetServer(ftp.HostPort(), "hist");
  manager.Enable(true);
  for (int kind = 0; kind < 3; ++kind) manager.AddRequest(quote.code, kind);
  // Each of the three requests reports twice, so six results mean that all are finished.
  ASSERT_TRUE(loopback::PumpUntil([&] { return window.results.size() >= 6; }, 30000));
  // The -1 and 1 of one request come together, so the requests are worked off one after another.
  EXPECT_EQ(window.results, (std::vector<int>{-1, 1, -1, 1, -1, 1}));
  // One retrieval for each kind: no file was fetched twice.
  EXPECT_EQ(ftp.Retrievals().size(), 3u);

  for (int kind = 0; kind < 3; ++kind) {
    // An empty path means that there is no data file to lock. A lock that was granted is given
    // back at the end of each round.
    std::string path = manager.LockDataFile(quote.code, kind, false);
    ASSERT_FALSE(path.empty()) << kind;
    // The cached copy is read through the crypto file with the manager's own pass phrase, not as a
    // plain file.
    qel::SECCryptoFile file(path, manager.GetPassPhrase(), platform::File::modeRead);
    qel::CBarSet bars;
    EXPECT_EQ(bars.Read(file, quote.decimals, 10), 1) << kind;
    manager.UnlockDataFile(quote.code, kind);
  }
  manager.Stop();
}

}  // namespace
