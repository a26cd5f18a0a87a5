// The web page mode of the main frame over the program's web page template
// and the fake browser.

#include <gtest/gtest.h>
#include <QMenuBar>

#include "app_fixture.h"
#include "cormist/da32.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelapp/app_strings.h"
#include "qelapp/main_frame.h"
#include "qelweb/fake_browser.h"
#include "qelweb/html_view.h"

namespace {

using namespace app_test;

// Each test runs with message boxes answered by their default button, so none waits for a user,
// and with browsers that are fakes. Both settings are global, hence the restoring in TearDown.
class WebModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is fixed because a test compares a menu's English text.
    platform::SetActiveLanguage(platform::Language::English);
    FailCodes() = {};
    m_previous = platform::SetMessageBoxHandler(
        [](const std::string&, const std::string&, unsigned style) { return platform::MessageBoxDefaultButton(style); });
    qelweb::UseFakeBrowsers(&m_browser);
  }
  void TearDown() override {
    // The factory installed in SetUp writes through the address of m_browser, which dies with the
    // fixture, so it must not outlive the test.
    qelweb::SetBrowserFactory({});
    platform::SetMessageBoxHandler(m_previous);
    platform::SetActiveLanguage(std::nullopt);
  }
  // Stays null until the frame makes its browser, which lets a test tell when that happens.
  qelweb::CFakeBrowser* m_browser = nullptr;
  platform::MessageBoxHandler m_previous;
};

TEST_F(WebModeTest, TheWebModeOpensTheHomePageAndLeavingItBlanksThePage) {
  ProgramFolder folder;
  TestApp app({true, false, true}, true);
  ASSERT_TRUE(app.InitInstance());
  qelapp::CMainFrame* frame = app.GetMainFrame();
  EXPECT_TRUE(frame->m_bBrowserUsable);
  ASSERT_NE(qelweb::GetWebView(), nullptr);
  EXPECT_EQ(m_browser, nullptr) << "no browser before the mode first shows";

  // The mode is changed by the command message instead of a direct SetMode call, so the frame's
  // command routing is covered as well.
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_WEB, 0);
  EXPECT_EQ(frame->GetMode(), 2);
  ASSERT_NE(m_browser, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://www.qel.invalid/");
  EXPECT_EQ(frame->MDIGetActive(), qelweb::GetWebView()->GetParentFrame());
  const QList<QAction*> menus = frame->GetMenuBar()->actions();
  // Stops the test before menus[2] could be read past the end of a shorter menu bar.
  ASSERT_GT(menus.size(), 3);
  EXPECT_EQ(menus[2]->text(), "My F&avorite");
  EXPECT_NE(qelweb::GetWebView()->GetFavoritesMenu(), nullptr);

  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_BOARD, 0);
  EXPECT_EQ(frame->GetMode(), 0);
  EXPECT_EQ(m_browser->LocationURL(), "about:blank");
  EXPECT_EQ(qelweb::GetWebView()->GetFavoritesMenu(), nullptr) << "its menu went";

  // An address to open goes to the web view, in the web mode.
  qelweb::CFakeBrowser* first = m_browser;
  frame->OpenURL("https://news.example/today");
  EXPECT_EQ(frame->GetMode(), 2);
  EXPECT_EQ(m_browser, first) << "made once";
  EXPECT_EQ(m_browser->LocationURL(), "https://news.example/today");
  EXPECT_NE(qelweb::GetWebView()->GetFavoritesMenu(), nullptr);
  app.ExitInstance();
}

TEST_F(WebModeTest, ABrowserThatCannotBeMadeTakesTheModeAway) {
  ProgramFolder folder;
  TestApp app({true, false, true}, true);
  ASSERT_TRUE(app.InitInstance());
  qelapp::CMainFrame* frame = app.GetMainFrame();
  // Replacing the factory after InitInstance is early enough, since the browser is made only when
  // the web mode first shows. The null pointer it returns plays the failed creation.
  qelweb::SetBrowserFactory(
      [](QWidget*, const qelweb::BrowserOptions&) { return std::unique_ptr<qelweb::IBrowser>(); });
  // Cleared first, so that the code checked below can only come from this SetMode call.
  _da32SetErrCode(0, __FILE__, __LINE__);
  EXPECT_FALSE(frame->SetMode(2, TRUE));
  EXPECT_EQ(da32GetErrCode(), 12080u);
  EXPECT_FALSE(frame->m_bBrowserUsable);
  EXPECT_EQ(frame->GetMode(), 0);
  EXPECT_EQ(frame->MDIGetActive(), qelapp::CMainFrame::GetModeView(0)->GetParentFrame());
  // A second request, now by command, must leave the board mode in place too.
  frame->SendMessage(platform::WM_COMMAND, qelapp::ID_MODE_WEB, 0);
  EXPECT_EQ(frame->GetMode(), 0);
  app.ExitInstance();
}

}  // namespace
