// The main window's bars on the real main frame: which show in each mode,
// their commands and states, the search box's history in the settings file,
// the status bar's panes and height, and the ticker fed by the store.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "app_fixture.h"
#include "corlette/feed_records.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "qelapp/main_frame.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_status_bar.h"
#include "qelportfolio/port_views.h"
#include "qelportfolio/transaction_dlg.h"
#include "qelweb/fake_browser.h"
#include "qelweb/html_status_bar.h"
#include "qelweb/html_view.h"
#include "qztest/pdf_text.h"
#include "qelbars/bar_ids.h"
#include "qelbars/frame_bars.h"
#include "qelbars/html_tool_bar.h"
#include "qelbars/port_tool_bar.h"
#include "qelbars/ticker_bar.h"
#include "qelbars/wq_status_bar.h"
#include "qelbars/wq_tool_bar.h"
#include "qelboardview/board_host.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/settings.h"
#include "strimble/search_box.h"
#include "tessary/tessary.h"

namespace {

using namespace app_test;
using namespace qelbars;

// Starts the whole terminal for each test with its own settings folder, English texts and a 1024
// by 768 screen, because the bars' texts and sizes depend on them. The language, the screen size
// and the message box handler outlive a test, so TearDown puts them back.
class FrameBars : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", m_config.path().toStdString().c_str(), 1);
    platform::SetActiveLanguage(platform::Language::English);
    platform::SetScreenSize(platform::Size{1024, 768});
    // The codes are shared by the whole test program. Clearing them keeps a failure that another
    // test asked for from stopping the documents here.
    FailCodes() = {};
    m_previous = platform::SetMessageBoxHandler(
        [](const std::string&, const std::string&, unsigned style) { return platform::MessageBoxDefaultButton(style); });
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(m_previous);
    platform::SetScreenSize(std::nullopt);
    platform::SetActiveLanguage(std::nullopt);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  static CFrameBars& Bars(TestApp& app) { return *app.Frame()->GetBars(); }
  // Buttons and panes take their state from their commands when this message reaches them. The
  // tests send it themselves, so a state can be checked at once without waiting for the event loop
  // to become idle.
  static void IdlePass(TestApp& app) {
    platform::SendMessageToDescendants(app.Frame()->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, TRUE, 0, true);
  }
  // Pending layout and paint events run first, so the picture shows the current state. Only the
  // saving is checked; the picture itself is not compared with anything.
  static void SaveGrab(QWidget* widget, const std::string& name) {
    QApplication::processEvents();
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString::fromStdString(name) + ".png");
    EXPECT_TRUE(widget->grab().save(path));
  }
  // The status bars the frame shows now.
  static std::vector<platform::UINT> ShownStatusBars(TestApp& app) {
    // Collects the control ids in the order of the modes and skips a mode that has no bar.
    // Comparing the result with a list of one id therefore proves both that this bar shows and
    // that the others are hidden.
    std::vector<platform::UINT> shown;
    for (int mode = 0; mode < 3; ++mode)
      if (platform::CControlBar* bar = Bars(app).GetModeStatusBar(mode); bar && bar->IsWindowVisible())
        shown.push_back(static_cast<platform::UINT>(platform::GetDlgCtrlID(bar->GetWidget())));
    return shown;
  }

  QTemporaryDir m_config;
  platform::MessageBoxHandler m_previous;
};

