/*
 * Checks the document, view, frame, menu and application classes through real widgets, mostly with
 * a fresh TestApp that lives on the test's stack. A typical test opens a document with OnFileNew,
 * sends a command, key or notification, then compares the shared log, the state of menu items or
 * the number of open documents. Sent messages act at once, while menu choices and window closes
 * are posted and act only when events are processed, so processEvents stands between those actions
 * and their checks. Tests that write files do so in a temporary directory.
 */
#include <algorithm>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "doc_view_fixture.h"
#include "platform/dialog_items.h"
#include "platform/doc_manager.h"
#include "platform/menu_resources.h"
#include "platform/message_box.h"
#include "platform/notify.h"
#include "platform/profile.h"
#include "platform/recent_file_list.h"
#include "platform/string_table.h"

namespace {

using namespace platform;
using namespace doc_view_test;

std::vector<std::string> TopMenuTexts(CFrameWnd* frame) {
  std::vector<std::string> texts;
  // The texts keep their mnemonic marks, so expected values read "&File", not "File".
  for (QAction* action : frame->GetMenuBar()->actions()) texts.push_back(action->text().toStdString());
  return texts;
}

QAction* FindAction(const QList<QAction*>& actions, UINT id) {
  for (QAction* action : actions) {
    // Searches depth first, and an action that opens a submenu is never a match itself. The first
    // hit in menu order wins: kNobody stands under View and again under More, and the one directly
    // under View is returned.
    if (QMenu* menu = action->menu()) {
      if (QAction* found = FindAction(menu->actions(), id)) return found;
    } else if (action->data().toUInt() == id) {
      return action;
    }
  }
  return nullptr;
}

QAction* FindAction(CFrameWnd* frame, UINT id) { return FindAction(frame->GetMenuBar()->actions(), id); }

TestView* ActiveView(TestApp& app) {
  CMDIChildWnd* child = app.Frame()->MDIGetActive();
  // Null means either that no child is active or that its view is of another class.
  return child ? dynamic_cast<TestView*>(child->GetActiveView()) : nullptr;
}

TEST(DocView, FileNewMakesDocumentChildFrameAndViewJoinedAsMessageWindows) {
  TestApp app;
  ASSERT_NE(app.Frame(), nullptr);
  EXPECT_EQ(app.Frame()->GetWidget()->objectName(), QString());
  EXPECT_EQ(app.Frame()->GetWindowText(), "Test Terminal");

  app.OnFileNew();
  ASSERT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 1);
  CMDIChildWnd* child = app.Frame()->MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsKindOf(&TestChild::kRuntimeClass));
  TestView* view = ActiveView(app);
  ASSERT_NE(view, nullptr);
  CDocument* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsKindOf(&TestDoc::kRuntimeClass));
  EXPECT_EQ(doc->GetDocTemplate(), app.m_board);
  // The name comes from the board's resource string "\nBoard\nBoard", and the template adds a
  // running number: Board1 here, Board2 for the next document.
  EXPECT_EQ(doc->GetTitle(), "Board1");
  EXPECT_EQ(view->m_hints, std::vector<LPARAM>{0}) << "the initial update";
  EXPECT_EQ(view->GetParentFrame(), child);
  EXPECT_EQ(child->GetParentFrame(), app.Frame());
  EXPECT_EQ(app.Frame()->GetActiveDocument(), doc);
  // The message parents follow the widgets: view -> child frame -> main frame.
  EXPECT_EQ(WidgetWindow::FromHandle(view->GetSafeHwnd())->GetParentHwnd(), child->GetSafeHwnd());
  EXPECT_EQ(WidgetWindow::FromHandle(child->GetSafeHwnd())->GetParentHwnd(), app.Frame()->GetSafeHwnd());
  // The child fills the client area: shown maximised.
  EXPECT_EQ(app.Frame()->GetMDIClient()->currentWidget(), child->GetWidget());
  // Equal sizes from client area to child to view show that no border or caption takes space in
  // between.
  EXPECT_EQ(child->GetWidget()->size(), app.Frame()->GetMDIClient()->size());
  EXPECT_EQ(view->GetWidget()->size(), child->GetWidget()->size());

  app.OnFileNew();
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);
  EXPECT_EQ(app.Frame()->GetChildFrames().size(), 2u);
  EXPECT_EQ(app.Frame()->GetActiveDocument()->GetTitle(), "Board2");
  EXPECT_EQ(app.Frame()->GetWindowText(), "Test Terminal - Board2");

  app.CloseAllDocuments(FALSE);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 0);
  EXPECT_TRUE(app.Frame()->GetChildFrames().empty());
  EXPECT_EQ(app.Frame()->GetActiveDocument(), nullptr);
}

