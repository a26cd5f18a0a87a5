/*
 * Runs the terminal's start and stop in-process and checks what a user or the next run would find:
 * message boxes, windows, modes, profile values and stored versions. Each test makes a
 * ProgramFolder first, starts a TestApp on it with InitInstance, and ends with ExitInstance before
 * reading back what was left on disk. The shared FailCodes() and Log() carry state between the
 * fixture code and the tests, so they are reset before use. Message boxes are answered by a
 * handler, the modal system warning by a timer.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <memory>
#include "app_fixture.h"
#include "platform/clock.h"
#include "platform/disk_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelapp/app_strings.h"
#include "qelapp/main_frame.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/user_files.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellframes/system_warning_dialog.h"
#include "tessary/tessary.h"

namespace {

using namespace app_test;
using platform::File;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected messages are compared as English literals, so the language is pinned.
    platform::SetActiveLanguage(platform::Language::English);
    FailCodes() = {};
    Log().clear();
    // Taking the style's default button keeps a box from blocking the run, while its text is kept
    // for comparison. The handler captures this, so TearDown must put the previous one back before
    // the fixture goes.
    m_previous = platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned style) {
      m_boxes.push_back(text);
      return platform::MessageBoxDefaultButton(style);
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(m_previous);
    platform::SetActiveLanguage(std::nullopt);
  }
  std::vector<std::string> m_boxes;
  platform::MessageBoxHandler m_previous;
};

// Answers the system warning once it shows: Continue or Cancel, the check box as given.
void AnswerWarning(int button, bool check, bool* shown) {
  // The lambda copies its arguments because AnswerWarning returns before the timer fires. While no
  // system warning is the active modal widget it re-arms itself every 20 ms. The flag behind shown
  // is the caller's and must still exist when the dialog is found.
  QTimer::singleShot(20, [=] {
    auto* dialog = dynamic_cast<CSystemWarningDlg*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerWarning(button, check, shown);
      return;
    }
    *shown = true;
    // The box is set before the click, because the click is what answers the dialog.
    if (auto* box = qobject_cast<QCheckBox*>(dialog->GetDlgItem(qelframes::IDC_DONT_SHOW))) box->setChecked(check);
    qobject_cast<QPushButton*>(dialog->GetDlgItem(button))->click();
  });
}

TEST_F(StartupTest, FailuresShowTheirMessageAndLeaveNoWindow) {
  struct Case {
    const char* name;
    std::string message;  // empty: the start goes on
    int ignoreWeb;        // -1: not set
    int button;           // the warning's answer, 0: no warning expected
    bool check;
    int ignoreWebAfter;
  } const cases[] = {
      {"user file held", "Can not open user file [Qel.idx/Qel.bdf].", -1, 0, false, -1},
      {"SymData a file", "Data file open Error", -1, 0, false, -1},
      {"portfolio error", "", -1, 0, false, -1},
      {"no browser, IgnoreWeb 1", "", 1, 0, false, 1},
      {"no browser, Continue checked", "", 0, platform::IDOK, true, 1},
      {"no browser, Continue", "", -1, platform::IDOK, false, 0},
      {"no browser, Cancel", "", 0, platform::IDCANCEL, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per row, so boxes and fail codes are reset here for each case.
    m_boxes.clear();
    FailCodes() = {};
    const std::string name = c.name;
    auto folder = std::make_unique<ProgramFolder>(name != "SymData a file");
    // Declared after folder and outside the if, so the exclusive hold lasts through InitInstance
    // and is released before the folder is destroyed.
    std::unique_ptr<File> held;
    if (name == "user file held") {
      // Opening "Qel" once creates Qel.idx; it is closed again so that the exclusive open below
      // meets no other handle.
      CUserFile made;
      ASSERT_TRUE(made.Open(folder->Path("Qel").c_str()));
      made.Close();
      held = platform::CurrentFileSystem().Open(folder->Path("Qel.idx"), File::modeReadWrite | File::shareExclusive);
    }
    if (name == "SymData a file")
      platform::CurrentFileSystem().Open(folder->Path("SymData"), File::modeCreate | File::modeReadWrite);
    if (name == "portfolio error") FailCodes()[qelapp::kPortfolioTemplate] = 10506;
    // A starts-with test: rfind from position 0 gives 0 for "no browser, Cancel" and npos for
    // "portfolio error".
    const bool noBrowser = name.rfind("no browser", 0) == 0;
    if (noBrowser) FailCodes()[qelapp::kWebTemplate] = 12080;
    // With -1 the key stays absent, so the start meets a profile that has no IgnoreWeb.
    if (c.ignoreWeb >= 0) {
      platform::ProfileFile profile(qel::DefaultSettingsPath());
      profile.WriteInt("Setting", "IgnoreWeb", c.ignoreWeb);
    }
    bool warned = false;
    // Armed before InitInstance, which does not return until the modal warning is answered; the
    // timer fires inside the dialog's own event loop.
    if (c.button != 0) AnswerWarning(c.button, c.check, &warned);

    BOOL started;
    {
      TestApp app({true, true, true});
      started = app.InitInstance();
      // This case has to be picked by name first: its message in the table is empty, so further
      // down it would be taken for a successful start. Only the number of boxes is checked, not
      // the text.
      if (name == "portfolio error") {
        ASSERT_FALSE(started);
        ASSERT_EQ(m_boxes.size(), 1u);
      } else if (!c.message.empty()) {
        EXPECT_FALSE(started);
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.message});
      } else if (c.button == platform::IDCANCEL) {
        EXPECT_FALSE(started);
        EXPECT_TRUE(m_boxes.empty());
      } else {
        EXPECT_TRUE(started);
        EXPECT_TRUE(m_boxes.empty());
        ASSERT_NE(app.GetMainFrame(), nullptr);
        EXPECT_EQ(app.GetMainFrame()->m_bBrowserUsable, !noBrowser);
      }
      EXPECT_EQ(warned, c.button != 0);
      // Called after a refused start too, which must leave no data service running either.
      app.ExitInstance();
      EXPECT_FALSE(app.IsDataServiceRunning());
    }
    // The app is already destroyed here; pending events are handled before the windows are
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(VisibleWindows(), 0);
    if (c.ignoreWebAfter >= 0) {
      platform::ProfileFile profile(qel::DefaultSettingsPath());
      // The default of -1 makes a missing key fail instead of passing as 0. Continue with the box
      // checked turns 0 into 1; Continue without it writes 0 where no key was.
      EXPECT_EQ(profile.GetInt("Setting", "IgnoreWeb", -1), c.ignoreWebAfter);
    }
  }
}

TEST_F(StartupTest, DocumentsOpenPortfolioWebBoardAndEmptyPositionsAreSkipped) {
  ProgramFolder folder;
  {
    TestApp app({true, false, true});
    ASSERT_TRUE(app.InitInstance());
    // The whole log is compared, so an entry for the empty middle position would fail. The
    // portfolio is created first, yet the start ends in mode 0, the board.
    EXPECT_EQ(Log(), (std::vector<std::string>{"new portfolio", "new board"}));
    EXPECT_FALSE(app.GetMainFrame()->m_bBrowserUsable) << "no web template: the browser is unusable";
    EXPECT_EQ(app.GetMainFrame()->GetMode(), 0);
    EXPECT_EQ(app.GetMainFrame()->GetWidget()->objectName().toStdString(), qelapp::kMainWindowClass);
    app.ExitInstance();
  }
}

TEST_F(StartupTest, CloseStopsInOrder) {
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // Mode 1 differs from both the board's 0 and the -1 read for a missing key, so the check at the
  // end proves that this mode was saved.
  app.GetMainFrame()->SetMode(1, TRUE);
  // Drops the entries of the start, so that index 0 is the first thing the close logs.
  Log().clear();
  app.GetMainFrame()->SendMessage(platform::WM_CLOSE);
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  // The views hear of the stop before anything goes; the board is saved before the portfolio.
  ASSERT_GE(Log().size(), 4u);
  EXPECT_EQ(Log()[0], "view service 0 (running)");
  EXPECT_EQ(Log()[1], "view service 0 (running)");
  EXPECT_EQ(Log()[2], "save board");
  EXPECT_EQ(Log()[3], "save portfolio");
  // Compared whole, unlike Log(): both saves must come before the user file closes, and the store
  // stops last.
  EXPECT_EQ(app.StopLog(), (std::vector<std::string>{"save board", "save portfolio", "close user file",
                                                      "stop frame manager", "stop store"}));
  app.ExitInstance();
  platform::ProfileFile profile(qel::DefaultSettingsPath());
  EXPECT_EQ(profile.GetInt("FrameUI", "Mode", -1), 1);
  EXPECT_NE(profile.GetString("FrameUI", "wp.right", ""), "");
}

TEST_F(StartupTest, ModesSwitchTheChildFramesAndTheChildFramesIgnoreClose) {
  ProgramFolder folder;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  qelapp::CMainFrame* frame = app.GetMainFrame();
  auto* board = qelapp::CMainFrame::GetModeView(0)->GetParentFrame();
  auto* portfolio = qelapp::CMainFrame::GetModeView(1)->GetParentFrame();
  EXPECT_EQ(frame->MDIGetActive(), board);
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_PORTFOLIO, 0);
  EXPECT_EQ(frame->GetMode(), 1);
  EXPECT_EQ(frame->MDIGetActive(), portfolio);
  // No web template: F4 does nothing and stays greyed.
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_WEB, 0);
  EXPECT_EQ(frame->GetMode(), 1);
  // The direct call is refused as well, not just the menu command.
  EXPECT_FALSE(frame->SetMode(2, TRUE));
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_BOARD, 0);
  EXPECT_EQ(frame->GetMode(), 0);
  EXPECT_EQ(frame->MDIGetActive(), board);
  // The board is active at this point, so a next or previous command that took effect would show
  // as a different active frame below.
  for (platform::UINT command : {platform::SC_CLOSE, platform::SC_NEXTWINDOW, platform::SC_PREVWINDOW})
    board->SendMessage(platform::WM_SYSCOMMAND, command, 0);
  EXPECT_EQ(frame->GetChildFrames().size(), 2u) << "the child frames stay";
  EXPECT_EQ(frame->MDIGetActive(), board);
  app.ExitInstance();
}

// Slot 0 keeps a date from 19970101 to today; anything else becomes 19970101.
TEST_F(StartupTest, DatabaseDateInSlotZero) {
  // Fixes today at 20261219, which makes 20261220 a date in the future. The time is built from
  // local time, so the day holds in any time zone.
  platform::TestClock clock(std::chrono::system_clock::time_point(
      std::chrono::seconds(platform::LocalToEpochSeconds(2026, 12, 19, 10, 0))));
  struct Case {
    const char* stored;
    const char* after;
  } const cases[] = {
      {"19970101", "19970101"}, {"20261219", "20261219"}, {"20261220", "19970101"},
      {"2026121", "19970101"},  {"2026121A", "19970101"}, {"19961231", "19970101"},
  };
  // One folder serves all rows; each pass overwrites the slot 0 that the one before left.
  ProgramFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      // Exists just to give the library a window handle. Window and library session both end with
      // this block, before the app starts its own.
      struct Window : platform::MessageWindow {
        platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
      } window;
      ASSERT_TRUE(TessaryInitEx1(window.GetSafeHwnd(), folder.Path("SymData").c_str(), 5, 0));
      // A slot is passed as a whole 256-byte buffer, zeroed beyond the text.
      char slot[256] = {};
      std::strcpy(slot, c.stored);
      TessarySetRegData(0, slot);
      TessaryFini();
    }
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    char slot[256] = {};
    TessaryGetRegData(0, slot);
    EXPECT_STREQ(slot, c.after);
    app.ExitInstance();
  }
}

TEST_F(StartupTest, OldUserFileKeepsItsVersionThroughARun) {
  ProgramFolder folder;
  {
    // This first run creates the user file that the next block stamps with the old version.
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    app.ExitInstance();
  }
  {
    CUserFile file;
    ASSERT_TRUE(file.Open(folder.Path("Qel").c_str()));
    file.SetUserVersion(CUserFile::kOldPageVersion);
    file.Close();
  }
  {
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // Shows that the app really opened the stamped file.
    EXPECT_EQ(GetUserFile().GetFoundVersion(), CUserFile::kOldPageVersion);
    app.ExitInstance();
  }
  // Opened afresh after the app is gone, so the version comes from disk and shows that the run did
  // not raise it.
  CUserFile file;
  ASSERT_TRUE(file.Open(folder.Path("Qel").c_str()));
  EXPECT_EQ(file.GetFoundVersion(), CUserFile::kOldPageVersion);
  file.Close();
}

}  // namespace