TEST_F(FrameBars, EachModeShowsItsBarsAndTheButtonsFollowTheCommands) {
  ProgramFolder folder;
  TestApp app({true, true, true});
  ASSERT_TRUE(app.InitInstance());
  CFrameBars& bars = Bars(app);
  ASSERT_NE(bars.GetBoardBar(), nullptr);
  ASSERT_NE(bars.GetStatusBar(), nullptr);
  app.Frame()->GetWidget()->show();
  struct Case {
    int mode;
    bool board, pane, web, port, status;
  };
  // The web mode needs the program's web view (its own tests show its bar).
  for (const Case& c : {Case{1, false, false, false, true, false}, Case{0, true, true, false, false, true}}) {
    // Mode 1 comes first, so the step to mode 0 has to bring the board's bars back and hide the
    // portfolio's, not merely leave the first layout alone.
    ASSERT_TRUE(app.Frame()->SetMode(c.mode, TRUE)) << c.mode;
    EXPECT_EQ(bars.GetBoardBar()->isVisible(), c.board) << c.mode;
    EXPECT_EQ(bars.GetPaneBar()->isVisible(), c.pane) << c.mode;
    EXPECT_EQ(bars.GetWebBar()->isVisible(), c.web) << c.mode;
    EXPECT_EQ(bars.GetPortBar()->isVisible(), c.port) << c.mode;
    EXPECT_EQ(bars.GetStatusBar()->IsWindowVisible() != FALSE, c.status) << c.mode;
  }
  // The mode buttons are checked by the frame; commands nobody handles are greyed.
  IdlePass(app);
  CWQToolBar* board = bars.GetBoardBar();
  // In mode 0 its own button 10051 is checked, while 10052 is enabled but not checked. Command
  // 10015 has no handler here, so the idle pass greys it.
  EXPECT_TRUE(board->GetButtonStyle(board->CommandToIndex(10051)) & platform::TBBS_CHECKED);
  EXPECT_FALSE(board->GetButtonStyle(board->CommandToIndex(10052)) & platform::TBBS_CHECKED);
  EXPECT_TRUE(board->GetButtonStyle(board->CommandToIndex(10015)) & platform::TBBS_DISABLED);
  EXPECT_FALSE(board->GetButtonStyle(board->CommandToIndex(10052)) & platform::TBBS_DISABLED);
  SaveGrab(app.Frame()->GetWidget(), "frame_board_mode");
  // A click on the portfolio button switches the mode.
  auto* button = qobject_cast<QToolButton*>(board->ButtonWidget(board->CommandToIndex(10052)));
  ASSERT_NE(button, nullptr);
  button->click();
  QApplication::processEvents();
  EXPECT_EQ(app.Frame()->GetMode(), 1);
  EXPECT_TRUE(bars.GetPortBar()->isVisible());
  // The portfolio bar has its own copy of the mode buttons, and their check marks are brought up
  // to date by another idle pass after the switch.
  IdlePass(app);
  CPortToolBar* port = bars.GetPortBar();
  EXPECT_TRUE(port->GetButtonStyle(port->CommandToIndex(10052)) & platform::TBBS_CHECKED);
  SaveGrab(app.Frame()->GetWidget(), "frame_portfolio_mode");
  app.Frame()->SetMode(2, TRUE);
  SaveGrab(app.Frame()->GetWidget(), "frame_web_mode");
  app.ExitInstance();
}

// Two runs share one settings file: the first fills the search box and exits, the second has to
// find the same history and text. The file is read between them, when the first application is
// gone.
TEST_F(FrameBars, TheSearchBoxIsTheFramesAndKeepsItsHistoryInTheSettingsFile) {
  ProgramFolder folder;
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CQZSearchBox* box = app.Frame()->GetSearchBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, Bars(app).GetBoardBar()->GetSearchBox());
    app.Frame()->SetSearchText("0005", FALSE);
    EXPECT_EQ(box->currentText(), "0005");
    ASSERT_NE(qelboard::GetBoardFrameHost(), nullptr);
    // The board reaches the search box through its host interface and not through the frame. The
    // same box has to change, which shows that the host is connected to this frame.
    qelboard::GetBoardFrameHost()->SetSearchText("2330", FALSE);
    EXPECT_EQ(box->currentText(), "2330");
    // Entries are added oldest first and listed newest first, so after the restart 0700 is at
    // index 0 and 0005 at index 2. The text 0011 is only typed, not added, so the count stays 3
    // while the text itself is still restored.
    for (const char* text : {"0005", "2330", "0700"}) box->AddHistory(text);
    box->setEditText("0011");
    app.ExitInstance();
  }
  QFile ini(QString::fromStdString(qel::DefaultSettingsPath()));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << qel::DefaultSettingsPath();
  const std::string text = ini.readAll().toStdString();
  EXPECT_NE(text.find("[BarSetting]"), std::string::npos) << text;
  EXPECT_NE(text.find("SearchContent-Text=0011"), std::string::npos) << text;
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CQZSearchBox* box = app.Frame()->GetSearchBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "0700");
    EXPECT_EQ(box->itemText(2), "0005");
    EXPECT_EQ(box->currentText(), "0011");
    app.ExitInstance();
  }
}