TEST(DocView, UpdateAllViewsGivesTheHintToEveryViewButTheSender) {
  TestApp app;
  app.OnFileNew();
  TestView* first = ActiveView(app);
  CDocument* doc = first->GetDocument();
  // A second frame on the same document.
  CFrameWnd* second = app.m_board->CreateNewFrame(doc, nullptr);
  ASSERT_NE(second, nullptr);
  // CreateNewFrame only builds the frame around the existing document; this call gives the new
  // view its initial update.
  app.m_board->InitialUpdateFrame(second, doc);
  ASSERT_EQ(doc->GetViews().size(), 2u);
  auto* other = dynamic_cast<TestView*>(second->GetActiveView());
  ASSERT_NE(other, nullptr);
  // Drops the 0 each view got from its initial update, so that only the hints sent below are
  // counted.
  first->m_hints.clear();
  other->m_hints.clear();

  // Hint 7 names first as the sender and skips it; hint 9 has no sender and reaches both. That
  // leaves {9} for first and {7, 9} for other.
  doc->UpdateAllViews(first, 7);
  doc->UpdateAllViews(nullptr, 9);
  EXPECT_EQ(first->m_hints, std::vector<LPARAM>{9});
  EXPECT_EQ(other->m_hints, (std::vector<LPARAM>{7, 9}));

  // Closing one frame keeps the document; closing the last closes it.
  second->SendMessage(WM_CLOSE);
  EXPECT_EQ(doc->GetViews().size(), 1u);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 1);
  app.Frame()->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 0);
}

TEST(DocView, CommandsGoViewDocumentChildFrameFrameApplication) {
  TestApp app;
  app.OnFileNew();
  const HWND frame = app.Frame()->GetSafeHwnd();
  struct Case {
    UINT id;
    const char* ran;
  };
  const Case cases[] = {
      {kShared, "view shared"},  // the view wins over its document and the frame
      {kDocOnly, "doc"},
      {kFrameOnly, "frame"},
      {kAppOnly, "app"},
  };
  for (const Case& c : cases) {
    Log().clear();
    // The message goes to the frame, yet the view is asked first. Comparing the whole log also
    // proves that routing stops at the first handler: three objects handle kShared, but one line
    // appears.
    SendMessage(frame, WM_COMMAND, c.id, 0);
    EXPECT_EQ(Log(), std::vector<std::string>{c.ran}) << c.id;
  }
  Log().clear();
  SendMessage(frame, WM_COMMAND, kNobody, 0);
  EXPECT_TRUE(Log().empty());
  // A control's click is its command; its other notifications are not.
  const HWND control = ActiveView(app)->GetSafeHwnd();
  // The low word of wParam is the command id and the high word the notification code. BN_CLICKED
  // is 0, so the second call differs from a menu command only in its non-zero lParam.
  SendMessage(frame, WM_COMMAND, MAKEWPARAM(kFrameOnly, 0x0300), static_cast<LPARAM>(control));
  EXPECT_TRUE(Log().empty());
  SendMessage(frame, WM_COMMAND, MAKEWPARAM(kFrameOnly, BN_CLICKED), static_cast<LPARAM>(control));
  EXPECT_EQ(Log(), std::vector<std::string>{"frame"});

  // A command posted to the view itself goes the same way from there.
  Log().clear();
  ActiveView(app)->PostMessage(WM_COMMAND, kDocOnly);
  QCoreApplication::processEvents();
  EXPECT_EQ(Log(), std::vector<std::string>{"doc"});

  // Without documents the frame has the shared command.
  app.CloseAllDocuments(FALSE);
  Log().clear();
  SendMessage(frame, WM_COMMAND, kShared, 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"frame shared"});
}

