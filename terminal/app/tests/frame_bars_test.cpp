// The main window's bars on the real main frame: which show in each mode,
// their commands and states, the search box's history in the settings file,
// the status bar's panes and height, and the ticker fed by the store.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <map>

#include "app_fixture.h"
#include "corlette/feed_records.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "qelapp/main_frame.h"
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

class FrameBars : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", m_config.path().toStdString().c_str(), 1);
    platform::SetActiveLanguage(platform::Language::English);
    platform::SetScreenSize(platform::Size{1024, 768});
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
  static void IdlePass(TestApp& app) {
    platform::SendMessageToDescendants(app.Frame()->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, TRUE, 0, true);
  }
  static void SaveGrab(QWidget* widget, const std::string& name) {
    QApplication::processEvents();
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString::fromStdString(name) + ".png");
    EXPECT_TRUE(widget->grab().save(path));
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
  IdlePass(app);
  CPortToolBar* port = bars.GetPortBar();
  EXPECT_TRUE(port->GetButtonStyle(port->CommandToIndex(10052)) & platform::TBBS_CHECKED);
  SaveGrab(app.Frame()->GetWidget(), "frame_portfolio_mode");
  app.Frame()->SetMode(2, TRUE);
  SaveGrab(app.Frame()->GetWidget(), "frame_web_mode");
  app.ExitInstance();
}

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
    qelboard::GetBoardFrameHost()->SetSearchText("2330", FALSE);
    EXPECT_EQ(box->currentText(), "2330");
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
  platform::SetScreenSize(platform::Size{640, 480});
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CWQToolBar* board = Bars(app).GetBoardBar();
  EXPECT_EQ(board->GetCount(), 9);
  EXPECT_EQ(board->GetItemID(8), IDC_SEARCH_BOX);
  EXPECT_NE(board->GetSearchBox(), nullptr);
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
  status->UpdateMinHeight();
  EXPECT_EQ(status->GetMinHeight(), 42);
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
  EXPECT_TRUE(subscriptions.Quotes().Contains("EUR "));
  EXPECT_TRUE(subscriptions.Quotes().Contains("HSKI"));
  EXPECT_TRUE(subscriptions.Pages().Contains("07850"));
  tagQZISnapshot record{};
  std::memcpy(record.code, "EUR ", 4);
  record.bid = 84712;
  record.ask = 84725;
  TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &record);
  std::memcpy(record.code, "HSKI", 4);
  record.bid = record.ask = 0;
  record.last = 2012345;
  record.previousClose = 2000000;
  record.totalVolume = 54321;
  TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &record);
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

}  // namespace
