// The information page pane on the whole road: the feed simulator on a
// loopback address of its own, the feed session and the running store, the
// page subscriptions on the real lists sending their requests over the feed
// connection, and the pane in its frame showing what arrives.

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <stdlib.h>

#include <filesystem>

#include "feedsession/feed_session.h"
#include "qelboardpanes/board_hints.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"
#include "info_host.h"
#include "platform/window_dc.h"
#include "qztest/event_pump.h"
#include "wirelo/qzconn.h"

namespace {

using qztest::PumpFor;
using qztest::PumpUntil;

constexpr char kAddress[] = "127.0.23.1";
// Must equal colour slot 2 as TestView sets it, or Flashing counts nothing.
constexpr QRgb kFlash = qRgb(255, 0, 255);

// The main frame reduced to what the pane needs of it: the feed session,
// the store's notices handed to the board, the page subscriptions.
class Terminal final : public platform::MessageWindow, public qel::SessionHost {
 public:
  Terminal() {
    qelsession::SubscriptionHooks hooks;
    // The text is kept before the session gets it, so sent also lists requests the session failed
    // to send.
    hooks.send = [this](std::string_view text) {
      sent.emplace_back(text);
      return session.SendRequest(text);
    };
    // The page-requested step: the segment blanked, the board told.
    hooks.pageRequested = [this](std::string_view key) {
      // A key is the four-character page code followed by one segment digit: "00010" is page 0001,
      // segment 0. The copy gives the code the terminator that c_str needs below.
      const std::string code(key.substr(0, 4));
      const int segment = key[4] - '0';
      // Blanked before the panes are told, so that a pane reading the store on the notice finds
      // the cleared segment.
      TessaryClearPage(code.c_str(), segment);
      // The notice only points into the local code string, so a pane may use it during the call
      // but must not keep it.
      qelboard::SymbolResetHint notice{0, code.c_str(), segment};
      ForPanes([&](CModePaneWnd* pane) { pane->OnDocUpdate(nullptr, qelboard::kHintSymbolReset, &notice); });
    };
    subscriptions.SetHooks(std::move(hooks));
    qel::SetSessionHost(this);
  }
  // The host registered itself by address, so it has to be withdrawn before the object goes.
  ~Terminal() { qel::SetSessionHost(nullptr); }

  // One window serves two senders: the feed connection, whose notices go to the session, and the
  // store, whose notices go to the panes. Frames are taken only when the session reports more
  // input.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_CONNNOTIFY) {
      if (session.OnConnNotify(wParam, lParam) == feedsession::FeedSession::Next::kMoreInput) session.TakeFrames();
    } else if (message == WM_QUOTEINSTANT) {
      ForPanes([&](CModePaneWnd* pane) { pane->WindowProc(message, wParam, lParam); });
    }
    return 0;
  }
  // Without a view this does nothing, which covers notices that come during SetUp, before a test
  // builds one, and during TearDown, after the pointer is cleared.
  void ForPanes(const std::function<void(CModePaneWnd*)>& each) {
    if (!view) return;
    for (int i = 0; i < 4; ++i)
      if (CPaneFrame* frame = view->Frame(i))
        if (auto* pane = dynamic_cast<CModePaneWnd*>(frame->GetPane())) each(pane);
  }

  void SubscribeQuotes(const char*, int) override {}
  void UnsubscribeQuotes(const char*, int) override {}
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return FALSE; }
  BOOL SubscribePage(const char* code, int segment) override { return subscriptions.SubscribePage(Key(code, segment)); }
  BOOL UnsubscribePage(const char* code, int segment) override {
    return subscriptions.UnsubscribePage(Key(code, segment));
  }
  BOOL ResubscribePage(const char* code, int segment) override {
    return subscriptions.ResubscribePage(Key(code, segment));
  }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return session.LoggedIn(); }

  // The segment counts only for segmented pages; for others, and for a page the store does not
  // know, it becomes 0. So segment 2 of an unsegmented page 0001 still gives "00010", and its
  // segments share one subscription. The code must have at least four characters.
  static std::string Key(const char* code, int segment) {
    const tagQZIPageSymbol* page = TessaryGetPageSymbol(code);
    return std::string(code, 4) + std::to_string(page && page->pageKind == kPageKindSegmented ? segment : 0);
  }

  feedsession::FeedSession session;
  qelsession::CSubscriptions subscriptions;
  std::vector<std::string> sent;
  infotest::TestView* view = nullptr;
};

