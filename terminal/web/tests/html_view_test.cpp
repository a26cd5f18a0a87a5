// The web page view over the fake browser: the document's check, the
// commands, the address box, the events, the favourites and printing.

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "cormist/da32.h"
#include "platform/frame_wnd.h"
#include "platform/menu_resources.h"
#include "platform/notify.h"
#include "qelweb/fake_browser.h"
#include "qelweb/html_doc.h"
#include "qelweb/html_status_bar.h"
#include "qelweb/html_view.h"
#include "qelweb/web_ids.h"
#include "qelweb/web_resources.h"
#include "strimble/search_box.h"
#include "view_frame.h"
#include "web_test_support.h"

namespace {

using namespace platform;
using namespace qelweb;

// Every test runs against its own scratch data folder, login session and fake browser. A test
// calls Open, then CreateBrowser on the view, and m_browser may be used only after that. Close
// comes last, while the session and the document still exist.
class HtmlViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "favXXXXXX";
    // mkdtemp writes the real folder name over the six X characters, so it needs the string's own
    // buffer, and pattern is copied to m_data only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    ::setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    UseFakeBrowsers(&m_browser);
  }
  void TearDown() override {
    // The factory and the status bar pointer are global and would outlast the fixture.
    // UseFakeBrowsers was given the address of m_browser, which dies with this object, so the
    // factory is emptied here.
    SetBrowserFactory({});
    // Frame::View registered a bar that belongs to the frame, so the global pointer must not stay
    // behind for the next test.
    SetWebStatusBar(nullptr);
    std::filesystem::remove_all(m_data);
  }
  // The view's document, made the way the template makes it.
  CHtmlView* Open() {
    // The frame is made on the heap and ended with DestroyWindow in Close; the fixture has no
    // delete for it.
    m_frame = new webtest::Frame;
    CHtmlView* view = m_frame->View(&m_doc);
    EXPECT_NE(view, nullptr);
    return view;
  }
  void Close() {
    // The null check and the reset below let Close run without a frame, or twice.
    if (m_frame) m_frame->DestroyWindow();
    m_frame = nullptr;
  }
  void Enter(const char* text) { m_frame->Enter(text); }
  void Notify(UINT code, NMHDR* header) { m_frame->Notify(code, header); }
  // Runs the command update for one id against the current web view and reads the flag it leaves
  // in ui, so the tests see the state a menu item would get.
  BOOL Enabled(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(GetWebView(), TRUE);
    return ui.m_enabled ? TRUE : FALSE;
  }
  QStringList History() const { return m_frame->History(); }

  std::string m_data;
  // Members are destroyed in reverse order, so the session's host and page outlive the document
  // declared after them.
  webtest::Session m_session;
  CHtmlDoc m_doc;
  webtest::Frame* m_frame = nullptr;
  // Null until the view creates its browser, which fills it through the address given in SetUp.
  // The tests borrow the pointer and do not delete it.
  CFakeBrowser* m_browser = nullptr;
};

TEST_F(HtmlViewTest, WithoutABrowserTheDocumentRecordsTheMissingBrowser) {
  // The fake factory from SetUp is taken away, and the engine's process path is set to a name that
  // does not exist in the new folder, so neither a fake nor a real browser can be found.
  SetBrowserFactory({});
  ::setenv("QTWEBENGINEPROCESS_PATH", (m_data + "/none").c_str(), 1);
  CHtmlView* view = Open();
  EXPECT_FALSE(view->IsBrowserAvailable());
  // The code is set to zero first, so the 12080 read below must come from OnNewDocument.
  _da32SetErrCode(0, __FILE__, __LINE__);
  EXPECT_FALSE(m_doc.OnNewDocument());
  EXPECT_EQ(da32GetErrCode(), 12080u);
  // The first call fails and the second returns TRUE with still no browser made. A TRUE from
  // CreateBrowser is therefore no proof that a browser exists.
  EXPECT_FALSE(view->CreateBrowser());
  EXPECT_TRUE(view->CreateBrowser()) << "tried once";
  view->OpenAddress("https://www.qel.invalid/");  // nothing to open it with
  ::unsetenv("QTWEBENGINEPROCESS_PATH");
  Close();
}

