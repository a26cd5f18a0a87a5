// The symbol database's replacement in the running terminal: the simulator
// announces a later database over the feed, the FTP fixture serves it, and
// the frame stops the data service, swaps the files and starts it again.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include "app_fixture.h"
#include "bedrin/flash_manager.h"
#include "feedsim/ftp_folder.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "platform/message_box.h"
#include "platform/print_info.h"
#include "platform/print_job.h"
#include "platform/string_table.h"
#include "qelapp/app_strings.h"
#include "qelapp/main_frame.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelhistdata/server_texts.h"
#include "qelhistdata/symbol_file_fetcher.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellframes/symbol_status_dialog.h"
#include "qztest/event_pump.h"
#include "qztest/ftp_fixture.h"
#include "qztest/pdf_text.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace {

using namespace app_test;
using qztest::PumpFor;
using qztest::PumpUntil;
namespace fs = std::filesystem;

const std::string kUser = "DEMO            ";
constexpr char kNewCode[] = "777A";  // only in the announced database; not a page code, so indexed as a quote
constexpr char kInstalledDate[] = "20200101";
constexpr char kAnnouncedDate[] = "20240301";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The main frame with the session's part played as the session code plays
// it: the server texts reach the history manager and the database question,
// and Disconnect and Connect are the feed connection's own.
class SwapFrame : public TestMainFrame {
 public:
  explicit SwapFrame(std::string address) : m_address(std::move(address)) {
    GetFeedSession().SetServerTextHandler([this](std::string_view text) {
      if (text.substr(0, 3) == "HP5") {
        const qel::SymbolAnnouncement announcement = qel::ParseSymbolAnnouncement(text.substr(3));
        OnSymbolDatabaseAnnounced(announcement.host, announcement.date);
      } else if (text.substr(0, 3) == "HP7") {
        if (auto location = qel::ParseHistoryServerText(text.substr(3))) OnHistoryServer(location->server, location->path);
      }
    });
  }
  ~SwapFrame() override { GetFeedSession().SetServerTextHandler(nullptr); }
  bool LogIn() {
    feedsession::FeedSession& session = GetFeedSession();
    session.SetAccount("DEMO", "demo");
    if (!session.OpenFeedConnection(GetSafeHwnd(), m_address)) return false;
    if (!PumpUntil([&] { return session.LoggedIn(); })) return false;
    m_bLoggedIn = TRUE;
    return true;
  }
  void DisconnectForSymbolSwap() override {
    Log().push_back("disconnect");
    // A cell flashing when the service stops must still end after the restart.
    if (auto* board = static_cast<TestView*>(GetModeView(0))) qelapp::GetFlashManager().FlashRegister(board, 1, 1, 1);
    CMainFrame::DisconnectForSymbolSwap();
  }
  void ReconnectAfterSymbolSwap() override {
    Log().push_back("reconnect");
    m_reconnected = LogIn();
  }
  void NotifyBoardSymbolsChanged() override { Log().push_back("symbols changed"); }
  void NotifyBoardHistoryData(const std::string& code, int kind, int result) override {
    Log().push_back("history " + code + " " + std::to_string(kind) + " " + std::to_string(result) +
                    (IsIndicatorShown() ? " (turning)" : ""));
  }
  bool IsIndicatorShown() const { return m_indicatorSeen; }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    const platform::LRESULT result = TestMainFrame::WindowProc(message, wParam, lParam);
    if (message == qel::WM_HISTDATAREADY && static_cast<int>(lParam) < 0) m_indicatorSeen = true;
    return result;
  }
  bool m_indicatorSeen = false;
  bool m_reconnected = false;

 private:
  std::string m_address;
};

class SwapApp : public TestApp {
 public:
  explicit SwapApp(std::string address) : m_address(std::move(address)) {}
  SwapFrame* Swap() const { return static_cast<SwapFrame*>(Frame()); }

 protected:
  qelapp::CMainFrame* CreateMainFrame() override { return new SwapFrame(m_address); }

