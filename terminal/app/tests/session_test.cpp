// The main frame's host session against the feed simulator on a loopback
// address of each test's own (127.0.21.21 and on): Connect through the
// gateway locator, the login and its failures, the status dialog, server
// texts, subscriptions through the session host, logout.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include "qztest/event_pump.h"
#include "app_fixture.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelapp/app_strings.h"
#include "qelapp/connect_status_dialog.h"
#include "qelapp/main_frame.h"
#include "qelboardcore/page_data.h"
#include "qelres/strings.h"
#include "qelsession/subscription_list.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/settings.h"
#include "tessary/tessary.h"

namespace {

using namespace app_test;
using qztest::PumpFor;
using qztest::PumpUntil;

// The blanks matter: Requested starts reading entries right behind this name.
const std::string kUser = "DEMO            ";

// Expected texts come from the program's own string table, so the tests follow the active language
// and not a fixed wording.
std::string Text(std::uint32_t id) { return platform::ProgramModule().LoadString(id); }

// Every title the status dialog was given, as it was given.
class TitleRecorder : public QObject {
 public:
  // The filter sits on the application because the dialog is created inside Connect and does not
  // exist yet when the recorder is made.
  TitleRecorder() { qApp->installEventFilter(this); }
  ~TitleRecorder() override { qApp->removeEventFilter(this); }
  // Qt sends this event after the title has changed, so windowTitle() gives the new one. Returning
  // false lets the event go on to the dialog.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange)
      if (auto* dialog = dynamic_cast<qelapp::CConnectStatusDlg*>(watched))
        m_titles.insert(dialog->windowTitle().toStdString());
    return false;
  }
  // A set, so hosts that take turns add each title once, and the order of the turns is not kept.
  std::set<std::string> m_titles;
};