TEST(DocView, NotificationsToTheFrameReachTheActiveView) {
  TestApp app;
  app.OnFileNew();
  // The box is a stack object with a Qt parent, so it must be declared after app. It is then
  // destroyed first and leaves its parent, which would otherwise try to delete it.
  QWidget box(app.Frame()->ClientHost());
  SetDlgCtrlID(&box, 10009);
  Log().clear();
  NMHDR header;
  // The 5 is set by the view's handler and travels back through the frame to the sender.
  EXPECT_EQ(SendNotify(&box, kNotifyCode, &header), 5);
  EXPECT_EQ(Log(), std::vector<std::string>{"view notify 10009"});
  NMHDR unknown;
  // A neighbouring code has no handler, so the result is 0.
  EXPECT_EQ(SendNotify(&box, kNotifyCode + 1, &unknown), 0);
}

TEST(DocView, IdlePassGreysUnhandledItemsAndShowsAnswers) {
  TestApp app;
  app.OnFileNew();
  // No message loop runs here, so the idle pass is called by hand.
  app.OnIdle(0);
  struct Case {
    UINT id;
    bool enabled, checked;
  };
  // A handler without an update handler gives an enabled, unchecked item, and kDocOnly shows that
  // the document's handlers count too. kChecked and kGreyed show what their update handlers
  // answered. kNobody and ID_APP_ABOUT have no handler and are greyed. ID_APP_EXIT is enabled
  // although the fixture doesn't handle it, so the platform classes must.
  const Case cases[] = {
      {kShared, true, false},   {kFrameOnly, true, false}, {kDocOnly, true, false},
      {kAppOnly, true, false},  {kChecked, true, true},    {kGreyed, false, false},
      {kNobody, false, false},  {ID_APP_EXIT, true, false}, {ID_APP_ABOUT, false, false},
  };
  for (const Case& c : cases) {
    QAction* action = FindAction(app.Frame(), c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
    EXPECT_EQ(action->isChecked(), c.checked) << c.id;
  }
  // With greying off, an unanswered item stays as it is.
  app.Frame()->m_bAutoMenuEnable = FALSE;
  // The pass above greyed the item, so it is enabled by hand first; otherwise the check couldn't
  // tell "left alone" from "greyed again".
  FindAction(app.Frame(), kNobody)->setEnabled(true);
  app.OnIdle(0);
  EXPECT_TRUE(FindAction(app.Frame(), kNobody)->isEnabled());
}

TEST(DocView, APopupOfAMenuTakesTheOwnersStatesAndPostsItsChoices) {
  TestApp app;
  app.OnFileNew();
  // The index counts the top-level popups from 0. The board menu has three, so 3 is past the end
  // and gives null, while 1 is View.
  EXPECT_EQ(CreatePopupMenu(kBoardResource, 3, app.Frame(), nullptr), nullptr);
  // The caller owns the popup. Declared after app, it is gone before the frame that answers for
  // its items.
  std::unique_ptr<QMenu> view(CreatePopupMenu(kBoardResource, 1, app.Frame(), nullptr));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->title().toStdString(), "&View");
  // The states are taken when the menu is about to show, so the signal is enough and nothing has
  // to open on screen.
  emit view->aboutToShow();
  const QList<QAction*> actions = view->actions();
  // Checked, Greyed, Nobody and the More submenu, which counts as one action.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[0]->isEnabled() && actions[0]->isChecked());  // kChecked
  EXPECT_FALSE(actions[1]->isEnabled());                            // kGreyed
  EXPECT_FALSE(actions[2]->isEnabled());                            // kNobody
  std::unique_ptr<QMenu> file(CreatePopupMenu(kBoardResource, 0, app.Frame(), nullptr));
  ASSERT_NE(file, nullptr);
  Log().clear();
  // The first File item is kShared; its command is posted to the frame, so the log fills only
  // after processEvents.
  file->actions().front()->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Log(), std::vector<std::string>{"view shared"});
}

TEST(DocView, TheActiveTemplatesMenuShowsAndMenuChoicesRunCommands) {
  TestApp app;
  EXPECT_EQ(TopMenuTexts(app.Frame()), (std::vector<std::string>{"&File", "&Help"}));
  app.OnFileNew();
  EXPECT_EQ(TopMenuTexts(app.Frame()), (std::vector<std::string>{"&File", "&View", "&Help"}));
  // Looked up after OnFileNew because the frame's own menu has no kShared item. The action belongs
  // to the board's menu, so it isn't used after the documents close.
  QAction* connect = FindAction(app.Frame(), kShared);
  EXPECT_EQ(connect->text().toStdString(), "Connec&t\tCtrl+T");
  Log().clear();
  connect->trigger();
  EXPECT_TRUE(Log().empty()) << "a menu choice is posted";
  QCoreApplication::processEvents();
  EXPECT_EQ(Log(), std::vector<std::string>{"view shared"});
  app.CloseAllDocuments(FALSE);
  EXPECT_EQ(TopMenuTexts(app.Frame()), (std::vector<std::string>{"&File", "&Help"}));
}