// The history and button states are checked straight after each call, with no waiting, so this
// test relies on the fake ending its loads inside the call.
TEST_F(HtmlViewTest, ATypedAddressJoinsTheHistoryOnceLoadedALinkOrBackDoesNot) {
  CHtmlView* view = Open();
  EXPECT_TRUE(m_doc.OnNewDocument());
  ASSERT_TRUE(view->CreateBrowser());
  ASSERT_NE(m_browser, nullptr);
  EXPECT_FALSE(Enabled(ID_WEB_BACKWARD));
  EXPECT_FALSE(Enabled(ID_WEB_FORWARD));

  Enter("https://one.example/");
  EXPECT_EQ(History(), QStringList{"https://one.example/"});
  EXPECT_FALSE(view->IsTypedAddress());
  // A link moves the page without the address box having been entered: the box shows the new
  // address, but the history keeps its one typed entry.
  m_browser->FollowLink("https://two.example/");
  EXPECT_EQ(m_frame->m_box->currentText(), "https://two.example/");
  EXPECT_EQ(History(), QStringList{"https://one.example/"});
  EXPECT_TRUE(Enabled(ID_WEB_BACKWARD));
  EXPECT_FALSE(Enabled(ID_WEB_FORWARD));

  // With two pages visited, Back lands on the first, so Back goes grey and Forward becomes
  // possible. Neither step may add to the typed history.
  view->OnCmdMsg(ID_WEB_BACKWARD, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://one.example/");
  EXPECT_FALSE(Enabled(ID_WEB_BACKWARD));
  EXPECT_TRUE(Enabled(ID_WEB_FORWARD));
  EXPECT_EQ(History(), QStringList{"https://one.example/"});
  view->OnCmdMsg(ID_WEB_FORWARD, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://two.example/");
  // Esc in the box gives the page the focus.
  NMHDR header{};
  Notify(SBN_ESCAPE, &header);
  // A widget can have the focus only in an active window, so the check also passes where the
  // desktop did not activate the frame.
  EXPECT_TRUE(m_browser->Widget()->hasFocus() || !m_frame->GetWidget()->isActiveWindow());
  Close();
}

TEST_F(HtmlViewTest, APageEndingItsLoadLeavesAnAddressBeingTyped) {
  CHtmlView* view = Open();
  ASSERT_TRUE(view->CreateBrowser());
  Enter("https://one.example/");
  m_frame->GetWidget()->show();
  // The edit field gets the focus only once its window is active, which may take some turns of the
  // event loop; hence the wait below.
  QApplication::setActiveWindow(m_frame->GetWidget());
  QLineEdit* edit = m_frame->m_box->lineEdit();
  edit->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
  // Selected whole to be typed over when a load ends: the new address, selected whole.
  edit->selectAll();
  m_browser->FollowLink("https://two.example/");
  EXPECT_EQ(edit->text(), "https://two.example/");
  EXPECT_EQ(edit->selectedText(), edit->text());
  // The whole text is selected, so the first key replaces it and the rest are appended. From here
  // on the box holds changed text that a finished load must not overwrite.
  QTest::keyClicks(edit, "https://thr");
  EXPECT_EQ(edit->text(), "https://thr");
  m_browser->FollowLink("https://one.example/");  // a load that ends while the user types
  EXPECT_EQ(edit->text(), "https://thr");
  QTest::keyClicks(edit, "ee.example/");
  // The two runs of keys add up to this same address. Frame::Enter sets the text again and sends
  // the notice of the Enter key, which ends the typing.
  Enter("https://three.example/");
  EXPECT_EQ(m_browser->LocationURL(), "https://three.example/");
  EXPECT_EQ(edit->text(), "https://three.example/");
  // Not typing (the box untouched since, or the focus elsewhere): the box follows the page.
  m_browser->FollowLink("https://four.example/");
  EXPECT_EQ(edit->text(), "https://four.example/");
  // One typed character marks the box as changed, but the focus then moves to the page. Both
  // conditions are needed to protect the text, so the next load replaces it.
  QTest::keyClicks(edit, "x");
  m_browser->Widget()->setFocus(Qt::OtherFocusReason);
  m_browser->FollowLink("https://five.example/");
  EXPECT_EQ(edit->text(), "https://five.example/");
  Close();
}

TEST_F(HtmlViewTest, StopAndRefreshClearTheTypedFlagAndHomeAndExchangesOpenTheirAddresses) {
  CHtmlView* view = Open();
  ASSERT_TRUE(view->CreateBrowser());
  view->OnCmdMsg(ID_WEB_HOME, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://www.qel.invalid/");
  // These two commands stand for the ends of the exchange table, entries 0 and 9, so a shift
  // between command ids and addresses would show here.
  view->OnCmdMsg(ID_WEB_EXCHANGE_FIRST, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://www.hkex.com.hk/");
  view->OnCmdMsg(ID_WEB_EXCHANGE_LAST, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->LocationURL(), "https://www.tsx.com/");
  view->OnCmdMsg(ID_WEB_STOP, CN_COMMAND, nullptr);
  view->OnCmdMsg(ID_WEB_REFRESH, CN_COMMAND, nullptr);
  EXPECT_EQ(m_browser->m_calls.back(), "refresh");
  // The last two calls are looked at together, to show that stop reached the browser before
  // refresh.
  EXPECT_EQ(m_browser->m_calls[m_browser->m_calls.size() - 2], "stop");
  // The page's keys reach the frame's accelerators.
  m_frame->GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame->GetWidget()));
  m_browser->Widget()->setFocus();
  QTest::keyClick(m_browser->Widget(), Qt::Key_F5);
  QApplication::processEvents();
  // One refresh came from the command above and the second from F5 pressed in the page's own
  // widget, so a count of 1 would mean the key never reached the frame.
  EXPECT_EQ(std::count(m_browser->m_calls.begin(), m_browser->m_calls.end(), "refresh"), 2);
  Close();
}

TEST_F(HtmlViewTest, TheProgressBarShowsTheReportHeldToAFullBar) {
  CHtmlView* view = Open();
  ASSERT_TRUE(view->CreateBrowser());
  struct Case {
    int progress, maximum, percent;
  };
  // The percentage is progress * 100 / maximum, held between 0 and 100: 150 of 100 gives 100, -5
  // gives 0 and 1 of 3 gives 33. A maximum of 0 must give 0 without a division. In the last case
  // the product would not fit in 32 bits, so the sum needs a wider type.
  for (const Case& item : {Case{50, 100, 50}, Case{150, 100, 100}, Case{10, 0, 0}, Case{0, 100, 0},
                           Case{-5, 100, 0}, Case{1, 3, 33}, Case{2000000000, 2000000000, 100}}) {
    m_browser->ReportProgress(item.progress, item.maximum);
    EXPECT_EQ(m_frame->m_status->GetProgress(), item.percent) << item.progress << "/" << item.maximum;
  }
  m_browser->ReportProgress(40, 100);
  m_browser->ReportStatus("https://link.example/");
  EXPECT_EQ(m_frame->m_status->GetPaneText(0), "https://link.example/");
  RECT pane{};
  // Status text goes to pane 0 while the progress bar lies exactly over pane 1. RECT holds right
  // and bottom edges but QRect takes a width and height, hence the subtractions.
  m_frame->m_status->GetItemRect(1, &pane);
  EXPECT_EQ(m_frame->m_status->GetProgressBar()->geometry(),
            QRect(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top));
  EXPECT_EQ(pane.right - pane.left, 100 + 2 * CStatusBar::kPaneEdge);
  webtest::Saved(m_frame->GetWidget(), "view");
  // The bar stands at 40 from the report above, so a zero afterwards shows a real reset.
  view->OpenAddress("https://three.example/");
  EXPECT_EQ(m_frame->m_status->GetProgress(), 0) << "a new address starts the bar again";
  Close();
}

TEST_F(HtmlViewTest, FavouritesAreCommandsWithTheirAddressesAsPrompts) {
  const std::filesystem::path folder = std::filesystem::path(m_data) / "qel" / "Favorites";
  std::filesystem::create_directories(folder);
  // The temporary stream is closed at the end of this statement, so the shortcut is complete on
  // disk before Open lets the view look for it.
  std::ofstream(folder / "News.url") << "[InternetShortcut]\nURL=https://news.example/\n";
  CHtmlView* view = Open();
  ASSERT_TRUE(view->CreateBrowser());
  ASSERT_NE(view->GetFavoritesMenu(), nullptr);
  std::string prompt;
  EXPECT_TRUE(view->GetCommandPrompt(kFavoriteFirstId, prompt));
  EXPECT_EQ(prompt, "https://news.example/");
  // Favourites take ids counted up from kFavoriteFirstId. With one file in the folder the next id
  // has no prompt, and the call must return FALSE.
  EXPECT_FALSE(view->GetCommandPrompt(kFavoriteFirstId + 1, prompt));
  EXPECT_TRUE(Enabled(kFavoriteFirstId));
  EXPECT_TRUE(view->OnCmdMsg(kFavoriteFirstId, CN_COMMAND, nullptr));
  EXPECT_EQ(m_browser->LocationURL(), "https://news.example/");
  EXPECT_TRUE(Enabled(ID_WEB_ADD_FAVORITE));
  // The menu is built again (another mode and back): the favourites follow.
  m_frame->SetMenuResource(IDR_HTMLTYPE);
  // Setting the menu resource replaces the menu the favourites were in, so the view has to add
  // them again when its mode is shown.
  view->OnModeShown(TRUE);
  EXPECT_TRUE(view->GetCommandPrompt(kFavoriteFirstId, prompt));
  QMenu* menu = m_frame->GetMenuBar()->actions()[kFavoriteMenuIndex]->menu();
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains("News")) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("&Add to my favorite...")) << "the host's items stay";
  // Once its mode is hidden the view must drop its menu pointer, as the frame may build another
  // menu in the meantime.
  view->OnModeShown(FALSE);
  EXPECT_EQ(view->GetFavoritesMenu(), nullptr);
  Close();
}

