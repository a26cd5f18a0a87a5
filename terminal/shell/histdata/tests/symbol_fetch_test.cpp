/*
 * Runs the symbol file fetcher against FTP fixtures and checks the posted result, the requests the
 * servers saw and the state of the backup folder. PublishDatabase creates a real container and
 * packs it into the folder a fixture serves; Fetch then starts the fetcher and pumps messages
 * until a result arrives. Success must leave a pair that opens, while failure or a stop must leave
 * no backup folder at all.
 */
#include "qelhistdata/symbol_file_fetcher.h"

#include <gtest/gtest.h>

#include "folvane/qzdffile.h"
#include "hist_test_support.h"

namespace {
using namespace histtest;

// Only the ready message is recorded: 1 for a usable pair, 0 when no host gave one.
class Recorder final : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
    if (message == qel::WM_SYMFILESREADY) results.push_back(static_cast<int>(wParam));
    return 0;
  }
  std::vector<int> results;
};

// A real, empty container packed as the service publishes it.
void PublishDatabase(const fs::path& root, bool corruptIndex = false) {
  // The container is made beside the served folder, so the server offers only the packed pair.
  fs::path made = root.parent_path() / (root.filename().string() + "-made");
  fs::create_directories(made);
  std::string base = (made / "WqSymbol").string();
  {
    CQZDFFile container;
    ASSERT_TRUE(container.Create(base.c_str(), FALSE));
    // Closed before its files are read back below, so that they are complete on disk.
    container.Close();
  }
  std::string index = ReadAll(base + ".idx");
  // The size is kept and the bytes are still packed as valid gzip, so download and unpacking
  // succeed and only opening the container can fail.
  if (corruptIndex) index = std::string(index.size(), '\x5A');
  WriteAll(root / "qelsymfile" / "WqSymbol.bd_", Gzip(ReadAll(base + ".bdf")));
  WriteAll(root / "qelsymfile" / "WqSymbol.id_", Gzip(index));
}

class SymbolFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_backup = m_folder / "SymData" / "Bak";
    fs::create_directories(m_folder / "a");
    fs::create_directories(m_folder / "b");
  }
  // False means either that a fetch was already running or that no result came within 30 seconds.
  bool Fetch(const std::string& hostA, const std::string& hostB) {
    if (!m_fetcher.Start(m_window.GetSafeHwnd(), hostA, hostB, m_backup.string())) return false;
    return PumpUntil([&] { return !m_window.results.empty(); }, std::chrono::seconds(30));
  }
  fs::path m_folder, m_backup;
  Recorder m_window;
  // Declared last and so destroyed first: its destructor joins the worker while the window still
  // exists.
  qel::CSymbolFileFetcher m_fetcher;
};

TEST_F(SymbolFetchTest, TheAnnouncedHostServesASoundPair) {
  PublishDatabase(m_folder / "a");
  FtpFixture a(m_folder / "a", "127.0.21.30");
  // Planted leftovers prove that a fetch clears the whole backup folder before it begins.
  fs::create_directories(m_backup / "old" / "deep");
  WriteAll(m_backup / "old" / "deep" / "x", "left from before");
  ASSERT_TRUE(Fetch(a.HostPort(), ""));
  EXPECT_EQ(m_window.results, std::vector<int>{1});
  EXPECT_EQ(a.Retrievals(), (std::vector<std::string>{"/qelsymfile/WqSymbol.bd_", "/qelsymfile/WqSymbol.id_"}));
  EXPECT_FALSE(fs::exists(m_backup / "old"));
  CQZDFFile container;
  EXPECT_TRUE(container.Open((m_backup / "WqSymbol").string().c_str(), 0, TRUE, FALSE));
}

TEST_F(SymbolFetchTest, NoHostServesAndNothingIsLeft) {
  FtpFixture a(m_folder / "a", "127.0.21.31");
  ASSERT_TRUE(Fetch(a.HostPort(), ""));
  EXPECT_EQ(m_window.results, std::vector<int>{0});
  // Only the backup folder itself goes; its parent stays.
  EXPECT_FALSE(fs::exists(m_backup));
  EXPECT_TRUE(fs::exists(m_folder / "SymData"));
}

TEST_F(SymbolFetchTest, TheSecondHostServesWhenTheFirstFails) {
  PublishDatabase(m_folder / "b");
  fs::create_directories(m_folder / "a" / "qelsymfile");  // the folder, not the files
  FtpFixture a(m_folder / "a", "127.0.21.32");
  FtpFixture b(m_folder / "b", "127.0.21.33");
  ASSERT_TRUE(Fetch(a.HostPort(), b.HostPort()));
  EXPECT_EQ(m_window.results, std::vector<int>{1});
  // The failed request for the .bd_ file ends the attempt on this host, so its .id_ file is not
  // asked for.
  EXPECT_EQ(a.Asked().size(), 1u);
  EXPECT_EQ(b.Retrievals().size(), 2u);
  EXPECT_TRUE(fs::exists(m_backup / "WqSymbol.idx"));
}

// Both files arrive and unpack, yet the result is 0 because the pair must also open as a
// container.
TEST_F(SymbolFetchTest, AnIndexThatDoesNotOpenIsRefused) {
  PublishDatabase(m_folder / "a", /*corruptIndex=*/true);
  FtpFixture a(m_folder / "a", "127.0.21.34");
  ASSERT_TRUE(Fetch(a.HostPort(), ""));
  EXPECT_EQ(m_window.results, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(m_backup));
}

TEST_F(SymbolFetchTest, OneFetchAtATimeAndStopEndsItQuietly) {
  PublishDatabase(m_folder / "a");
  // The data file is replaced by 2 MiB of filler, which with the throttle keeps the first download
  // busy. It need not be valid, since the fetch is stopped before unpacking.
  WriteAll(m_folder / "a" / "qelsymfile" / "WqSymbol.bd_", std::string(2 << 20, 'x'));
  FtpFixture a(m_folder / "a", "127.0.21.35", {"--throttle", "4096"});
  ASSERT_TRUE(m_fetcher.Start(m_window.GetSafeHwnd(), a.HostPort(), "", m_backup.string()));
  // Refused while the first worker still runs.
  EXPECT_FALSE(m_fetcher.Start(m_window.GetSafeHwnd(), a.HostPort(), "", m_backup.string()));
  // Waits until the server has seen the retrieval, so that Stop interrupts a transfer and not just
  // the start of the thread.
  ASSERT_TRUE(PumpUntil([&] { return !a.Retrievals().empty(); }));
  auto before = std::chrono::steady_clock::now();
  m_fetcher.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_FALSE(m_fetcher.IsRunning());
  // A message posted by mistake would need the loop to run before it showed up in the results.
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(m_window.results.empty());
  // Checked without waiting, because Stop joins the worker and the worker removes the folder
  // before it ends.
  EXPECT_FALSE(fs::exists(m_backup));
}

TEST(SymbolFolderUrl, KeepsThePort) {
  EXPECT_EQ(qel::SymbolFolderUrl("127.0.21.1:2121"), "ftp://127.0.21.1:2121/qelsymfile/");
}

}  // namespace