// SetUp starts the terminal but does not log in. A test calls Serve and Settings itself and then
// runs Connect, so it can choose a dead host, a faulty server or a bad account first.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned style) {
      // Kept in order of appearance; Boxes counts them by their whole text.
      m_boxes.push_back(text);
      return platform::MessageBoxDefaultButton(style);
    });
    m_folder = std::make_unique<ProgramFolder>();
    m_app = std::make_unique<TestApp>();
    ASSERT_TRUE(m_app->InitInstance());
  }
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    // The servers must stop here and not in the destructor: m_log and m_logLock are declared after
    // m_servers and so are destroyed before them, while the log callback still uses both.
    for (auto& server : m_servers) server->Stop();
    m_folder.reset();
    platform::SetMessageBoxHandler(nullptr);
  }

  // A separate feed address makes the gateway name another place for the feed than its own. The
  // returned reference stays valid when more servers are added, as the vector holds pointers.
  feedsim::Server& Serve(const std::string& address, const std::string& feedAddress = {}) {
    feedsim::ServerOptions options;
    options.address = address;
    options.feedAddress = feedAddress;
    options.seed = 21;
    options.runSeconds = 120;  // a bound on a test that hangs
    options.log = [this](const std::string& line) {
      // Logged and Requested read the same vector from the test's side, under this lock.
      std::lock_guard hold(m_logLock);
      m_log.push_back(line);
    };
    auto server = std::make_unique<feedsim::Server>(feedsim::DemoScenario(21), options);
    std::string error;
    // An EXPECT, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(server->Start(&error)) << error;
    m_servers.push_back(std::move(server));
    return *m_servers.back();
  }
  void Settings(const std::string& host, const std::string& user = "DEMO", const std::string& password = "demo",
                const std::string& host2 = {}) {
    namespace s = qel::settings;
    qel::WriteProfileString(s::kHostSection, s::kHostName, host);
    // Written even when empty, so that a second host from an earlier call in the same test does
    // not stay.
    qel::WriteProfileString(s::kHostSection, s::kHostName2, host2);
    qel::WriteProfileString(s::kHostSection, s::kUserId, user);
    qel::WriteProfileString(s::kHostSection, s::kPassword, password);
  }

  TestMainFrame* Frame() { return m_app->Frame(); }
  qelapp::CConnectStatusDlg* Dialog() { return Frame()->GetStatusDialog(); }

  // Runs Connect; `step`, polled inside its loop, returns true once it is
  // done there. Without one, Connect must end by itself (logged in).
  bool RunConnect(const std::function<bool()>& step = {}, int limitMs = 20000) {
    // Connect does not return until its own loop ends, so a timer is what lets a test act
    // meanwhile. The result says only that the limit was not reached: if Connect ends before the
    // step returns true, it is true as well. Tests therefore check the login or a flag of their
    // own besides.
    bool done = false, timedOut = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // After the step is done or the limit is passed, later ticks do nothing while Connect finds
      // its way out.
      if (done || timedOut) return;
      if (step && step()) {
        done = true;
      } else if (clock.elapsed() > limitMs) {
        timedOut = true;
        // Cancelling turns an attempt that would hang into a failed result. The dialog may be
        // missing when the limit is reached.
        if (Dialog()) Dialog()->Cancel();
      }
    });
    timer.start();
    Frame()->Connect();
    return !timedOut;
  }
  // The dialog shows `status`, the button says "Yes"; then the user presses it.
  std::function<bool()> YesAfter(std::uint32_t status) {
    // Made to be polled: it returns false until the dialog shows exactly this status and its
    // animation has stopped, which marks the attempt as over. Only then does it press the button.
    return [this, status] {
      auto* dialog = Dialog();
      if (!dialog || dialog->GetStatusText() != Text(status) || dialog->IsAnimating()) return false;
      auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItem(platform::IDCANCEL));
      // Saved before Cancel, since the dialog is gone by the time the test can look at it.
      m_buttonText = button ? button->text().toStdString() : std::string();
      dialog->Cancel();
      return true;
    };
  }
  bool LogIn(const std::string& address) {
    Settings(address);
    // Both parts are needed: a Connect that gave up early also returns before the limit.
    return RunConnect() && Frame()->IsLoggedIn();
  }
  // The simulator's log lines that hold `text`.
  int Logged(const std::string& text) {
    // Counts lines, not occurrences, and finds the text anywhere in a line.
    std::lock_guard hold(m_logLock);
    return static_cast<int>(
        std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }
  // Request texts of the kind ("HP9") that carry the entry ("+0008"),
  // whatever else the same text asks for.
  int Requested(const std::string& kind, const std::string& entry) {
    std::lock_guard hold(m_logLock);
    // Only lines that begin with this head count, so another kind or another user is left out.
    const std::string head = "request: " + kind + kUser;
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
      if (line.rfind(head, 0) != 0) return false;
      // Steps by the entry's own length, which needs entries of equal length in the text. With
      // "+0001+HSKI" and the entry "+HSKI", offset 0 holds "+0001" and offset 5 matches; the line
      // then counts once.
      for (std::size_t at = head.size(); at + entry.size() <= line.size(); at += entry.size())
        if (line.compare(at, entry.size(), entry) == 0) return true;
      return false;
    }));
  }
  // The whole text must be equal, so a message with a value put into it is not counted here.
  int Boxes(std::uint32_t id) { return static_cast<int>(std::count(m_boxes.begin(), m_boxes.end(), Text(id))); }

  std::unique_ptr<ProgramFolder> m_folder;
  std::vector<std::unique_ptr<feedsim::Server>> m_servers;
  std::unique_ptr<TestApp> m_app;
  std::vector<std::string> m_boxes;
  std::string m_buttonText;
  std::mutex m_logLock;
  std::vector<std::string> m_log;
};