TEST_F(HtmlViewTest, OnePrintJobAtATime) {
  const std::string pdf = m_data + "/page.pdf";
  ::setenv("QZ_PRINT_TO_PDF", pdf.c_str(), 1);
  CHtmlView* view = Open();
  ASSERT_TRUE(view->CreateBrowser());
  std::function<void(bool)> pending;
  // The hook keeps the completion callback and does not call it, so the job stays open until the
  // test runs pending.
  m_browser->m_printHook = [&](std::function<void(bool)> done) { pending = std::move(done); };
  view->OnCmdMsg(ID_WEB_PRINT, CN_COMMAND, nullptr);
  EXPECT_TRUE(view->IsPrinting());
  // A second print command during an open job is dropped and not queued: the count is still 1
  // here, and becomes 2 only through the command given after the job has ended.
  view->OnCmdMsg(ID_WEB_PRINT, CN_COMMAND, nullptr);
  EXPECT_EQ(std::count(m_browser->m_calls.begin(), m_browser->m_calls.end(), "print"), 1);
  ASSERT_TRUE(pending);
  pending(true);
  EXPECT_FALSE(view->IsPrinting());
  view->OnCmdMsg(ID_WEB_PRINT, CN_COMMAND, nullptr);
  EXPECT_EQ(std::count(m_browser->m_calls.begin(), m_browser->m_calls.end(), "print"), 2);
  ::unsetenv("QZ_PRINT_TO_PDF");
  Close();
}

}  // namespace