TEST(DocView, MenuTextsComeFromTheStringTableInTheLanguageInUse) {
  // No TestApp is made here, so the resources have to be registered directly.
  RegisterTestResources();
  struct Case {
    Language language;
    const char* text;
  };
  const Case cases[] = {{Language::English, "Connec&t\tCtrl+T"},
                        {Language::TraditionalChinese, "連線(&T)\tCtrl+T"},
                        {Language::SimplifiedChinese, "连线(&T)\tCtrl+T"}};
  for (const Case& c : cases) {
    // The language is set before LoadMenu because the texts are picked while the menu loads.
    SetActiveLanguage(c.language);
    std::optional<MenuResource> menu = LoadMenu(kBoardResource);
    ASSERT_TRUE(menu);
    EXPECT_EQ((*menu)[0].items[0].text, c.text);
  }
  // Ends the forced language; without this, later tests in the same process would get Simplified
  // Chinese texts.
  SetActiveLanguage(std::nullopt);
  EXPECT_FALSE(LoadMenu(4711));
  // The tab and the shortcut after it are cut off, a single & is dropped and a doubled one becomes
  // a plain &.
  EXPECT_EQ(StripMenuText("Connec&t\tCtrl+T"), "Connect");
  EXPECT_EQ(StripMenuText("Save && &Exit"), "Save & Exit");
}

TEST(DocView, EveryRegisteredMenuIdIsListedOnceWhateverItsModule) {
  ResourceModule library("ListedMenus");
  RegisterMenu(nullptr, 2401, {MenuItem::Command(1, "One")});
  RegisterMenu(&library, 2401, {MenuItem::Command(2, "Two")});
  RegisterMenu(&library, 2399, {MenuItem::Command(3, "Three")});
  // Other tests register menus in the same process, so the ids are counted one by one instead of
  // comparing the whole list. 2401 is registered for two modules but listed once, and 2399,
  // registered last, must still sort before it.
  const std::vector<UINT> ids = RegisteredMenuIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2401u), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2399u), 1);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(DocView, AcceleratorsRunCommandsUnlessTheirItemIsGreyed) {
  TestApp app;
  QWidget* window = app.Frame()->GetWidget();
  window->activateWindow();
  // Shortcuts only work in an active window, and activation may arrive later than the request, so
  // the test waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Log().clear();
  QTest::keyClick(window, Qt::Key_F2);
  QCoreApplication::processEvents();
  EXPECT_EQ(Log(), std::vector<std::string>{"app"}) << "the frame's own table without a document";

  app.OnFileNew();
  Log().clear();
  QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_F2);  // the template's table wins
  QTest::keyClick(window, Qt::Key_F5);  // greyed: nothing
  QCoreApplication::processEvents();
  // Ctrl+T and F2 each add one line in the order pressed, and F5 adds none. F2 now gives "frame"
  // instead of "app" because the board's table is asked first.
  EXPECT_EQ(Log(), (std::vector<std::string>{"view shared", "frame"}));

  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);  // the frame's table still counts
  QCoreApplication::processEvents();
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);
}

TEST(DocView, RecentFilesRoundTripThroughTheProfile) {
  QTemporaryDir dir;
  const std::string ini = dir.filePath("Test.ini").toStdString();
  {
    // The block ends the first application before the file is read; ExitInstance is what writes
    // the list.
    CWinApp app;
    app.SetProfileName(ini);
    app.LoadStdProfileSettings(4);
    // The list holds four. After five paths it is e, d, c, b, with a pushed out. Adding b again
    // moves it to the front instead of doubling it: b, e, d, c.
    for (const char* path : {"/d/a.qel", "/d/b.qel", "/d/c.qel", "/d/d.qel", "/d/e.qel", "/d/b.qel"})
      app.AddToRecentFileList(path);
    app.ExitInstance();
  }
  std::ifstream file(ini);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "[Recent File List]\nFile1=/d/b.qel\nFile2=/d/e.qel\nFile3=/d/d.qel\nFile4=/d/c.qel\n");

  CWinApp again;
  again.SetProfileName(ini);
  again.LoadStdProfileSettings(4);
  CRecentFileList* list = again.GetRecentFileList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)[0], "/d/b.qel");
  EXPECT_EQ((*list)[3], "/d/c.qel");
  list->Remove(0);
  again.ExitInstance();
  // Removing the first entry moves the others up, so File1 is now e. Three entries remain, and the
  // default "gone" shows that the old File4 line was removed from the file as well.
  ProfileFile profile(ini);
  EXPECT_EQ(profile.GetString("Recent File List", "File1"), "/d/e.qel");
  EXPECT_EQ(profile.GetString("Recent File List", "File4", "gone"), "gone");
}