TEST_F(SessionTest, ConnectFindsTheFeedLogsInSubscribesThroughTheHostAndLogsOut) {
  feedsim::Server& server = Serve("127.0.21.47");
  ASSERT_TRUE(LogIn("127.0.21.47"));
  EXPECT_EQ(Dialog(), nullptr) << "the dialog went with the loop";
  EXPECT_FALSE(Frame()->IsConnecting());
  EXPECT_TRUE(Frame()->GetWidget()->isEnabled());
  Frame()->OnUpdateFrameTitle(TRUE);
  EXPECT_NE(Frame()->GetWindowText().find("[Gateway=127.0.21.47 "), std::string::npos) << Frame()->GetWindowText();
  // The simulator counts the login on its own side, so the test waits for it instead of checking
  // at once.
  ASSERT_TRUE(PumpUntil([&] { return server.LoggedInCount() == 1; }));

  qel::SessionHost* host = qel::GetSessionHost();
  ASSERT_EQ(host, Frame());
  EXPECT_TRUE(host->IsLoggedIn());
  // The second argument is the number of four-letter codes in the string: twelve letters make 3.
  host->SubscribeQuotes("0001HSKIZZZZ", 3);  // ZZZZ: no such quote, skipped
  // The page is listed under the code with the second argument behind it, which is why "B0010" is
  // looked up below.
  EXPECT_TRUE(host->SubscribePage("B001", 0));
  EXPECT_FALSE(host->SubscribePage("ZZZZ", 0));
  // The ticker of the status bar holds quotes and a page of its own too.
  qelsession::CSubscriptions& subscriptions = Frame()->GetSubscriptions();
  EXPECT_TRUE(subscriptions.Quotes().Contains("0001"));
  EXPECT_TRUE(subscriptions.Quotes().Contains("HSKI"));
  EXPECT_FALSE(subscriptions.Quotes().Contains("ZZZZ"));
  // Checked before any pumping, as the indicator goes off once all the data has come.
  EXPECT_TRUE(Frame()->IsIndicatorOn());
  ASSERT_TRUE(PumpUntil([&] {
    return subscriptions.Quotes().State("0001") == qelsession::kDataReceived &&
           subscriptions.Quotes().State("HSKI") == qelsession::kDataReceived &&
           subscriptions.Pages().State("B0010") == qelsession::kDataReceived;
  }));
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.AllDataReceived(); }));
  EXPECT_FALSE(Frame()->IsIndicatorOn()) << "every page and quote has its data";
  // One notice for each item: a second would mean that the board was told twice about the same
  // first data.
  const auto& notices = Frame()->m_boardNotices;
  for (const char* notice : {"quote 0001", "quote HSKI", "page B0010"})
    EXPECT_EQ(std::count(notices.begin(), notices.end(), notice), 1) << notice;

  // A second reference keeps the quote; the last one's removal goes out.
  host->SubscribeQuotes("0001", 1);
  // The references of "0001" go 1 from the first subscription, 2, back to 1 here, then 0 at the
  // next call, where the quote leaves the list. The call after that finds nothing to take away.
  host->UnsubscribeQuotes("0001", 1);
  EXPECT_TRUE(subscriptions.Quotes().Contains("0001"));
  host->UnsubscribeQuotes("0001", 1);
  host->UnsubscribeQuotes("0001", 1);  // one too many: nothing
  EXPECT_FALSE(subscriptions.Quotes().Contains("0001"));
  // A removal stays pending until it has been sent, so zero means that the request has gone out.
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.Quotes().GetRemovalCount() == 0; }));

  // Asked for again: the removal, then the addition, each a text of its own.
  EXPECT_TRUE(host->ResubscribeQuotes("HSKI", 1));
  EXPECT_TRUE(host->ResubscribePage("B001", 0));
  EXPECT_FALSE(host->ResubscribeQuotes("0003", 1)) << "not subscribed";
  EXPECT_TRUE(host->SendTickRequest("HSKI", 1, nullptr, 0));
  EXPECT_TRUE(host->SendTickRequest("ZZZZ", 1, nullptr, 0)) << "nothing to send";
  // The tick request was asked for last; the log checks that follow rely on it having arrived.
  ASSERT_TRUE(PumpUntil([&] { return Logged("request: HPT" + kUser + "+HSKI") == 1; }));
  EXPECT_EQ(Requested("HP9", "-HSKI"), 1);
  EXPECT_EQ(Logged("request: HP4" + kUser + "-B0010"), 1);
  EXPECT_GE(Requested("HP9", "+HSKI"), 2) << "at the login, with the ticker's quotes, and once more";
  // The unknown code was filtered out before sending, in the subscription and in the tick request
  // alike.
  EXPECT_EQ(Logged("ZZZZ"), 0);
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.Quotes().State("HSKI") == qelsession::kDataReceived; }));

  Frame()->Disconnect();
  EXPECT_FALSE(Frame()->IsLoggedIn());
  EXPECT_TRUE(PumpUntil([&] { return server.SessionCount() == 0; })) << "the logout closed the session";
  EXPECT_EQ(Logged("request: HP2" + kUser), 1);
  // Gives a late notice of the closed connection time to raise a box before the count is checked.
  PumpFor(100);
  EXPECT_EQ(Boxes(qelres::kMsgConnectionLost), 0) << "a disconnect is no lost connection";
  EXPECT_EQ(server.GetCounters().logins.load(), 1u);
}