TEST_F(FrameBars, ASmallScreenAppendsTheSearchBoxAfterTheEightButtons) {
  // The size is set before InitInstance so that the bars are created for the small screen.
  platform::SetScreenSize(platform::Size{640, 480});
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CWQToolBar* board = Bars(app).GetBoardBar();
  // The eight buttons take the indexes 0 to 7, so the search box is the ninth item, at index 8.
  EXPECT_EQ(board->GetCount(), 9);
  EXPECT_EQ(board->GetItemID(8), IDC_SEARCH_BOX);
  EXPECT_NE(board->GetSearchBox(), nullptr);
  // A window as wide as the small screen: the ticker's four cells a row.
  app.Frame()->GetWidget()->resize(640, 480);
  app.Frame()->GetWidget()->show();
  QApplication::processEvents();
  EXPECT_EQ(Bars(app).GetTicker()->VisibleCount(0), 4);
  EXPECT_EQ(Bars(app).GetStatusBar()->GetMinHeight(), 42);
  app.ExitInstance();
}

TEST_F(FrameBars, TheStatusBarHasTwoPanesUnderTheTickerAndShowsNoText) {
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  app.Frame()->GetWidget()->resize(1000, 600);
  app.Frame()->GetWidget()->show();
  QApplication::processEvents();
  CWQStatusBar* status = Bars(app).GetStatusBar();
  ASSERT_EQ(status->GetCount(), 2);
  EXPECT_EQ(status->GetItemID(0), platform::ID_SEPARATOR);
  EXPECT_EQ(status->GetItemID(1), ID_TICKER_PANE);
  // The first pane stretches over the free width, and the second keeps the fixed width of 40 that
  // is read below.
  EXPECT_EQ(status->GetPaneStyle(0), platform::SBPS_STRETCH | platform::SBPS_NOBORDERS);
  EXPECT_EQ(status->GetPaneStyle(1), platform::SBPS_NOBORDERS);
  platform::UINT id = 0, style = 0;
  int width = 0;
  status->GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(platform::GetDlgCtrlID(status->GetWidget()), static_cast<int>(IDW_MAIN_STATUS_BAR));
  // The height: by screen width, at least twice the text's.
  EXPECT_EQ(status->GetMinHeight(), 44);
  EXPECT_EQ(status->GetWidget()->height(), 44);
  platform::SetScreenSize(platform::Size{640, 480});
  // The height is worked out again on request after the screen size changes: 44 at a width of 1024
  // becomes 42 at 640.
  status->UpdateMinHeight();
  EXPECT_EQ(status->GetMinHeight(), 42);
  // Back on the wide screen the screen's share is 44 again. Twice the height of a 40 pixel font is
  // well above that, so the check below shows the text's share winning.
  platform::SetScreenSize(platform::Size{1024, 768});
  QFont large = status->GetWidget()->font();
  large.setPixelSize(40);
  status->GetWidget()->setFont(large);
  QApplication::processEvents();
  EXPECT_EQ(status->GetMinHeight(), 2 * QFontMetrics(large).height());
  EXPECT_EQ(status->GetWidget()->height(), status->GetMinHeight()) << "the frame laid out again";
  EXPECT_EQ(Bars(app).GetTicker()->font().pixelSize(), 40);
  // The ticker covers the bar.
  EXPECT_EQ(Bars(app).GetTicker()->geometry(), status->GetWidget()->rect());
  // A status text changes nothing.
  EXPECT_EQ(status->SendMessage(platform::WM_SETTEXT, 0, reinterpret_cast<platform::LPARAM>("Ready")), 0);
  EXPECT_EQ(status->GetPaneText(0), "");
  app.Frame()->SetMessageText("Ready");
  EXPECT_EQ(status->GetPaneText(0), "");
  app.ExitInstance();
}