TEST(DocView, DocumentsSaveAndOpenThroughSerialize) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("board.qel").toStdString();
  TestApp app;
  // Points the profile into the temporary directory, so the recent files don't land in a real
  // settings file.
  app.SetProfileName(dir.filePath("Test.ini").toStdString());
  app.LoadStdProfileSettings(4);
  app.OnFileNew();
  auto* doc = static_cast<TestDoc*>(app.Frame()->GetActiveDocument());
  doc->m_text = "HSI 0005";
  // Assigning m_text doesn't mark the document as changed; the flag has to be set by hand for the
  // IsModified checks to mean anything.
  doc->SetModifiedFlag();
  EXPECT_FALSE(doc->OnSaveDocument(nullptr)) << "no path and no path name: nothing saved";
  EXPECT_TRUE(doc->IsModified());
  doc->SetPathName(path);
  EXPECT_TRUE(doc->OnSaveDocument(nullptr)) << "into its own path";
  EXPECT_FALSE(doc->IsModified());
  // The document must be closed first, or opening the same path would return it instead of reading
  // the file.
  app.CloseAllDocuments(FALSE);

  auto* opened = static_cast<TestDoc*>(app.OpenDocumentFile(path.c_str()));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->m_text, "HSI 0005");
  EXPECT_EQ(opened->GetTitle(), "board.qel");
  EXPECT_EQ(app.OpenDocumentFile(path.c_str()), opened) << "an open file is not opened twice";
  EXPECT_EQ((*app.GetRecentFileList())[0], path);

  // Has to exist before the failing open, whose one message it records.
  MessageBoxRecorder boxes;
  EXPECT_EQ(app.OpenDocumentFile(dir.filePath("missing.qel").toStdString().c_str()), nullptr);
  EXPECT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 1) << "the failed document and its frame are gone";
  EXPECT_EQ(app.Frame()->GetChildFrames().size(), 1u);
}

TEST(DocView, ClosingTheMainFrameClosesTheDocumentsAndForgetsTheWindow) {
  TestApp app;
  app.OnFileNew();
  app.Frame()->GetWidget()->close();  // the window system's close is posted
  EXPECT_NE(app.m_pMainWnd, nullptr);
  QCoreApplication::processEvents();
  // The pointer must be cleared, because TestApp's destructor destroys whatever window it still
  // holds.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 0);
}

TEST(DocView, TheLoopRunsIdlePassesAndEndsWithTheMainWindow) {
  TestApp app;
  app.OnFileNew();
  QAction* nobody = FindAction(app.Frame(), kNobody);
  // Enabled by hand, so that only an idle pass of the running loop can explain a greyed item
  // later.
  nobody->setEnabled(true);
  bool greyedWhileRunning = false;
  // Once the loop has waited, the idle pass has greyed the item; then the
  // window closes as the window system closes it.
  QTimer::singleShot(30, [&] {
    // Read before the close, while the board's menu still exists.
    greyedWhileRunning = !FindAction(app.Frame(), kNobody)->isEnabled();
    app.Frame()->GetWidget()->close();
  });
  // Blocks until the main window is gone; if closing it didn't end the loop, the test would hang
  // here.
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(greyedWhileRunning);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 0);
}

TEST(DocView, DestroyingTheMainFrameTakesItsDocumentsWithIt) {
  TestApp app;
  app.OnFileNew();
  app.OnFileNew();
  ASSERT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 2);
  // Destroys the window directly, with no close request beforehand, so the documents have to end
  // through the loss of their views.
  app.m_pMainWnd->DestroyWindow();
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.m_pDocManager->GetOpenDocumentCount(), 0) << "their last views went";
}

}  // namespace