// Follows one quote through a loss and a second login. The list must keep the quote and its count,
// while the server must be asked for it anew and the store must hold it again.
TEST_F(SessionTest, ALostConnectionTellsTheUserAndTheNextLoginAsksForEverythingAgain) {
  feedsim::Server& server = Serve("127.0.21.21");
  ASSERT_TRUE(LogIn("127.0.21.21"));
  qel::SessionHost* host = qel::GetSessionHost();
  host->SubscribeQuotes("0002", 1);
  qelsession::CSubscriptions& subscriptions = Frame()->GetSubscriptions();
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.Quotes().State("0002") == qelsession::kDataReceived; }));
  tagQZIQuoteRec* live = nullptr;
  // Looked up before the loss and used after the second login to reach the record.
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol("0002");

  server.Inject(feedsim::Fault::kClose);
  ASSERT_TRUE(PumpUntil([&] { return Boxes(qelres::kMsgConnectionLost) == 1; }));
  EXPECT_FALSE(Frame()->IsLoggedIn());
  EXPECT_EQ(subscriptions.Quotes().State("0002"), qelsession::kDataReceived) << "kept through the loss";

  // Taken before the second login, so that a higher count afterwards proves new requests.
  const auto requestsBefore = server.GetCounters().requests.load();
  ASSERT_TRUE(RunConnect());
  ASSERT_TRUE(Frame()->IsLoggedIn());
  EXPECT_GT(server.GetCounters().requests.load(), requestsBefore);
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.Quotes().State("0002") == qelsession::kDataReceived; }));
  // One notice from each login; the quote's state alone could not show this, as it was kept
  // through the loss.
  EXPECT_EQ(std::count(Frame()->m_boardNotices.begin(), Frame()->m_boardNotices.end(), "quote 0002"), 2);
  // Asking again must not add a reference, or a single release would no longer free the quote.
  EXPECT_EQ(subscriptions.Quotes().References("0002"), 1);
  // The store holds the record for the one subscription: a release gives it back.
  ASSERT_TRUE(TessaryLockQuoteRec(symbol, &live));
  // Pairs with the test's own lock above, leaving the store's counts as they were.
  TessaryUnlockQuoteRec(symbol);
  EXPECT_EQ(server.GetCounters().logins.load(), 2u);
}

TEST_F(SessionTest, AfterTheLoginTheChartAndTicksPanesAskForTodaysTicks) {
  Serve("127.0.21.32");
  Settings("127.0.21.32");
  // A copy, so the panes can be exchanged without touching the frame's own connection page.
  qel::CPageData page = *Frame()->GetConnectionPage();
  const struct {
    qel::PaneMode mode;
    const char* code;
  } panes[] = {{qel::kQuoteMode, "0004"}, {qel::kPriceVolumeMode, "0005"}, {qel::kTimeSalesMode, "0006"},
               {qel::kPriceVolumeHistogramMode, "0007"}};
  page.RemovePane(0);
  for (const auto& pane : panes) {
    auto data = std::make_unique<qel::CPaneData>();
    data->m_mode = pane.mode;
    std::snprintf(data->m_symbol, sizeof data->m_symbol, "%s", pane.code);
    page.InsertPane(-1, std::move(data));
  }
  // The frame is given the address of a local object. It is set back to null further down, before
  // the page goes out of scope.
  Frame()->m_page = &page;
  ASSERT_TRUE(RunConnect());
  ASSERT_TRUE(Frame()->IsLoggedIn());
  // Four panes but three requests: the quote pane, with "0004", needs no ticks.
  ASSERT_TRUE(PumpUntil([&] { return Logged("request: HPT") == 3; }));
  for (const char* code : {"0005", "0006", "0007"}) EXPECT_EQ(Logged("request: HPT" + kUser + "+" + code), 1) << code;
  // Searched for in the whole log, so no request of any kind named this code.
  EXPECT_EQ(Logged("0004"), 0);
  Frame()->m_page = nullptr;

  // Refresh while logged in; Disconnect asks first.
  Frame()->SendMessage(platform::WM_COMMAND, qelapp::ID_REFRESH, 0);
  // The command asks before it disconnects, and the box handler's default answer lets it go ahead.
  Frame()->SendMessage(platform::WM_COMMAND, qelapp::ID_DISCONNECT, 0);
  EXPECT_EQ(Boxes(qelres::kMsgDisconnectNow), 1);
  EXPECT_FALSE(Frame()->IsLoggedIn());
  Frame()->SendMessage(platform::WM_COMMAND, qelapp::ID_REFRESH, 0);
  const auto& notices = Frame()->m_boardNotices;
  // Two refresh commands were sent, one logged in and one logged out, and only the first reached
  // the board.
  EXPECT_EQ(std::count(notices.begin(), notices.end(), "refresh"), 1);
}