// Follows a quote from the feed's entry point through the store to the ticker's text, then checks
// that stopping the service gives back what was subscribed.
TEST_F(FrameBars, TheTickerShowsTheStoresQuotesFromTheFeed) {
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // The main frame's own subscriptions, as the ticker asks for them.
  qelsession::CSubscriptions& subscriptions = app.Frame()->GetSubscriptions();
  app.Frame()->GetWidget()->resize(1024, 600);
  app.Frame()->GetWidget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Frame()->GetWidget()));
  CTickerBar* ticker = Bars(app).GetTicker();
  ASSERT_TRUE(ticker->IsActive()) << "the frame hands on the service's start";
  // Codes are four characters wide, so EUR is asked for with a trailing blank. The records below
  // are filled with four bytes in the same way, without a terminating null.
  EXPECT_TRUE(subscriptions.Quotes().Contains("EUR "));
  EXPECT_TRUE(subscriptions.Quotes().Contains("HSKI"));
  EXPECT_TRUE(subscriptions.Pages().Contains("07850"));
  tagQZISnapshot record{};
  std::memcpy(record.code, "EUR ", 4);
  // The prices are whole numbers with four decimals here: 84712 is shown as 8.4712, and of the ask
  // 84725 only the last two digits follow, giving 8.4712/25.
  record.bid = 84712;
  record.ask = 84725;
  TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &record);
  std::memcpy(record.code, "HSKI", 4);
  // The record is used again for the index, so the currency's bid and ask must be cleared first.
  record.bid = record.ask = 0;
  // The index has two decimals: 2012345 is 20123.45, and less the previous close of 20000.00 that
  // gives the +123.45 in brackets. The code HSKI appears as HSI.
  record.last = 2012345;
  record.previousClose = 2000000;
  record.totalVolume = 54321;
  TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &record);
  // The ticker is read only after this pass, so that updates waiting in the event queue have
  // reached it.
  QApplication::processEvents();
  EXPECT_EQ(ticker->FormatItem(0, 0), "EUR 8.4712/25");
  EXPECT_EQ(ticker->FormatItem(1, 0), "HSI 20123.45(+123.45)");
  EXPECT_EQ(ticker->FormatItem(1, 1), "TV 54321");
  SaveGrab(Bars(app).GetStatusBar()->GetWidget(), "frame_ticker");
  app.StopDataService();
  EXPECT_EQ(subscriptions.Quotes().GetCount(), 0) << "the stop released every quote";
  EXPECT_EQ(subscriptions.Pages().GetCount(), 0);
  app.ExitInstance();
}

// A transaction of the demo market's stock.
qel::CDetail Deal(const char* code, bool buy, int quantity, double amount) {
  qel::CDetail deal;
  std::memcpy(deal.m_code, code, 4);
  deal.m_date = 1700000000;
  deal.m_buy = buy ? 1 : 0;
  deal.m_quantity = quantity;
  // The amount is the total of the deal and the price follows from it: 10000 for 1000 shares is 10
  // each. The quantity must not be zero, and the code must have at least four characters.
  deal.m_price = amount / quantity;
  deal.m_fee = 0;
  deal.m_amount = amount;
  return deal;
}

// A connection in the settings: the program's board opens no options sheet.
void WriteConnection() {
  std::ofstream(qel::DefaultSettingsPath()) << "[HostName]\nHostName=feed.example\nUserID=DEMO\nPassword=secret\n";
}

