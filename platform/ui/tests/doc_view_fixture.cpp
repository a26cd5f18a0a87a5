/*
 * Builds a small document/view application whose command handlers write to one shared log, so a
 * test can read who answered a command. TestApp's constructor registers the menus, strings and
 * accelerators, empties the log, then creates the main frame and the board template. A new
 * document from that template brings a TestDoc, a TestChild and a TestView, joined under the
 * frame. The view, the document and the frame all handle kShared, so the logged line tells which
 * of them the routing reached. The resources are registered once per process.
 */
#include "doc_view_fixture.h"

#include <QApplication>
#include <QWidget>

#include "platform/dc.h"
#include "platform/menu_resources.h"
#include "platform/notify.h"
#include "platform/string_table.h"

namespace doc_view_test {

QZ_IMPLEMENT_SERIAL(TestDoc, CDocument, 1)
QZ_IMPLEMENT_SERIAL(TestView, CView, 1)
QZ_IMPLEMENT_SERIAL(TestChild, CMDIChildWnd, 1)

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

TestDoc::TestDoc() {
  // The document handles kShared as well, so a "doc shared" entry would show that routing had
  // passed over the view.
  OnCommand(kShared, [] { Log().push_back("doc shared"); });
  OnCommand(kDocOnly, [] { Log().push_back("doc"); });
}

void TestDoc::Serialize(Archive& archive) {
  // Both branches must move the same fields in the same order, or a stored document can't be read
  // back.
  if (archive.IsStoring()) archive << m_text;
  else archive >> m_text;
}

TestView::TestView() {
  OnCommand(kShared, [] { Log().push_back("view shared"); });
  OnNotify(10009, kNotifyCode, [](NMHDR* header, LRESULT* result) {
    Log().push_back("view notify " + std::to_string(header->idFrom));
    *result = 5;
  });
}

void TestView::OnUpdate(CView*, LPARAM hint, CObject*) {
  // Hints are kept in order of arrival, including the 0 of the initial update, so tests clear the
  // list before they count their own.
  m_hints.push_back(hint);
  Invalidate();
}

void TestView::OnDraw(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(client, RGB(255, 255, 240));
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(8, 8, GetDocument() ? GetDocument()->GetTitle() : std::string("no document"));
}

TestMainFrame::TestMainFrame() {
  OnCommand(kShared, [] { Log().push_back("frame shared"); });
  OnCommand(kFrameOnly, [] { Log().push_back("frame"); });
  OnCommand(kChecked, [] { Log().push_back("checked"); });
  OnUpdateCommand(kChecked, [](CCmdUI* ui) { ui->SetCheck(1); });
  // Logs only if the command runs although its update handler disables it; the F5 test relies on
  // this entry staying away.
  OnCommand(kGreyed, [] { Log().push_back("greyed ran"); });
  OnUpdateCommand(kGreyed, [](CCmdUI* ui) { ui->Enable(FALSE); });
  // Captures this, not the text, so each update shows the current value of m_clock.
  OnUpdateCommand(kIndicatorClock, [this](CCmdUI* ui) { ui->SetText(m_clock); });
  OnUpdateCommand(kIndicatorMode, [this](CCmdUI* ui) { ui->Enable(m_modeOn); });
}

int TestMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR, kIndicatorMode, kIndicatorClock};
  // The count is written by hand and has to match the array above.
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3)) return -1;
  return 0;
}

void RegisterTestResources() {
  // The initialiser of a static runs once, so a second TestApp in the same process doesn't
  // register everything again.
  static const bool done = [] {
    static const StringEntry strings[] = {
        {kFrameResource, "Test Terminal", "測試終端", "测试终端"},
        {kBoardResource, "\nBoard\nBoard", nullptr, nullptr},
        {kShared, "Runs the shared command\nShared", nullptr, nullptr},
        {kFrameOnly, "Runs the frame's command\nFrame", nullptr, nullptr},
        {kConnectText, "Connec&t\tCtrl+T", "連線(&T)\tCtrl+T", "连线(&T)\tCtrl+T"},
        {AFX_IDS_IDLEMESSAGE, "Ready", "就緒", "就绪"},
        {kIndicatorMode, "MODE", nullptr, nullptr},
        {kIndicatorClock, "00:00:00", nullptr, nullptr},
    };
    ProgramModule().AddStrings(strings);
    RegisterMenu(nullptr, kFrameResource,
                 {MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_NEW, "&New\tCtrl+N"), MenuItem::Separator(),
                                            MenuItem::Command(ID_APP_EXIT, "E&xit")}),
                  MenuItem::Popup("&Help", {MenuItem::Command(ID_APP_ABOUT, "&About...")})});
    RegisterMenu(nullptr, kBoardResource,
                 {MenuItem::Popup("&File", {MenuItem::Command(kShared, "Connec&t\tCtrl+T", kConnectText),
                                            MenuItem::Command(kFrameOnly, "&Frame\tF2"),
                                            MenuItem::Command(kDocOnly, "&Document"),
                                            MenuItem::Command(kAppOnly, "&Application"), MenuItem::Separator(),
                                            MenuItem::Command(ID_APP_EXIT, "E&xit")}),
                  MenuItem::Popup("&View", {MenuItem::Command(kChecked, "&Checked"),
                                            MenuItem::Command(kGreyed, "&Greyed\tF5"),
                                            MenuItem::Command(kNobody, "&Nobody"),
                                            MenuItem::Popup("&More", {MenuItem::Command(kNobody, "Nobody &again")})}),
                  MenuItem::Popup("&Help", {MenuItem::Command(ID_APP_ABOUT, "&About...")})});
    // F2 is in both tables with different commands: kAppOnly here, kFrameOnly in the board's
    // table, which shows whose table is in force.
    RegisterAccelerators(nullptr, kFrameResource, {{"Ctrl+N", ID_FILE_NEW}, {"F2", kAppOnly}});
    RegisterAccelerators(nullptr, kBoardResource,
                         {{"Ctrl+T", kShared}, {"F2", kFrameOnly}, {"F5", kGreyed}, {"not a key", kNobody}});
    return true;
  }();
  (void)done;
}

TestApp::TestApp() : CWinApp("Test") {
  // Must come before LoadFrame, which needs the kFrameResource entries.
  RegisterTestResources();
  Log().clear();
  OnCommand(kAppOnly, [] { Log().push_back("app"); });
  auto* frame = new TestMainFrame;
  // After a failure m_board stays null and no document can be made, which is why a test may first
  // assert Frame().
  if (!frame->LoadFrame(kFrameResource)) {
    delete frame;
    return;
  }
  m_pMainWnd = frame;
  frame->GetWidget()->resize(640, 400);
  frame->GetWidget()->show();
  m_board = new CMultiDocTemplate(kBoardResource, &TestDoc::kRuntimeClass, &TestChild::kRuntimeClass,
                                  &TestView::kRuntimeClass);
  AddDocTemplate(m_board);
}

TestApp::~TestApp() {
  CloseAllDocuments(TRUE);
  // The pointer is already null when a test has closed or destroyed the frame itself.
  if (m_pMainWnd) m_pMainWnd->DestroyWindow();
}

}  // namespace doc_view_test