// Stopping the service tells the windows first, so that they can release their quotes while the
// store still exists. The new store starts empty and the quote must be requested again, with a
// count neither lost nor doubled.
TEST_F(SessionTest, AServiceRestartKeepsCountsAndLocksBalancedAndAsksAgain) {
  Serve("127.0.21.33");
  ASSERT_TRUE(LogIn("127.0.21.33"));
  qel::SessionHost* host = qel::GetSessionHost();
  auto* board = static_cast<TestView*>(qelapp::CMainFrame::GetModeView(0));
  ASSERT_NE(board, nullptr);
  // A window that gives its quote back on a stop and asks again on a start.
  board->m_onService = [host](platform::WPARAM started) {
    // Mirrors the stop with the start: one reference given back, one taken, so the count is 1
    // again after the restart.
    if (started) host->SubscribeQuotes("0008", 1);
    else host->UnsubscribeQuotes("0008", 1);
  };
  host->SubscribeQuotes("0008", 1);
  qelsession::CSubscriptions& subscriptions = Frame()->GetSubscriptions();
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.Quotes().State("0008") == qelsession::kDataReceived; }));

  m_app->StopDataService();
  EXPECT_FALSE(subscriptions.Quotes().Contains("0008")) << "released while the service still ran";
  ASSERT_TRUE(m_app->StartLibraries());
  ASSERT_TRUE(m_app->StartDataService());
  // Comes from the window's start notice alone; a list that also restored the old reference would
  // give 2.
  EXPECT_EQ(subscriptions.Quotes().References("0008"), 1);
  EXPECT_NE(subscriptions.Quotes().State("0008"), qelsession::kDataReceived) << "the new store has none of it";
  // One request from before the stop and at least one from after the start.
  ASSERT_TRUE(PumpUntil([&] { return Requested("HP9", "+0008") >= 2; })) << ::testing::PrintToString(m_log);
  // One reference, one lock: the window's release gives the record back.
  host->UnsubscribeQuotes("0008", 1);
  EXPECT_FALSE(subscriptions.Quotes().Contains("0008"));
  // Dropped before TearDown ends the program, so that no later service notice runs it.
  board->m_onService = nullptr;
}

TEST_F(SessionTest, RefusedLoginsShowTheirStateAndTheButtonSaysYes) {
  Serve("127.0.21.22");
  struct Case {
    const char* user;
    const char* password;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"NOBODY", "demo", qelres::kMsgUserNameError},
      {"DEMO", "wrong", qelres::kMsgPasswordError},
      {"EXPIRED", "demo", qelres::kMsgServiceExpired},
      {"BROKEN", "demo", qelres::kMsgHostSystemError},
  };
  // The four refusals share one terminal, so each round also shows that the refusal before it left
  // the frame able to connect again.
  for (const Case& c : cases) {
    Settings("127.0.21.22", c.user, c.password);
    EXPECT_TRUE(RunConnect(YesAfter(c.status))) << c.user << ": " << (Dialog() ? Dialog()->GetStatusText() : "");
    EXPECT_EQ(m_buttonText, Text(qelres::kStatusYes)) << c.user;
    EXPECT_FALSE(Frame()->IsLoggedIn());
    EXPECT_FALSE(Frame()->IsConnecting());
    // A zero handle means that the session was closed and not merely left without a login.
    EXPECT_EQ(Frame()->GetFeedSession().Handle(), 0);
  }
  PumpFor(100);
  EXPECT_EQ(Boxes(qelres::kMsgConnectionLost), 0) << "the refusal's close is no lost connection";
}

TEST_F(SessionTest, DeadGatewaysEndTheAttemptAndHostTwoIsAskedWhenHostOneFails) {
  // Nothing listens on these: each turn fails at once. The hosts take turns,
  // and an empty host 2 leaves every turn to host 1.
  for (const char* host2 : {"127.0.21.28", ""}) {
    // With two hosts both titles must turn up; with an empty second host its title must not.
    Settings("127.0.21.29", "DEMO", "demo", host2);
    // New in each round, so the titles of one round do not count for the next.
    TitleRecorder titles;
    EXPECT_TRUE(RunConnect(YesAfter(qelres::kMsgGatewayFailed))) << host2;
    // The template's caption, then the host asked.
    std::set<std::string> expected{Text(qelres::kStatusCaption), Text(qelres::kStatusTitleHost1)};
    // True for a name with at least one letter; the empty string adds no title.
    if (*host2) expected.insert(Text(qelres::kStatusTitleHost2));
    EXPECT_EQ(titles.m_titles, expected) << host2;
    EXPECT_FALSE(Frame()->IsConnecting());
    EXPECT_FALSE(Frame()->GetGatewayLocator().Running());
  }

  Serve("127.0.21.23");
  Settings("127.0.21.29", "DEMO", "demo", "127.0.21.23");
  std::string title;
  // No step is given: the locator must move on from the dead first host by itself, and Connect
  // must end logged in.
  ASSERT_TRUE(RunConnect());
  EXPECT_TRUE(Frame()->IsLoggedIn());
  Frame()->OnUpdateFrameTitle(TRUE);
  EXPECT_NE(Frame()->GetWindowText().find("[Gateway=127.0.21.23 "), std::string::npos) << Frame()->GetWindowText();
}