 private:
  std::string m_address;
};

struct Hosts {
  std::string ftpA;  // what the FTP server A holds: "new", "none", "corrupt"
  std::string ftpB;  // the same for B, or "" for no second host
};

class SymbolSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetActiveLanguage(platform::Language::English);
    m_previous = platform::SetMessageBoxHandler([this](const std::string& text, const std::string& title, unsigned style) {
      m_boxes.push_back(text);
      m_titles.push_back(title);
      return (style & 0xF) == platform::MB_YESNO ? m_answer : platform::MessageBoxDefaultButton(style);
    });
    Log().clear();
    m_boxes.clear();
    m_titles.clear();
    m_answer = platform::IDYES;
    m_folder = std::make_unique<ProgramFolder>();
    m_ftpRoot = fs::path(m_folder->Path()).parent_path() / (fs::path(m_folder->Path()).filename().string() + "-ftp");
  }
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    if (m_server) m_server->Stop();
    m_ftpA.reset();
    m_ftpB.reset();
    fs::remove_all(m_ftpRoot);
    m_folder.reset();
    platform::SetMessageBoxHandler(m_previous);
    platform::SetActiveLanguage(std::nullopt);
  }
  // What a server holds: the later database with one quote more, nothing,
  // or the later database with a spoilt index.
  fs::path Publish(const std::string& name, const std::string& kind) {
    const fs::path root = m_ftpRoot / name;
    fs::create_directories(root);
    if (kind == "none") return root;
    feedsim::Scenario later = feedsim::DemoScenario(18);
    feedsim::QuoteDef added = later.quotes.front();
    added.code = kNewCode;
    later.quotes.push_back(added);
    std::string error;
    EXPECT_TRUE(feedsim::WriteFtpFolder(later, 18, root.string(), &error)) << error;
    if (kind == "corrupt") std::ofstream(root / "qelsymfile" / "WqSymbol.id_", std::ios::binary) << "not gzip";
    return root;
  }
  // The FTP servers, the feed simulator announcing server A's database, the
  // terminal started with an older database, the second host set.
  void Start(const Hosts& hosts, int lastOctet) {
    const std::string base = "127.0.24." + std::to_string(lastOctet);
    m_ftpA = std::make_unique<qztest::FtpFixture>(Publish("a", hosts.ftpA), base);
    if (!hosts.ftpB.empty())
      m_ftpB = std::make_unique<qztest::FtpFixture>(Publish("b", hosts.ftpB), "127.0.24." + std::to_string(lastOctet + 1));
    feedsim::Scenario scenario = feedsim::DemoScenario(18);
    scenario.symbolHost = m_ftpA->HostPort();
    scenario.symbolDate = kAnnouncedDate;
    feedsim::ServerOptions options;
    options.address = base;
    options.seed = 18;
    options.runSeconds = 120;
    m_server = std::make_unique<feedsim::Server>(scenario, options);
    std::string error;
    ASSERT_TRUE(m_server->Start(&error)) << error;
    m_app = std::make_unique<SwapApp>(base);
    ASSERT_TRUE(m_app->InitInstance());
    char slot[256] = {};  // a slot is read whole
    std::strcpy(slot, kInstalledDate);
    ASSERT_TRUE(TessarySetRegData(0, slot));
    qel::WriteProfileString(qel::settings::kCommodityFtpSection, qel::settings::kHostKey,
                            m_ftpB ? m_ftpB->HostPort() : "");
    ASSERT_EQ(TessaryGetQuoteSymbol(kNewCode), nullptr);
  }
  std::string Box(unsigned id) const { return platform::ProgramModule().LoadString(id); }
  int Count(const std::string& text) const { return static_cast<int>(std::count(m_boxes.begin(), m_boxes.end(), text)); }
  std::string InstalledDate() const {
    char date[256] = {};
    TessaryGetRegData(0, date);
    return date;
  }
  // What the swap may leave in "SymData": staged files, markers, the backup folder.
  std::vector<std::string> SwapLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder->Path("SymData"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ttt", 0) == 0 || name.find(".pak") != std::string::npos || name.find(".old") != std::string::npos ||
          name == "Bak")
        names.push_back(name);
    }
    return names;
  }
  bool Replaced() const {
    return std::find(Log().begin(), Log().end(), "symbols changed") != Log().end();
  }
  bool Idle() const {
    return !m_app->Swap()->GetSymbolFetcher().IsRunning() && !m_app->Swap()->IsReplacingSymbols();
  }

  std::unique_ptr<ProgramFolder> m_folder;
  fs::path m_ftpRoot;
  std::unique_ptr<qztest::FtpFixture> m_ftpA, m_ftpB;
  std::unique_ptr<feedsim::Server> m_server;
  std::unique_ptr<SwapApp> m_app;
  std::vector<std::string> m_boxes, m_titles;
  int m_answer = platform::IDYES;
  platform::MessageBoxHandler m_previous;
};