// Runs the program's own three documents with a fake browser. In each mode one status bar may
// show, it has to lie at the bottom, and the frame's messages have to go to it, except on the
// board, whose bar shows no text.
TEST_F(FrameBars, EachModeShowsItsOwnStatusBarAndItsMessagesGoThere) {
  ProgramFolder folder;
  WriteConnection();
  qelweb::CFakeBrowser* browser = nullptr;
  // The factory has to be in place before the start so that the web view gets a fake browser. The
  // pointer is filled when that browser is created, so it is checked before it is used.
  qelweb::UseFakeBrowsers(&browser);
  {
    TestApp app({false, false, false}, true);  // the program's three documents
    ASSERT_TRUE(app.InitInstance());
    TestMainFrame* frame = app.Frame();
    CFrameBars& bars = Bars(app);
    frame->GetWidget()->resize(900, 600);
    frame->GetWidget()->show();
    ASSERT_NE(frame->GetWebStatusBar(), nullptr);
    ASSERT_NE(frame->GetPortStatusBar(), nullptr);
    EXPECT_EQ(qelweb::GetWebStatusBar(), frame->GetWebStatusBar()) << "the web view reports to it";
    EXPECT_EQ(platform::GetDlgCtrlID(frame->GetWebStatusBar()->GetWidget()), 1005);
    EXPECT_EQ(platform::GetDlgCtrlID(frame->GetPortStatusBar()->GetWidget()), 1007);
    struct Case {
      int mode;
      bool board, web, port;
      platform::UINT status;
      platform::CWnd* messages;
    };
    // Modes 2 and 1 are entered twice, from different modes, so a bar left over from the mode
    // before would show up in the list of visible ones.
    const Case cases[] = {{1, false, false, true, 1007, frame->GetPortStatusBar()},
                          {2, false, true, false, 1005, frame->GetWebStatusBar()},
                          {0, true, false, false, 1003, nullptr},
                          {2, false, true, false, 1005, frame->GetWebStatusBar()},
                          {1, false, false, true, 1007, frame->GetPortStatusBar()}};
    for (const Case& c : cases) {
      ASSERT_TRUE(frame->SetMode(c.mode, TRUE)) << c.mode;
      QApplication::processEvents();
      EXPECT_EQ(bars.GetBoardBar()->isVisible(), c.board) << c.mode;
      EXPECT_EQ(bars.GetPaneBar()->isVisible(), c.board) << c.mode;
      EXPECT_EQ(bars.GetWebBar()->isVisible(), c.web) << c.mode;
      EXPECT_EQ(bars.GetPortBar()->isVisible(), c.port) << c.mode;
      EXPECT_EQ(ShownStatusBars(app), std::vector<platform::UINT>{c.status}) << c.mode;
      EXPECT_EQ(frame->GetMessageBar(), c.messages) << c.mode;
      // The mode's status bar lies along the bottom of the window.
      QWidget* bottom = bars.GetModeStatusBar(c.mode)->GetWidget();
      EXPECT_EQ(bottom->geometry().bottom(), bottom->parentWidget()->rect().bottom()) << c.mode;
    }
    // A command's prompt shows in the portfolio's message pane.
    frame->SetMessageText("Insert transaction record");
    EXPECT_EQ(frame->GetPortStatusBar()->GetPaneText(0), "Insert transaction record");
    SaveGrab(frame->GetWidget(), "frame_portfolio_status");

    // The page's progress and the link under the mouse in the web mode.
    ASSERT_TRUE(frame->SetMode(2, TRUE));
    ASSERT_NE(browser, nullptr);
    CHtmlStatusBar* web = frame->GetWebStatusBar();
    browser->ReportProgress(40, 100);
    EXPECT_EQ(web->GetProgress(), 40);
    EXPECT_TRUE(web->GetProgressBar()->isVisible());
    platform::RECT pane{};
    web->GetItemRect(1, &pane);
    // A RECT's right and bottom lie just outside the area, while a QRect is built from a position
    // and a size. The differences give the size of the pane that the progress bar must fill.
    EXPECT_EQ(web->GetProgressBar()->geometry(), QRect(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top));
    browser->ReportStatus("https://www.qel.invalid/news");
    EXPECT_EQ(web->GetPaneText(0), "https://www.qel.invalid/news");
    SaveGrab(frame->GetWidget(), "frame_web_status");
    // A page may report more progress than its maximum. The bar stops at 100 for 150 of 100.
    browser->ReportProgress(150, 100);
    EXPECT_EQ(web->GetProgress(), 100);
    app.ExitInstance();
  }
  // The factory was given the address of a local variable, so it is removed before the test ends
  // and later tests start without it.
  qelweb::SetBrowserFactory({});
}

