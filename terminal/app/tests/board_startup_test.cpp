// The terminal's start with its real price board template.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include "app_fixture.h"
#include "platform/message_box.h"
#include "qelapp/main_frame.h"
#include "qelapp/terminal_app.h"
#include "qelboardcore/page_file.h"
#include "qelboardview/board_host.h"
#include "qelboardview/wq_view.h"
#include "qelshellcore/settings.h"

namespace {

using namespace app_test;

// Each test gets its own settings folder and runs without a user. Message boxes answer themselves
// and are kept in m_boxes, and modal dialogs are rejected by a timer and their titles kept in
// m_sheets, so both lists can be compared after the start.
class BoardStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", m_config.path().toStdString().c_str(), 1);
    m_previous = platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned style) {
      m_boxes.push_back(text);
      return platform::MessageBoxDefaultButton(style);
    });
    // The real options sheet runs modally: each one shown is noted and cancelled.
    m_closer.setInterval(20);
    // A modal dialog runs its own event loop and blocks the test body until it closes. Timers
    // still fire in that loop, so polling every 20 ms is what lets the test go on.
    QObject::connect(&m_closer, &QTimer::timeout, [this] {
      if (auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        m_sheets.push_back(sheet->windowTitle().toStdString());
        sheet->reject();
      }
    });
    m_closer.start();
  }
  void TearDown() override {
    m_closer.stop();
    // The installed handler captures this fixture, so the earlier one has to be back before the
    // fixture is destroyed.
    platform::SetMessageBoxHandler(m_previous);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  QTemporaryDir m_config;
  std::vector<std::string> m_boxes;
  std::vector<std::string> m_sheets;
  QTimer m_closer;
  platform::MessageBoxHandler m_previous;
};

TEST_F(BoardStartup, TheBoardOpensItsPageAndAnIncompleteConnectionOpensTheOptionsOnce) {
  ProgramFolder folder;
  {
    qelapp::CTerminalApp app;
    ASSERT_TRUE(app.InitInstance());
    CWQView* view = GetPriceBoardView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(qelapp::CMainFrame::GetModeView(0), view);
    ASSERT_NE(GetPriceBoardDoc(), nullptr);
    EXPECT_EQ(view->GetSplitWnd()->GetPaneCount(), 1);
    EXPECT_TRUE(m_sheets.empty()) << "posted, not run in the start";
    // The board's keys are the main window's while the board shows.
    std::vector<QString> keys;
    for (const QShortcut* shortcut : app.GetMainFrame()->GetWidget()->findChildren<QShortcut*>())
      keys.push_back(shortcut->key().toString());
    for (const char* key : {"F8", "Shift+F8", "Ctrl+Z", "Alt+Return", "Ctrl+P", "Ctrl+F"})
      EXPECT_NE(std::find(keys.begin(), keys.end(), QString(key)), keys.end()) << key;
    // The start only posts the request for the options. This pass delivers it, and the timer
    // closes the sheet inside the same call, so m_sheets holds its one title on return.
    QApplication::processEvents();
    EXPECT_EQ(m_sheets, std::vector<std::string>{"Option"});
    // The board is saved with the other documents at the end.
    view->GetPageData()->m_lineSpacing = 9;
    app.ExitInstance();
  }
  EXPECT_TRUE(m_boxes.empty());

  // The saved page opens at the next start.
  m_sheets.clear();
  {
    qelapp::CTerminalApp app;
    ASSERT_TRUE(app.InitInstance());
    QApplication::processEvents();
    ASSERT_NE(GetPriceBoardDoc(), nullptr);
    // The 9 was set in memory in the first run, and ExitInstance wrote it. Both runs share one
    // ProgramFolder, so the second start reads that page back.
    EXPECT_EQ(GetPriceBoardDoc()->GetPageData()->m_lineSpacing, 9);
    EXPECT_EQ(m_sheets.size(), 1u) << "still no user id";
    app.ExitInstance();
  }
}

TEST_F(BoardStartup, AConnectionInTheSettingsLeavesTheOptionsShut) {
  ProgramFolder folder;
  // The stream is a temporary that is flushed and closed at the end of this statement, so the
  // settings are complete on disk before InitInstance reads them.
  std::ofstream(qel::DefaultSettingsPath()) << "[HostName]\nHostName=feed.example\nUserID=DEMO\nPassword=secret\n";
  qelapp::CTerminalApp app;
  ASSERT_TRUE(app.InitInstance());
  QApplication::processEvents();
  ASSERT_NE(GetPriceBoardDoc(), nullptr);
  EXPECT_FALSE(GetPriceBoardDoc()->GetPageData()->IsConnectInfoIncomplete());
  EXPECT_TRUE(m_sheets.empty());
  app.ExitInstance();
}

}  // namespace