TEST_F(SymbolSwapTest, YesInstallsTheLaterDatabaseAndReconnectsInEveryMode) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Start({"new", ""}, 10 + 4 * mode);
    SwapFrame* frame = m_app->Swap();
    ASSERT_TRUE(frame->SetMode(mode, FALSE));
    ASSERT_TRUE(frame->LogIn());
    ASSERT_TRUE(PumpUntil([&] { return Replaced() && frame->m_reconnected; }, 60000));
    // One question, in the terminal's own caption, then the news, nothing else.
    EXPECT_EQ(m_boxes, (std::vector<std::string>{Box(16), Box(13)}));
    EXPECT_EQ(m_titles.front(), "Qel");
    EXPECT_EQ(m_ftpA->Retrievals(), (std::vector<std::string>{"/qelsymfile/WqSymbol.bd_", "/qelsymfile/WqSymbol.id_"}));
    // The session went before the service stopped and came back after it ran again.
    std::vector<std::string> order;
    for (const std::string& line : Log())
      if (line == "disconnect" || line == "reconnect" || line.rfind("view service", 0) == 0 || line == "symbols changed")
        order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"disconnect", "view service 0 (running)", "view service 0 (running)",
                                               "view service 1 (running)", "view service 1 (running)",
                                               "symbols changed", "reconnect"}));
    EXPECT_NE(TessaryGetQuoteSymbol(kNewCode), nullptr);
    EXPECT_GE(qel::GetSymbolIndex().FindCode(kNewCode), 0);  // '+' and '-' reach it
    EXPECT_EQ(InstalledDate(), kAnnouncedDate);
    EXPECT_TRUE(SwapLeftovers().empty());
    EXPECT_TRUE(fs::exists(m_folder->Path("SymData/WqSymbol.mir")));
    // The two user files are open again; the running managers were kept.
    EXPECT_TRUE(GetUserFile().IsOpen());
    EXPECT_TRUE(GetSymbolListFile().IsOpen());
    auto* flashed = static_cast<TestView*>(qelapp::CMainFrame::GetModeView(0));
    EXPECT_TRUE(PumpUntil([&] { return flashed->m_flashEnds > 0; }, 5000));
    // The restarted frame manager has its key frames again: live quotes come.
    auto* board = static_cast<TestView*>(qelapp::CMainFrame::GetModeView(0));
    board->m_quoteCodes.clear();
    ASSERT_TRUE(frame->GetFeedSession().SendRequest("HP9" + kUser + "+0001"));
    EXPECT_TRUE(PumpUntil([&] {
      return std::count(board->m_quoteCodes.begin(), board->m_quoteCodes.end(), QIN_QUOTE) > 0;
    }));
    // The login after the swap announces the same date again: nothing is asked.
    PumpFor(300);
    EXPECT_EQ(Count(Box(16)), 1);
    EXPECT_EQ(frame->GetMode(), mode);
    // The status dialog (10050) shows the new date.
    std::string shown;
    bool grabbed = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<CSymbolStatusDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = qobject_cast<QLabel*>(dialog->GetDlgItem(qelframes::IDC_LAST_UPDATE))->text().toStdString();
      const char* dir = std::getenv("QZ_GRAB_DIR");
      const fs::path grab = fs::path(dir && *dir ? dir : m_ftpRoot.string()) / "symbol_status_after_swap.png";
      fs::create_directories(grab.parent_path());
      grabbed = dialog->grab().save(QString::fromStdString(grab.string()));
      qobject_cast<QPushButton*>(dialog->GetDlgItem(platform::IDCANCEL))->click();
    });
    frame->SendMessage(platform::WM_COMMAND, qelapp::ID_SYMBOL_DATABASE, 0);
    EXPECT_EQ(shown, "2024/03/01");
    EXPECT_TRUE(grabbed);
    TearDown();
    SetUp();
  }
}