// The box is filled by the document and in turn filters it, so the test goes both ways:
// transactions make entries, and a chosen entry reduces both lists.
TEST_F(FrameBars, ThePortfolioBarsSymbolBoxListsTheHoldingsAndFiltersTheViews) {
  ProgramFolder folder;
  TestApp app({true, false, false});  // the program's portfolio
  ASSERT_TRUE(app.InitInstance());
  TestMainFrame* frame = app.Frame();
  auto* detail = dynamic_cast<qel::CPortView*>(qelapp::CMainFrame::GetModeView(1));
  ASSERT_NE(detail, nullptr);
  qel::CPortDoc* doc = detail->GetPortDoc();
  ASSERT_NE(doc, nullptr);
  auto* box = dynamic_cast<qel::CSymbolComboBox*>(frame->GetPortSymbolBox());
  ASSERT_NE(box, nullptr) << "the symbol pickers' box";
  EXPECT_EQ(doc->GetSymbolBox(), box);
  EXPECT_EQ(box->count(), 1) << "All Symbol alone";
  ASSERT_TRUE(doc->AddTransaction(nullptr, Deal("0001", true, 1000, 10000)));
  ASSERT_TRUE(doc->AddTransaction(nullptr, Deal("0002", true, 500, 2500)));
  ASSERT_TRUE(doc->AddTransaction(nullptr, Deal("0001", false, 500, 6000)));
  // Three transactions name only two different stocks, so the box has two entries besides "All
  // Symbol".
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "All Symbol");
  EXPECT_EQ(box->itemText(1).left(4), "0001");
  EXPECT_EQ(box->itemText(2).left(4), "0002");

  frame->GetWidget()->resize(900, 600);
  frame->GetWidget()->show();
  ASSERT_TRUE(frame->SetMode(1, TRUE));
  QApplication::processEvents();
  // The user picks 0002: the document filters both views and the frame hears of it.
  frame->m_commands.clear();
  box->setCurrentIndex(2);
  // Qt emits activated only for a choice made by the user. Changing the index in code does not do
  // it, so the test emits the signal itself.
  emit box->activated(2);
  EXPECT_EQ(std::string(doc->GetFilterCode(), 4), "0002");
  // Only one of the three transactions is of 0002, which leaves one row in the detail list and one
  // in the summary.
  EXPECT_EQ(detail->GetListCtrl().GetItemCount(), 1);
  EXPECT_EQ(doc->GetPortSummaryView()->GetListCtrl().GetItemCount(), 1);
  EXPECT_EQ(frame->m_commands, std::vector<platform::UINT>{qelbars::IDC_SYMBOL_BOX});
  EXPECT_EQ(frame->GetActiveFrame()->GetActiveView(), detail) << "the transactions take the focus";
  SaveGrab(frame->GetWidget(), "frame_portfolio_filtered");
  box->setCurrentIndex(0);
  emit box->activated(0);
  EXPECT_FALSE(doc->HasFilter());
  EXPECT_EQ(detail->GetListCtrl().GetItemCount(), 3);
  // The sums reach the frame's portfolio status bar through its panes' commands.
  IdlePass(app);
  // Half of the 1000 shares of 0001 bought for 10000 cost 5000 and were sold for 6000, a gain of
  // 1,000.00. 0002 was only bought and adds nothing. The pane takes the sum in the idle pass
  // before this line.
  EXPECT_EQ(frame->GetPortStatusBar()->GetPaneText(1), "Realized Sum: 1,000.00");
  SaveGrab(frame->GetWidget(), "frame_portfolio_sums");
  app.ExitInstance();
}

// Presses the key where the focus is and gives the command it posted time to come.
platform::UINT Press(TestMainFrame* frame, const char* key) {
  // Clearing the list first means that the result belongs to this key alone. It is the last
  // command the frame received, or 0 if the key gave none.
  frame->m_commands.clear();
  // Without a window manager a closed dialog hands the activation back to nobody.
  if (!frame->GetWidget()->isActiveWindow()) {
    frame->GetWidget()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget())) << key;
  }
  // The key goes to the widget with the focus, so that a control can keep a key for itself as it
  // would for a user. If nothing has the focus, the main window gets it.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame->GetWidget();
  QTest::keySequence(target, QKeySequence(QString::fromLatin1(key)));
  QApplication::processEvents();
  return frame->m_commands.empty() ? 0 : frame->m_commands.back();
}