TEST_F(SessionTest, AFeedServerThatCannotBeReachedEndsTheAttempt) {
  // The gateway names an address where no feed listens.
  Serve("127.0.21.35", "127.0.21.36");
  // The gateway answers here, so the attempt fails one stage later than with dead gateways, yet
  // the same status is expected.
  Settings("127.0.21.35");
  EXPECT_TRUE(RunConnect(YesAfter(qelres::kMsgGatewayFailed)));
  EXPECT_FALSE(Frame()->IsConnecting());
  EXPECT_EQ(Frame()->GetFeedSession().Handle(), 0);
}

TEST_F(SessionTest, IncompleteOrUnsafeSettingsAskForTheConnectionFirst) {
  // Seventeen letters: a cut id would be another user's.
  const char* const users[] = {"", "SEVENTEEN_LETTERS", "   "};
  // Called only if Connect enters its loop. With refused settings Connect returns at once, the
  // step is not polled and RunConnect is true. If an attempt does begin, Cancel ends it after the
  // failure is noted.
  const auto noAttempt = [this] {
    ADD_FAILURE() << "an attempt began";
    Dialog()->Cancel();
    return true;
  };
  for (const char* user : users) {
    Settings("127.0.21.24", user, "demo");
    EXPECT_TRUE(RunConnect(noAttempt));
    EXPECT_FALSE(Frame()->IsConnecting());
  }
  // No password, or one with a byte the frame cannot carry.
  for (const char* password : {"", "de\xffmo", "de\x01mo"}) {
    // Each hex escape ends at the "m", which is no hex digit. A letter from a to f in its place
    // would become part of the escape.
    Settings("127.0.21.24", "DEMO", password);
    EXPECT_TRUE(RunConnect(noAttempt));
  }
  // Three user ids and two kinds of bad password byte with one empty password: 3 + 3 attempts, one
  // box for each.
  EXPECT_EQ(Boxes(qelres::kMsgConnectionSettings), 6);
}

TEST_F(SessionTest, ALoginReplyWithoutAValidTimeEndsByTheTimeOutAndADropShowsInTheDialog) {
  feedsim::Server& server = Serve("127.0.21.25");
  // The reply names month 13, so its time cannot be valid although the server counts the user as
  // logged in.
  server.Inject(feedsim::Fault::kLoginReply, "HPb" + kUser + "202413010935" + "0 Welcome");
  Settings("127.0.21.25");
  // In place before Connect, so that the dialog's wait is measured on a clock the test can move.
  platform::TestClock clock;
  bool advanced = false;
  EXPECT_TRUE(RunConnect([&] {
    // Logged in on the server's side, not on ours: the dialog counts on.
    if (!advanced && server.LoggedInCount() == 1) {
      // Real time, in which the dialog can renew its text while the test clock stands still.
      PumpFor(600);
      // The last digit is left open, so any time below ten seconds passes.
      EXPECT_NE(Dialog()->GetStatusText().find(Text(qelres::kMsgWaitingResponse) + " - 00:00:0"), std::string::npos)
          << Dialog()->GetStatusText();
      EXPECT_FALSE(Frame()->IsLoggedIn());
      // Takes the wait past its limit at once. The flag keeps this block from running a second
      // time.
      clock.Advance(std::chrono::seconds(91));
      advanced = true;
    }
    // The time-out is looked for only after the clock was moved, so an earlier end of the attempt
    // does not pass for it.
    return advanced && YesAfter(qelres::kMsgWaitTimeOut)();
  }));
  EXPECT_FALSE(Frame()->IsLoggedIn());
  EXPECT_FALSE(Frame()->IsConnecting());

  // The connection lost while the dialog waits: the dialog says so.
  EXPECT_TRUE(RunConnect([&] {
    // The connection is closed only once the server counts the login, so the loss falls into the
    // wait for the reply.
    if (server.LoggedInCount() == 1) server.Inject(feedsim::Fault::kClose);
    return YesAfter(qelres::kMsgConnectionLostStatus)();
  }));
  PumpFor(100);
  // The dialog has already reported the loss, so no box may repeat it.
  EXPECT_EQ(Boxes(qelres::kMsgConnectionLost), 0);
}