class FeedRoadTest : public ::testing::Test {
 protected:
  // The order matters: the symbol database is written before the store opens the folder, the
  // server listens before the session connects, and the subscriptions are released for use only
  // after the login.
  void SetUp() override {
    RegisterInfoPagePane();
    platform::SetScreenSize(platform::Size{1024, 768});
    infotest::PinBoardFont();
    // mkdtemp replaces the six X characters in place, so the string afterwards holds the real
    // folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "infopage-road-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    ::setenv("QEL_HOME", m_folder.c_str(), 1);
    qel::SetProfileFile(qel::DefaultSettingsPath());
    m_scenario = feedsim::DemoScenario(23);
    std::string error;
    ASSERT_TRUE(feedsim::WriteSymbolDatabase(m_scenario, m_folder, &error)) << error;
    feedsim::ServerOptions options;
    options.address = kAddress;
    options.seed = 23;
    options.runSeconds = 120;  // a bound on a test that hangs
    options.updatesPerQuote = 4;
    m_server = std::make_unique<feedsim::Server>(m_scenario, options);
    ASSERT_TRUE(m_server->Start(&error)) << error;
    ASSERT_TRUE(qzcnInit());
    ASSERT_TRUE(m_terminal.session.Start());
    // The store gets the same window as the feed connection below, which is why Terminal handles
    // both kinds of message.
    ASSERT_TRUE(TessaryInitEx1(m_terminal.GetSafeHwnd(), m_folder.c_str(), 5, 0));
    qel::GetSymbolIndex().Reload();
    m_terminal.session.SetAccount("DEMO", "demo");
    ASSERT_TRUE(m_terminal.session.OpenFeedConnection(m_terminal.GetSafeHwnd(), kAddress));
    // The answer arrives through window messages, so the event loop has to run while waiting. A
    // result other than 0 only means that an answer came; the next check tells whether it was a
    // good one.
    ASSERT_TRUE(PumpUntil([&] { return m_terminal.session.LoginResult() != 0; }));
    ASSERT_TRUE(m_terminal.session.LoggedIn());
    m_terminal.subscriptions.SetUser("DEMO");
    m_terminal.subscriptions.SetLoggedIn(true);
  }
  // The view pointer is cleared first so that late notices cannot reach panes being destroyed, and
  // the panes go while the store and session still run. This also runs after a failed assertion in
  // SetUp, hence the checks for a server and a folder that may not exist.
  void TearDown() override {
    m_terminal.view = nullptr;
    m_view.reset();
    m_terminal.session.Close();
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    m_terminal.session.Stop();
    qzcnFini();
    if (m_server) m_server->Stop();
    ::unsetenv("QEL_HOME");
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    platform::SetScreenSize(std::nullopt);
  }
  CInfoPagePane* Pane() const { return m_view->Pane(); }
  std::string Row(int row) const { return std::string(Pane()->GetRowText(row), 80); }
  // Converts text cells to pixels of the pane, less the scrolled-off part. Unscrolled with cells
  // of 10 by 20, row 12, column 7, count 5 is the rectangle at 70, 240, 50 wide and 20 high.
  QRect Cells(int row, int column, int count) const {
    const platform::Point pos = Pane()->GetScrollPos();
    return QRect((column - pos.x) * Pane()->GetCellWidth(), (row - pos.y) * Pane()->GetCellHeight(),
                 count * Pane()->GetCellWidth(), Pane()->GetCellHeight());
  }
  // Counts the pixels that are exactly the flash colour in what the pane last painted. QRect's
  // bottom and right lie inside the rectangle, so both loops include them.
  int Flashing(const QRect& area) const {
    const QImage& shown = platform::WindowBackBuffer::Of(Pane())->Image();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += shown.pixel(x, y) == kFlash;
    return n;
  }
  void Save(const char* name) {
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("infopage_road_") + name + ".png");
    EXPECT_TRUE(platform::WindowBackBuffer::Of(Pane())->Image().save(path));
  }

  std::string m_folder;
  feedsim::Scenario m_scenario;
  std::unique_ptr<feedsim::Server> m_server;
  Terminal m_terminal;
  std::unique_ptr<infotest::TestView> m_view;
};

