/*
 * Runs the history manager against a real FTP fixture and checks what it reports, what it asks the
 * server for and what it leaves in the cache folder. The fixture serves gzip files from a scratch
 * folder, the manager fetches and stores them enciphered, and a message window records each ready
 * message. The tests wait by pumping messages, because results arrive as window messages. Serve
 * has to come before StartManager, which reads the server's port from the fixture.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "hist_test_support.h"
#include "platform/faulty_file_system.h"
#include "platform/file.h"
#include "qelhistdata/comp.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelshellcore/crypto_file.h"

namespace {
using namespace histtest;
using qel::CHistDataManager;

const std::string kBars = "20240102,100,120,90,110,5000\n20240103,110,130,100,125,7000\n";

// Turns each ready message into text of the form code:kind=result. "0005:0=-1" comes first for a
// request, then "0005:0=1" on success or "0005:0=0" on failure, so one finished download makes two
// entries.
class Recorder final : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == qel::WM_HISTDATAREADY) {
      qel::HistDataParam param = qel::UnpackHistDataParam(wParam);
      results.push_back(param.code + ":" + std::to_string(param.kind) + "=" + std::to_string(lParam));
    }
    return 0;
  }
  std::vector<std::string> results;
};

// The buffer is sized by GetLength and then cut to the number of bytes Read returned, so the text
// holds no padding.
std::string Decrypt(const fs::path& path, const std::string& passPhrase) {
  qel::SECCryptoFile file(path.string(), passPhrase, platform::File::modeRead);
  std::string text(static_cast<std::size_t>(file.GetLength()), '\0');
  text.resize(file.Read(text.data(), text.size()));
  return text;
}

std::string Sha256(const fs::path& path) {
  std::string bytes = ReadAll(path);
  return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256).toHex().toStdString();
}

// Looks for .tmp names in the folder itself, not in subfolders. The tests use it to show that a
// download, good or bad, cleans up after itself.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  return names;
}

class FtpDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // For a parameterized test the name contains a slash, as in KeepsTheOldFile/bomb, so the
    // scratch folder becomes a nested one.
    m_folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_root = m_folder / "ftp";
    m_cache = m_folder / "HistData";
    fs::create_directories(m_root / "hist");
  }
  void Serve(const std::string& address, std::vector<std::string> options = {}) {
    m_ftp = std::make_unique<FtpFixture>(m_root, address, std::move(options));
  }
  void StartManager() {
    ASSERT_TRUE(m_manager.Start(m_window.GetSafeHwnd(), m_cache.string(), qel::WM_HISTDATAREADY));
    m_manager.SetServer(m_ftp->HostPort(), "hist");
    m_manager.Enable(true);
  }
  bool WaitResults(std::size_t count) {
    return PumpUntil([&] { return m_window.results.size() >= count; });
  }
  // Enough time for the worker to pick the request up again, were it wanted.
  void Idle(int ms = 1300) {
    PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
  }

  fs::path m_folder, m_root, m_cache;
  Recorder m_window;
  // Members are destroyed in reverse order, so the manager goes first, while the server and the
  // window it posts to still exist.
  std::unique_ptr<FtpFixture> m_ftp;
  CHistDataManager m_manager;
};

// Two kinds of one code are fetched, each exactly once. Idle gives the worker time to ask again,
// and the exact lists after it prove that it did not.
TEST_F(FtpDownloadTest, FetchesOnceAndTheCacheDecryptsToTheServedText) {
  WriteAll(m_root / "hist" / "D0005.DAT", Gzip(kBars));
  WriteAll(m_root / "hist" / "W0005.DAT", Gzip(kBars + kBars));
  Serve("127.0.21.1");
  StartManager();
  m_manager.AddRequest("0005", 0);
  m_manager.AddRequest("0005", 1);
  ASSERT_TRUE(WaitResults(4));
  Idle();
  EXPECT_EQ(m_window.results, (std::vector<std::string>{"0005:0=-1", "0005:0=1", "0005:1=-1", "0005:1=1"}));
  EXPECT_EQ(m_ftp->Retrievals(), (std::vector<std::string>{"/hist/D0005.DAT", "/hist/W0005.DAT"}));
  // The last argument is false, so a path comes back only for a file that is there. The lock is
  // held while the file is read and released afterwards.
  std::string path = m_manager.LockDataFile("0005", 0, false);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(Decrypt(path, m_manager.GetPassPhrase()), kBars);
  m_manager.UnlockDataFile("0005", 0);
  EXPECT_EQ(Decrypt(m_cache / "W0005.DAT", qel::kDefaultHistoryPassPhrase), kBars + kBars);
  EXPECT_NE(ReadAll(m_cache / "D0005.DAT"), kBars);  // stored enciphered
  EXPECT_TRUE(Temporaries(m_cache).empty());
  EXPECT_FALSE(m_manager.IsDownloadPending());
}

// A request added while disabled is kept, not dropped: enabling again is enough to have it
// fetched, without a second AddRequest.
TEST_F(FtpDownloadTest, NothingWhileDisabled) {
  WriteAll(m_root / "hist" / "D0005.DAT", Gzip(kBars));
  Serve("127.0.21.2");
  StartManager();
  m_manager.Enable(false);
  m_manager.AddRequest("0005", 0);
  Idle();
  EXPECT_TRUE(m_window.results.empty());
  EXPECT_TRUE(m_ftp->Retrievals().empty());
  m_manager.Enable(true);
  ASSERT_TRUE(WaitResults(2));
  EXPECT_EQ(m_window.results.back(), "0005:0=1");
}

// The first request ends with 0 after a single question to the server, and idling adds none. A new
// AddRequest for the same code brings the second question and two more results.
TEST_F(FtpDownloadTest, MissingFileIsNotAskedAgainUntilAPaneAsks) {
  Serve("127.0.21.3");
  StartManager();
  m_manager.AddRequest("0009", 0);
  ASSERT_TRUE(WaitResults(2));
  Idle();
  EXPECT_EQ(m_window.results, (std::vector<std::string>{"0009:0=-1", "0009:0=0"}));
  EXPECT_EQ(m_ftp->Asked().size(), 1u);
  m_manager.AddRequest("0009", 0);
  ASSERT_TRUE(WaitResults(4));
  EXPECT_EQ(m_ftp->Asked().size(), 2u);
  EXPECT_FALSE(fs::exists(m_cache / "D0009.DAT"));
  EXPECT_TRUE(Temporaries(m_cache).empty());
}

struct BadFile {
  const char* name;
  std::function<std::string()> served;
  std::vector<std::string> options;
};

class BadFileTest : public FtpDownloadTest, public ::testing::WithParamInterface<BadFile> {};

// A bad download keeps the old cache file whole and is not fetched again.
TEST_P(BadFileTest, KeepsTheOldFile) {
  const BadFile& c = GetParam();
  WriteAll(m_root / "hist" / "D0005.DAT", c.served());
  // The cache folder is made here because the old file has to be in place before the manager
  // starts.
  fs::create_directories(m_cache);
  WriteAll(m_cache / "D0005.DAT", "old enciphered bars");
  // Yesterday's file: stale, so fetched.
  auto yesterday = fs::last_write_time(m_cache / "D0005.DAT") - std::chrono::hours(48);
  // Going back 48 hours puts the file on an earlier local day whatever the time of the run, so a
  // daily file counts as stale.
  fs::last_write_time(m_cache / "D0005.DAT", yesterday);
  // The hash is taken before the download and compared after it, so a partly written file would
  // show as well as a replaced one.
  std::string before = Sha256(m_cache / "D0005.DAT");
  Serve("127.0.21.4", c.options);
  StartManager();
  m_manager.AddRequest("0005", 0);
  ASSERT_TRUE(WaitResults(2));
  Idle();
  EXPECT_EQ(m_window.results, (std::vector<std::string>{"0005:0=-1", "0005:0=0"}));
  EXPECT_EQ(m_ftp->Asked().size(), 1u);
  EXPECT_EQ(Sha256(m_cache / "D0005.DAT"), before);
  EXPECT_TRUE(Temporaries(m_cache).empty());
}

// 20000 differing lines keep the packed file large enough for damage in its middle, or a transfer
// dropped early, to hit the data. The first field merely counts up and need not be a real date.
std::string BigBars() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::to_string(19900101 + i) + ",100,120,90,110," + std::to_string(i) + "\n";
  return text;
}

// The faults sit at different stages. The dropped transfer fails on the wire, the corrupt and
// truncated files fail while unpacking, and "bomb" is small to download but unpacks to one byte
// over the bound. "oversizedDownload" is already 10 bytes over the bound as served.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFileTest,
    ::testing::Values(
        BadFile{"corruptGzip", [] { std::string z = Gzip(BigBars()); z[z.size() / 2] ^= 0x5A; z[z.size() / 2 + 7] ^= 0x21; return z; }, {}},
        BadFile{"truncatedGzip", [] { std::string z = Gzip(BigBars()); return z.substr(0, z.size() / 2); }, {}},
        BadFile{"droppedTransfer", [] { return Gzip(BigBars()); }, {"--drop-after", "3000"}},
        BadFile{"bomb", [] { return Gzip(std::string(qel::kHistoryFileBound + 1, '1')); }, {}},
        BadFile{"oversizedDownload", [] { return std::string(qel::kHistoryFileBound + 10, 'x'); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The padding and the throttle keep the transfer running long enough to be interrupted.
TEST_F(FtpDownloadTest, StopEndsASlowTransferAtOnce) {
  WriteAll(m_root / "hist" / "D0005.DAT", Gzip(BigBars()) + std::string(400000, 'x'));
  Serve("127.0.21.5", {"--throttle", "2048"});
  StartManager();
  m_manager.AddRequest("0005", 0);
  // One result means the start message has arrived; the outcome would be the second.
  ASSERT_TRUE(WaitResults(1));
  ASSERT_TRUE(PumpUntil([&] { return m_manager.IsDownloadPending(); }));
  auto before = std::chrono::steady_clock::now();
  m_manager.Stop();
  // A Stop that waited for the throttled transfer to finish would miss this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_FALSE(m_manager.IsDownloadPending());
  EXPECT_FALSE(fs::exists(m_cache / "D0005.DAT"));
  EXPECT_TRUE(Temporaries(m_cache).empty());
  EXPECT_EQ(m_manager.GetServerUrl(), "");
}

// Outer blanks are trimmed and inner ones kept: "A?B " of kind 0 becomes DA?B.DAT, and " A B" of
// kind 2 becomes MA B.DAT. An unescaped question mark would begin a query in a URL, so the name
// must be encoded for the server to find the file.
TEST_F(FtpDownloadTest, CodesWithQuestionMarksAndBlanksAreEncoded) {
  WriteAll(m_root / "hist" / "DA?B.DAT", Gzip("question\n"));
  WriteAll(m_root / "hist" / "MA B.DAT", Gzip("blank\n"));
  Serve("127.0.21.6");
  StartManager();
  m_manager.AddRequest("A?B ", 0);
  m_manager.AddRequest(" A B", 2);
  ASSERT_TRUE(WaitResults(4));
  EXPECT_EQ(m_window.results.back(), "A B:2=1");
  EXPECT_EQ(m_window.results[1], "A?B:0=1");
  EXPECT_EQ(Decrypt(m_cache / "DA?B.DAT", qel::kDefaultHistoryPassPhrase), "question\n");
  EXPECT_EQ(Decrypt(m_cache / "MA B.DAT", qel::kDefaultHistoryPassPhrase), "blank\n");
}

// A failing write at each step of a download: result 0, the old file whole,
// no temporaries left.
TEST_F(FtpDownloadTest, FailingWriteAtEachStep) {
  WriteAll(m_root / "hist" / "D0005.DAT", Gzip(kBars));
  Serve("127.0.21.7");
  fs::create_directories(m_cache);
  const std::string old = "old enciphered bars";
  bool sawSuccess = false;
  // Each round makes a later write fail. Once n is larger than the number of writes a download
  // needs, nothing fails and the round succeeds, which ends the loop; 40 is only a ceiling.
  for (int n = 1; n <= 40 && !sawSuccess; ++n) {
    // The old file is written through the standard library before the faulty file system is put in
    // place, so this write cannot be the one that fails.
    WriteAll(m_cache / "D0005.DAT", old);
    fs::last_write_time(m_cache / "D0005.DAT", fs::last_write_time(m_cache / "D0005.DAT") - std::chrono::hours(48));
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scoped(faulty);
    // Declared after the scoped file system, so the manager is destroyed before the normal file
    // system comes back.
    CHistDataManager manager;
    Recorder window;
    ASSERT_TRUE(manager.Start(window.GetSafeHwnd(), m_cache.string(), qel::WM_HISTDATAREADY));
    manager.SetServer(m_ftp->HostPort(), "hist");
    manager.Enable(true);
    // Armed after Start has returned, so the fault is aimed at the download and not at the setup.
    faulty.FailWrite(n);
    manager.AddRequest("0005", 0);
    ASSERT_TRUE(PumpUntil([&] { return window.results.size() >= 2; })) << n;
    // Stopped before the folder is inspected, so the checks do not race with further work.
    manager.Stop();
    if (window.results[1] == "0005:0=1") {
      sawSuccess = true;
      EXPECT_EQ(Decrypt(m_cache / "D0005.DAT", qel::kDefaultHistoryPassPhrase), kBars);
    } else {
      EXPECT_EQ(window.results[1], "0005:0=0") << n;
      EXPECT_EQ(ReadAll(m_cache / "D0005.DAT"), old) << n;
    }
    EXPECT_TRUE(Temporaries(m_cache).empty()) << n;
  }
  // Without this, a download that failed in all 40 rounds would pass the test.
  EXPECT_TRUE(sawSuccess);
}

}  // namespace