TEST_F(SessionTest, RepeatedLoginAndShutDownDisconnectAndSaySoOnce) {
  feedsim::Server& server = Serve("127.0.21.26");
  struct Case {
    feedsim::Fault fault;
    std::uint32_t message;
  };
  // Each text must end the session by itself. The second round logs in to the same server again,
  // which works only if the first left nothing behind.
  for (const Case& c : {Case{feedsim::Fault::kText8, qelres::kMsgHostShutdown},
                        Case{feedsim::Fault::kText6, qelres::kMsgRepeatedLogin}}) {
    ASSERT_TRUE(LogIn("127.0.21.26"));
    server.Inject(c.fault);
    // The boxes are not cleared between rounds, but the two messages differ, so each is expected
    // once.
    ASSERT_TRUE(PumpUntil([&] { return Boxes(c.message) == 1; })) << ::testing::PrintToString(m_boxes) << ::testing::PrintToString(m_log);
    EXPECT_FALSE(Frame()->IsLoggedIn());
    EXPECT_EQ(Frame()->GetFeedSession().Handle(), 0);
  }
  // Time for a late close notice, which would tell the user a second time.
  PumpFor(200);
  EXPECT_EQ(Boxes(qelres::kMsgConnectionLost), 0);
}

TEST_F(SessionTest, AHostMessageIsShownAsItsTextNeverAsMarkupOrFormat) {
  feedsim::Server& server = Serve("127.0.21.27");
  ASSERT_TRUE(LogIn("127.0.21.27"));
  // The tags and the percent signs must come through untouched, the line break is kept, and the
  // control byte between "%s" and " line" is dropped.
  server.Inject(feedsim::Fault::kText, "HPc<b>x</b> %1 %s\x07 line\ntwo");
  const std::string expected = "Messgae comes from Host:\n\n<b>x</b> %1 %s line\ntwo";
  ASSERT_TRUE(PumpUntil([&] { return std::count(m_boxes.begin(), m_boxes.end(), expected) == 1; }))
      << (m_boxes.empty() ? "" : m_boxes.back());
}

TEST_F(SessionTest, ServerTextsByKindAndLength) {
  qelapp::CMainFrame* frame = Frame();
  struct Case {
    std::string text;
    int boxes;
  };
  // The limits lie on the text behind the three-letter kind: an empty one shows nothing, 511
  // letters are shown, and 512 are refused as a whole instead of being cut.
  const Case cases[] = {
      {"HPc", 0}, {"HPcx", 1}, {"HPc" + std::string(511, 'y'), 1}, {"HPc" + std::string(512, 'y'), 0},
      {"HQcx", 0}, {"HPb" + std::string(40, '0'), 0},  // a login reply with no Connect running
  };
  for (const Case& c : cases) {
    m_boxes.clear();
    // Handed straight to the frame, without a server, so lengths and kinds can be tried that no
    // scenario sends.
    frame->OnServerText(c.text);
    // Lets a box that is raised from the event loop appear before the count, and also gives an
    // unwanted one its chance.
    PumpFor(30);
    EXPECT_EQ(static_cast<int>(m_boxes.size()), c.boxes) << c.text.size() << " bytes of " << c.text.substr(0, 4);
  }
  EXPECT_FALSE(frame->IsLoggedIn());
  m_boxes.clear();
  // Sent again because the loop above only counted boxes; here the text itself is checked at the
  // longest length allowed.
  frame->OnServerText("HPc" + std::string(511, 'y'));
  PumpFor(30);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(std::string(511, 'y')), std::string::npos) << "shown whole";

  // "HP7": the history folder's server, with its port; user info is no server.
  frame->OnServerText("HP7127.0.21.1:2121/hist");
  // The part before the slash, port included, is the server; the part behind it is the path.
  EXPECT_EQ(frame->GetHistoryServer(), "127.0.21.1:2121");
  EXPECT_EQ(frame->GetHistoryPath(), "hist");
  frame->OnServerText("HP7user:pw@evil/hist");
  // The refused text leaves the earlier server in place.
  EXPECT_EQ(frame->GetHistoryServer(), "127.0.21.1:2121");

  // "HP5": only a later real date is offered; a bad date voids the text.
  char installed[256] = {};
  TessaryGetRegData(0, installed);
  const std::string today(installed);
  // The announced dates are eight digits, year first, so the installed one must have the same
  // length for the texts built from it.
  ASSERT_EQ(today.size(), 8u);
  frame->OnServerText("HP5127.0.21.2," + today);
  // The installed date itself is not later, so nothing is offered; the host is still taken over,
  // as the text is valid.
  EXPECT_EQ(frame->SymbolUpdateOffers(), 0);
  EXPECT_EQ(frame->GetAnnouncedHost(), "127.0.21.2");
  frame->OnServerText("HP5127.0.21.3:2121/sym,29991231");
  EXPECT_EQ(frame->SymbolUpdateOffers(), 1);
  EXPECT_EQ(frame->GetAnnouncedHost(), "127.0.21.3:2121");
  EXPECT_EQ(frame->GetAnnouncedDate(), "29991231");
  frame->OnServerText("HP5127.0.21.4,29990231");
  EXPECT_EQ(frame->SymbolUpdateOffers(), 1);
  // 31 February is no real date, so the text changes neither the number of offers nor the
  // announced host, although its year lies far ahead.
  EXPECT_EQ(frame->GetAnnouncedHost(), "127.0.21.3:2121");
}