// Goes through the three modes in one run and checks which command each key sends there, including
// keys that belong to another mode and must send none.
TEST_F(FrameBars, TheKeysOfEachModeGiveItsCommands) {
  ProgramFolder folder;
  WriteConnection();
  qelweb::CFakeBrowser* browser = nullptr;
  qelweb::UseFakeBrowsers(&browser);
  // Dialogs a key opens are noted and closed.
  std::vector<std::string> dialogs;
  QTimer closer;
  closer.setInterval(20);
  // A dialog opened by a key would hold up the test inside Press. The timer fires in the dialog's
  // own event loop, notes what it was and rejects it.
  QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialogs.push_back(dynamic_cast<qel::CTransactionDlg*>(dialog) ? "transaction" : dialog->windowTitle().toStdString());
      dialog->reject();
    }
  });
  closer.start();
  std::vector<std::string> boxes;
  // Replaces the fixture's handler, which gives the default button, by one that answers No, so
  // that the question before deleting leaves the record in place.
  platform::SetMessageBoxHandler([&boxes](const std::string& text, const std::string&, unsigned) {
    boxes.push_back(text);
    return platform::IDNO;
  });
  {
    TestApp app({false, false, false}, true);  // the program's three documents
    ASSERT_TRUE(app.InitInstance());
    TestMainFrame* frame = app.Frame();
    frame->GetWidget()->resize(1000, 700);
    frame->GetWidget()->show();
    frame->GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
    // The pane kinds switch for real (the period and tick keys need their
    // panes); every other command is only noted.
    // The split, the pane kinds and the symbol steps run for real (zoom needs
    // two panes, the period and tick keys their panes); the rest is only noted.
    const std::set<platform::UINT> real = {10005, 10018, 10019, 10020, 10021, 10030, 11312, 11315, 11318, 10010, 10012};
    // The filter returns true for a command to be held. A held command is still recorded, so Press
    // reports it although nothing happens.
    frame->m_holdCommand = [&real](platform::UINT id) { return real.count(id) == 0; };
    struct Key {
      const char* key;
      platform::UINT command;  // 0: none
    };
    // The order of the rows matters. F8 splits before Ctrl+Z needs two panes, Alt+7 comes just
    // before Ctrl+4 and Ctrl+5, and Alt+4 just before Ctrl+1 to Ctrl+3, so that the pane these
    // keys work on is there.
    const Key board[] = {{"Ctrl+T", 10001}, {"F2", 10051},        {"F3", 10052},       {"F4", 10053},
                         {"F8", 10005},     {"Shift+F8", 10006},  {"Ctrl+Z", 10008},   {"Alt+Return", 10013},
                         {"Ctrl+F", 10014}, {"Ctrl+P", 10017},
                         {"Alt+1", 10018},  {"Alt+2", 10019},     {"Alt+3", 10020},    {"Alt+5", 10030},
                         {"Alt+6", 11312},  {"Alt+8", 11318},     {"Alt+7", 11315},    {"Ctrl+4", 11313},
                         {"Ctrl+5", 11314}, {"Alt+4", 10021},     {"Ctrl+1", 10026},   {"Ctrl+2", 10027},
                         {"Ctrl+3", 10028}, {"Ctrl+D", 0},        {"Ctrl+R", 0}};  // greyed while logged out
    for (const Key& k : board) EXPECT_EQ(Press(frame, k.key), k.command) << "board " << k.key;
    // F3 and F4 were only recorded, as their commands are held, so the frame is still on the
    // board.
    EXPECT_EQ(frame->GetMode(), 0);
    // Two symbols from the search box, then back and forth between them; in
    // the box itself the keys move the cursor.
    CQZSearchBox* search = frame->GetSearchBox();
    ASSERT_NE(search, nullptr);
    // Two entries are the least that give a step back and a step forward. The board ends on 0002,
    // so one step left reaches 0001, one right returns, and a second right has nothing newer to go
    // to.
    for (const char* code : {"0001", "0002"}) {
      search->setFocus();
      search->setEditText(code);
      QTest::keyClick(search->lineEdit(), Qt::Key_Return);
      QApplication::processEvents();
    }
    EXPECT_EQ(Press(frame, "Ctrl+Left"), 0u) << "the search box's own key";
    // After Escape the box no longer takes the arrow keys, and the same Ctrl+Left now reaches the
    // board.
    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Press(frame, "Ctrl+Left"), 10012u);
    EXPECT_EQ(Press(frame, "Ctrl+Right"), 10010u);
    EXPECT_EQ(Press(frame, "Ctrl+Right"), 0u) << "greyed at the newest";

    // The portfolio: its print key prints both lists.
    frame->m_holdCommand = {};
    EXPECT_EQ(Press(frame, "F3"), 10052u);
    ASSERT_EQ(frame->GetMode(), 1);
    auto* detail = dynamic_cast<qel::CPortView*>(qelapp::CMainFrame::GetModeView(1));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->GetPortDoc()->AddTransaction(nullptr, Deal("0001", true, 1000, 10000)));
    const QString pdf = QDir(QString::fromStdString(::testing::TempDir())).filePath("frame_keys_portfolio.pdf");
    // A file from an earlier run is removed, so finding one afterwards proves that this key press
    // printed it.
    QFile::remove(pdf);
    {
      // While this object lives, printing goes to the given PDF file without a print dialog. The
      // setting ends with the block.
      const qztest::ScopedEnv unattended(platform::kPrintToPdfVariable, pdf.toStdString());
      EXPECT_EQ(Press(frame, "Ctrl+P"), qel::ID_PORT_PRINT);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(qztest::PdfPageText(pdf, 1).contains("Detail of portfolio"));
    // Ins, Del and Enter are the transaction view's keys.
    detail->GetWidget()->setFocus();
    // Enter and Del act on a record in the list, so the first row is selected and given the focus
    // before the keys are pressed.
    detail->GetListCtrl().SetItemState(0, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                                       platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    for (const char* key : {"Ins", "Return"}) {
      dialogs.clear();
      Press(frame, key);
      // The wait covers several rounds of the 20 ms timer, so a second dialog opened by mistake
      // would also be noted and fail the comparison.
      QTest::qWait(100);
      EXPECT_EQ(dialogs, std::vector<std::string>{"transaction"}) << key;
    }
    Press(frame, "Del");
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to delete this record ?"});
    EXPECT_EQ(detail->GetPortDoc()->GetPortfolio().Transactions().size(), 1u) << "answered No";
    EXPECT_EQ(Press(frame, "Alt+1"), 0u) << "the board's keys are the board's";

    // The web page: the browser's keys.
    EXPECT_EQ(Press(frame, "F4"), 10053u);
    ASSERT_EQ(frame->GetMode(), 2);
    ASSERT_NE(browser, nullptr);
    // Two pages are opened after the home page so that Alt+Left has a page to go back to and
    // Alt+Right one to return to.
    qelweb::GetWebView()->OpenAddress("https://one.example/");
    qelweb::GetWebView()->OpenAddress("https://two.example/");
    // Only the print command is held now, because it would open a dialog. Back, forward, refresh
    // and stop run and reach the fake browser.
    frame->m_holdCommand = [](platform::UINT id) { return id == 10047; };  // the print dialog
    EXPECT_EQ(Press(frame, "Alt+Left"), 10042u);
    EXPECT_EQ(browser->LocationURL(), "https://one.example/");
    EXPECT_EQ(Press(frame, "Alt+Right"), 10041u);
    EXPECT_EQ(browser->LocationURL(), "https://two.example/");
    EXPECT_EQ(Press(frame, "F5"), 10044u);
    EXPECT_EQ(Press(frame, "Esc"), 10043u);
    // The list holds the calls since the browser was created, starting with the home page.
    // Comparing it whole shows that each key made one call, in the order pressed.
    EXPECT_EQ(browser->m_calls, (std::vector<std::string>{"navigate https://www.qel.invalid/",
                                                          "navigate https://one.example/",
                                                          "navigate https://two.example/", "back", "forward",
                                                          "refresh", "stop"}));
    EXPECT_EQ(Press(frame, "Ctrl+P"), 10047u);
    EXPECT_EQ(Press(frame, "Ctrl+Z"), 0u);
    // F2 is not held here, so it both sends its command and brings the board back.
    EXPECT_EQ(Press(frame, "F2"), 10051u);
    EXPECT_EQ(frame->GetMode(), 0);
    app.ExitInstance();
  }
  closer.stop();
  qelweb::SetBrowserFactory({});
}

}  // namespace