TEST_F(SymbolSwapTest, AFailedFetchLeavesTheDatabaseInUse) {
  struct Case {
    Hosts hosts;
    bool installed;
  } const cases[] = {
      {{"none", ""}, false},
      {{"corrupt", ""}, false},
      {{"none", "new"}, true},
  };
  int octet = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hosts.ftpA + "/" + c.hosts.ftpB);
    Start(c.hosts, octet);
    octet += 2;
    SwapFrame* frame = m_app->Swap();
    const std::string bdf = ReadAll(m_folder->Path("SymData/WqSymbol.bdf"));
    ASSERT_TRUE(frame->LogIn());
    ASSERT_TRUE(PumpUntil([&] { return Count(Box(c.installed ? 13 : 10)) == 1 && Idle(); }, 60000));
    if (c.installed) {
      ASSERT_TRUE(PumpUntil([&] { return frame->m_reconnected; }));
      EXPECT_NE(TessaryGetQuoteSymbol(kNewCode), nullptr);
      EXPECT_EQ(InstalledDate(), kAnnouncedDate);
      EXPECT_EQ(m_ftpB->Retrievals().size(), 2u);
    } else {
      // The service never stopped and the database is the old one, byte for byte.
      EXPECT_EQ(std::count(Log().begin(), Log().end(), "view service 0 (running)"), 0);
      EXPECT_EQ(TessaryGetQuoteSymbol(kNewCode), nullptr);
      EXPECT_EQ(InstalledDate(), kInstalledDate);
      EXPECT_EQ(ReadAll(m_folder->Path("SymData/WqSymbol.bdf")), bdf);
      EXPECT_TRUE(frame->GetFeedSession().LoggedIn());
    }
    EXPECT_EQ(Count(Box(10)), c.installed ? 0 : 1);
    EXPECT_FALSE(fs::exists(m_folder->Path("SymData/Bak")));
    TearDown();
    SetUp();
  }
}

TEST_F(SymbolSwapTest, NoAnswersNothingAndAQuestionWaitsForTheFetch) {
  Start({"new", ""}, 30);
  SwapFrame* frame = m_app->Swap();
  m_answer = platform::IDNO;
  ASSERT_TRUE(frame->LogIn());
  ASSERT_TRUE(PumpUntil([&] { return Count(Box(16)) == 1; }));
  PumpFor(300);
  EXPECT_TRUE(m_ftpA->Asked().empty());
  EXPECT_EQ(InstalledDate(), kInstalledDate);
  // The menu's reload asks again; while the fetch runs a second one asks nothing.
  m_answer = platform::IDYES;
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_RELOAD_SYMBOLS, 0);
  EXPECT_TRUE(frame->GetSymbolFetcher().IsRunning());
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_RELOAD_SYMBOLS, 0);
  EXPECT_EQ(Count(Box(16)), 2);
  ASSERT_TRUE(PumpUntil([&] { return Replaced() && Idle(); }, 60000));
  EXPECT_EQ(InstalledDate(), kAnnouncedDate);
}