TEST_F(FeedRoadTest, APaneOnAServerPageFollowsTheFeedAndLeadsToTheBrokerAndStockPages) {
  m_view = std::make_unique<infotest::TestView>();
  m_terminal.view = m_view.get();
  ASSERT_TRUE(m_view->Build({1000, 560}, "0001"));
  m_view->ShowActive();
  const feedsim::PageDef& page = *m_scenario.FindPage("0001");
  ASSERT_TRUE(PumpUntil([&] { return Row(21) == page.rows[21]; })) << Row(21);
  ASSERT_FALSE(m_terminal.sent.empty());
  // After the user name and its padding come a plus sign and the key made by Terminal::Key: code
  // 0001, segment 0.
  EXPECT_EQ(m_terminal.sent[0], "HP4DEMO            +00010");
  EXPECT_EQ(Row(0), page.rows[0]);
  // The stock trades while its page is shown, and its price moves on the page.
  const std::string price = Row(3);
  EXPECT_TRUE(PumpUntil([&] { return Row(3) != price; }, 10000)) << Row(3);
  Pane()->repaint();

  // A partial row from the feed flashes, and two seconds on it is plain again
  // (with the trades paused: a flash restarted by each new price holds back
  // the end of every flash behind it).
  m_server->Inject(feedsim::Fault::kPause);
  // The argument reads page, row, column, then the text, so the ten characters of "TEST 1.234"
  // land in columns 2 to 11.
  m_server->Inject(feedsim::Fault::kPageRow, "0001 12 2 TEST 1.234");
  ASSERT_TRUE(PumpUntil([&] { return Row(12).substr(2, 10) == "TEST 1.234"; }));
  // TEST takes columns 2 to 5 and the blank 6, so these five cells are exactly the number 1.234.
  EXPECT_GT(Flashing(Cells(12, 7, 5)), 0);
  Save("flash");
  PumpFor(2100);
  // The check is called by hand once the two seconds have passed, so the result does not hang on
  // when a timer last fired. The 20 columns below cover the whole injected text.
  m_view->m_flash.FlashCheck();
  EXPECT_EQ(Flashing(Cells(12, 0, 20)), 0);
  Save("plain");

  // The first bid broker's tip names its page; Ctrl+click opens it.
  const std::string broker = page.rows[7].substr(40, 4);
  // A broker's page is named by the first three digits of its number and an A: broker 1234 is on
  // page 123A.
  const std::string brokerPage = broker.substr(0, 3) + "A";
  // An earlier tip is hidden so that a visible one below can only come from this event.
  QToolTip::hideText();
  const QPoint at = Cells(7, 41, 1).center();
  QHelpEvent help(QEvent::ToolTip, at, Pane()->mapToGlobal(at));
  QApplication::sendEvent(Pane(), &help);
  ASSERT_TRUE(QToolTip::isVisible());
  // Seven characters are the bracket, the four-digit number, the closing bracket and a blank.
  EXPECT_EQ(QToolTip::text().toStdString().substr(0, 7), "[" + broker + "] ");
  QTest::mouseClick(Pane(), Qt::LeftButton, Qt::ControlModifier, at);
  // The pane's symbol changes within the click itself; only the rows have to be waited for.
  EXPECT_EQ(std::string(m_view->m_page.GetPane(0)->m_symbol), brokerPage);
  const feedsim::PageDef& brokers = *m_scenario.FindPage(brokerPage);
  ASSERT_TRUE(PumpUntil([&] { return Row(3) == brokers.rows[3]; })) << Row(3);
  EXPECT_NE(m_terminal.sent.back().find("+" + brokerPage + "0"), std::string::npos) << m_terminal.sent.back();

  // A double click on a stock number of the broker page, then Backward.
  const std::string stock = brokers.rows[3].substr(1, 4);
  // The number starts at column 1; the click lands on column 2, its second digit, so the pane must
  // find the whole number around it.
  QTest::mouseDClick(Pane(), Qt::LeftButton, Qt::NoModifier, Cells(3, 2, 1).center());
  EXPECT_EQ(std::string(m_view->m_page.GetPane(0)->m_symbol), stock);
  ASSERT_TRUE(PumpUntil([&] { return Row(21) == m_scenario.FindPage(stock)->rows[21]; }));
  // The command goes to the frame, not the pane. One step is expected to lead to 0001, not to the
  // broker page opened in between.
  m_view->Frame(0)->OnCmdMsg(kCmdBackward, platform::CN_COMMAND, nullptr);
  EXPECT_EQ(std::string(m_view->m_page.GetPane(0)->m_symbol), "0001");
  ASSERT_TRUE(PumpUntil([&] { return Row(21) == page.rows[21]; }));
  Pane()->repaint();
  Save("back");
}

}  // namespace