TEST_F(SessionTest, TheStatusDialogWhileTheGatewaySaysNothing) {
  feedsim::Server& server = Serve("127.0.21.30");
  // With the gateway silent the attempt stays in its waiting state, which gives the step time to
  // look at the dialog.
  server.Inject(feedsim::Fault::kSilence);
  Settings("127.0.21.30");
  QImage grab;
  int frameSeen = -1;
  EXPECT_TRUE(RunConnect([&] {
    auto* dialog = Dialog();
    if (!dialog || dialog->GetStatusText().find(Text(qelres::kMsgWaitingResponse)) == std::string::npos) return false;
    // Checked inside the step, because the main window is disabled only while Connect runs; the
    // test finds it enabled again at the end.
    EXPECT_FALSE(Frame()->GetWidget()->isEnabled()) << "the main window waits";
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->windowTitle().toStdString(), Text(qelres::kStatusTitleHost1));
    frameSeen = dialog->AnimationFrame();
    // The frame number is read before and after this pumping, so the animation must move within a
    // quarter of a second.
    PumpFor(250);
    EXPECT_NE(dialog->AnimationFrame(), frameSeen) << "the animation runs";
    // Taken before Cancel, as the dialog does not outlive Connect.
    grab = dialog->grab().toImage();
    dialog->Cancel();
    return true;
  }));
  EXPECT_FALSE(Frame()->IsConnecting());
  EXPECT_FALSE(Frame()->GetGatewayLocator().Running()) << "Cancel stopped the locator";
  EXPECT_TRUE(Frame()->GetWidget()->isEnabled());
  ASSERT_FALSE(grab.isNull());
  const std::string out = m_folder->Path("connect-status.png");
  EXPECT_TRUE(grab.save(QString::fromStdString(out)));
  // Kept beside the other grabs for a look.
  if (const char* dir = std::getenv("TMPDIR")) grab.save(QString(dir) + "/connect-status.png");
}

TEST_F(SessionTest, AQuitEndsConnect) {
  feedsim::Server& server = Serve("127.0.21.34");
  server.Inject(feedsim::Fault::kSilence);
  Settings("127.0.21.34");
  bool quit = false;
  EXPECT_TRUE(RunConnect([&] {
    if (!quit && Dialog()) {
      // Ends every event loop running in this thread, the one inside Connect included.
      QCoreApplication::exit(0);  // as a close signal or the main window's close ends the program
      quit = true;
    }
    // Never reports done, so the quit alone must end Connect. If it did not, the limit of five
    // seconds would make the result false.
    return false;
  }, 5000));
  // Shows that the dialog did come up and the quit was asked for; RunConnect would also be true
  // for a Connect that returned at once.
  EXPECT_TRUE(quit);
  // The program's loop would start afresh: a run of it clears the quit for the tests after this one.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(Frame()->IsConnecting());
  EXPECT_FALSE(Frame()->GetGatewayLocator().Running());
}

TEST_F(SessionTest, ClosingTheFrameDuringConnectEndsTheConnectFirst) {
  feedsim::Server& server = Serve("127.0.21.31");
  server.Inject(feedsim::Fault::kSilence);
  Settings("127.0.21.31");
  // Turns null when the widget is destroyed, so it tells whether the close has been carried out.
  QPointer<QWidget> window = Frame()->GetWidget();
  bool posted = false;
  EXPECT_TRUE(RunConnect([&] {
    if (!posted && Dialog()) {
      // Posted, not sent, so the step returns before the message is handled and the frame is not
      // closed underneath it.
      Frame()->PostMessage(platform::WM_CLOSE);
      posted = true;
    }
    return false;  // the close ends the loop
  }, 5000));
  EXPECT_TRUE(posted);
  // The window must outlive Connect, which still uses the frame while it winds up. Only later
  // pumping may destroy it.
  ASSERT_TRUE(window);
  EXPECT_FALSE(Frame()->IsConnecting());
  EXPECT_FALSE(Frame()->GetGatewayLocator().Running());
  // Then the close it asked for runs.
  EXPECT_TRUE(PumpUntil([&] { return !window; }, 5000));
  // The application no longer points at the frame that was destroyed.
  EXPECT_EQ(m_app->GetMainFrame(), nullptr);
}

}  // namespace