TEST_F(SymbolSwapTest, AFetchedDatabaseWaitsForAnOpenDialogToClose) {
  Start({"new", ""}, 34);
  SwapFrame* frame = m_app->Swap();
  // A dialog that may list the store's symbols is open when the files arrive.
  QDialog open;
  open.setWindowModality(Qt::ApplicationModal);
  open.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &open);
  ASSERT_TRUE(frame->LogIn());
  ASSERT_TRUE(PumpUntil([&] { return m_ftpA->Retrievals().size() == 2 && !frame->GetSymbolFetcher().IsRunning(); },
                        60000));
  PumpFor(600);
  EXPECT_FALSE(Replaced());
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "view service 0 (running)"), 0);
  EXPECT_EQ(m_boxes, std::vector<std::string>{Box(16)});
  // A question from the menu meanwhile starts no second fetch.
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_RELOAD_SYMBOLS, 0);
  EXPECT_EQ(Count(Box(16)), 1);
  open.close();
  ASSERT_TRUE(PumpUntil([&] { return Replaced() && Idle() && frame->m_reconnected; }, 60000));
  EXPECT_EQ(m_boxes, (std::vector<std::string>{Box(16), Box(13)}));
  EXPECT_NE(TessaryGetQuoteSymbol(kNewCode), nullptr);
}

// A print job whose one page waits, pumping events as the print loop does,
// until the fetched files are in.
class WaitingPrint final : public platform::CPrintClient {
 public:
  explicit WaitingPrint(std::function<void()> page) : m_page(std::move(page)) {}
  BOOL OnPreparePrinting(platform::CPrintInfo* info) override {
    info->SetMaxPage(1);
    return platform::DoPreparePrinting(info);
  }
  void OnBeginPrinting(platform::CDC*, platform::CPrintInfo*) override {}
  void OnPrepareDC(platform::CDC*, platform::CPrintInfo*) override {}
  void OnPrint(platform::CDC*, platform::CPrintInfo*) override { m_page(); }
  void OnEndPrinting(platform::CDC*, platform::CPrintInfo*) override {}

 private:
  std::function<void()> m_page;
};

TEST_F(SymbolSwapTest, AFetchedDatabaseWaitsForAPrintJobToEnd) {
  Start({"new", ""}, 36);
  SwapFrame* frame = m_app->Swap();
  const qztest::ScopedEnv unattended(platform::kPrintToPdfVariable, (m_ftpRoot / "job.pdf").string());
  bool replacedDuringJob = true;
  WaitingPrint job([&] {
    EXPECT_TRUE(frame->LogIn());
    EXPECT_TRUE(PumpUntil(
        [&] { return m_ftpA->Retrievals().size() == 2 && !frame->GetSymbolFetcher().IsRunning(); }, 60000));
    PumpFor(600);
    replacedDuringJob = Replaced();
  });
  fs::create_directories(m_ftpRoot);
  EXPECT_EQ(platform::RunPrintJob(nullptr, "board", FALSE, job), platform::PrintResult::kPrinted);
  EXPECT_FALSE(replacedDuringJob);
  ASSERT_TRUE(PumpUntil([&] { return Replaced() && Idle() && frame->m_reconnected; }, 60000));
  EXPECT_NE(TessaryGetQuoteSymbol(kNewCode), nullptr);
}

TEST_F(SymbolSwapTest, AReloadBeforeAnyAnnouncementKeepsTheStoredDate) {
  Start({"new", "new"}, 40);
  SwapFrame* frame = m_app->Swap();
  // Not logged in: no announcement came, only the second host is known.
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_RELOAD_SYMBOLS, 0);
  ASSERT_TRUE(PumpUntil([&] { return Replaced() && Idle(); }, 60000));
  EXPECT_TRUE(m_ftpA->Asked().empty());
  EXPECT_EQ(m_ftpB->Retrievals().size(), 2u);
  EXPECT_NE(TessaryGetQuoteSymbol(kNewCode), nullptr);
  EXPECT_EQ(InstalledDate(), kInstalledDate);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "reconnect"), 0);
}

TEST_F(SymbolSwapTest, AStoppedFetchLeavesTheOldDatabaseWhole) {
  Start({"new", ""}, 50);
  // A large database, served slowly: the close comes during the transfer.
  {
    std::ofstream big(m_ftpRoot / "a" / "qelsymfile" / "WqSymbol.bd_", std::ios::binary);
    big << std::string(4 << 20, 'x');
  }
  m_ftpA.reset();
  m_ftpA = std::make_unique<qztest::FtpFixture>(m_ftpRoot / "a", "127.0.24.52", std::vector<std::string>{"--throttle", "8192"});
  SwapFrame* frame = m_app->Swap();
  // The announcement the feed would make, with the slow server's address.
  frame->OnSymbolDatabaseAnnounced(m_ftpA->HostPort(), kAnnouncedDate);
  ASSERT_TRUE(PumpUntil([&] { return !m_ftpA->Retrievals().empty(); }));
  const std::string idx = ReadAll(m_folder->Path("SymData/WqSymbol.idx"));
  frame->SendMessage(platform::WM_CLOSE);
  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
  PumpFor(200);
  EXPECT_EQ(Count(Box(13)) + Count(Box(10)), 0);
  EXPECT_FALSE(fs::exists(m_folder->Path("SymData/Bak")));
  EXPECT_EQ(ReadAll(m_folder->Path("SymData/WqSymbol.idx")), idx);
}

TEST_F(SymbolSwapTest, HistoryFilesComeFromTheAnnouncedFolder) {
  Start({"new", ""}, 60);
  SwapFrame* frame = m_app->Swap();
  qel::CHistDataManager& history = frame->GetHistoryManager();
  EXPECT_EQ(history.GetCacheFolder(), m_folder->Path("HistData") + "/");
  m_server->Stop();
  // The simulator's "HP7" names the fixture's folder.
  feedsim::Scenario scenario = feedsim::DemoScenario(18);
  scenario.historyPath = m_ftpA->HostPort() + "/hist";
  scenario.symbolDate = kInstalledDate;
  feedsim::ServerOptions options;
  options.address = "127.0.24.60";
  options.seed = 18;
  options.runSeconds = 120;
  m_server = std::make_unique<feedsim::Server>(scenario, options);
  std::string error;
  ASSERT_TRUE(m_server->Start(&error)) << error;
  ASSERT_TRUE(frame->LogIn());
  ASSERT_TRUE(PumpUntil([&] { return !history.GetServerUrl().empty(); }));
  EXPECT_EQ(history.GetServerUrl(), "ftp://" + m_ftpA->HostPort() + "/hist/");
  EXPECT_EQ(Count(Box(16)), 0) << "the installed date was announced";
  // Downloads run while logged in (the session enables them at login); the
  // result reaches the board through the frame.
  history.Enable(true);
  history.AddRequest("0001", qel::kHistWeekly);
  ASSERT_TRUE(PumpUntil([&] { return std::find(Log().begin(), Log().end(), "history 0001 1 1 (turning)") != Log().end(); }));
  EXPECT_EQ(m_ftpA->Retrievals(), std::vector<std::string>{"/hist/W0001.DAT"});
  const std::string cached = history.LockDataFile("0001", qel::kHistWeekly, false);
  EXPECT_FALSE(cached.empty());
  history.UnlockDataFile("0001", qel::kHistWeekly);
  // While the service is stopped a result is not taken.
  m_app->StopDataService();
  Log().clear();
  frame->SendMessage(qel::WM_HISTDATAREADY, qel::PackHistDataParam("0001", qel::kHistDaily), 1);
  EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](const std::string& line) { return line.rfind("history", 0) == 0; }),
            0);
  ASSERT_TRUE(m_app->StartLibraries() && m_app->StartDataService());
}

}  // namespace
