/*
 * Test versions of the documents, views, templates and main frame that record what the application
 * does to them. TestApp puts a PositionTemplate at each chosen position; it notes that position in
 * g_opening, from which the new TestDoc takes its name and failure code. Documents and views write
 * to one shared Log, so a test can check the order of events across them. TestMainFrame measures
 * how many frames each data notice consumes, and ProgramFolder points the program at a folder of
 * its own.
 */
#include "app_fixture.h"
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdlib>
#include "bedrin/flash_manager.h"
#include "cormist/da32.h"
#include "feedsim/scenario.h"
#include "feedsim/symbol_database.h"
#include "platform/dc.h"
#include "platform/paths.h"
#include "qelapp/child_frame.h"
#include "qelapp/main_frame.h"
#include "corlette/qzfm.h"
#include "tessary/notify.h"
#include "wirelo/qzconn.h"

namespace app_test {

using namespace platform;

QZ_IMPLEMENT_SERIAL(TestDoc, CDocument, 1)
QZ_IMPLEMENT_SERIAL(TestView, CView, 1)

std::array<unsigned, 3>& FailCodes() {
  // Indexed by template position, with 0 for no failure. Setting entry 1 to 12080 makes the web
  // page open as if no browser were there. The values last for the whole process, so one test's
  // setting reaches the next unless it is reset.
  static std::array<unsigned, 3> codes{};
  return codes;
}

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

namespace {
constexpr UINT kTemplateIds[3] = {2, 4, 5};
const char* const kNames[3] = {"board", "web", "portfolio"};
// Stays -1 until a PositionTemplate opens something. A TestDoc uses it as an array index, so it
// must be created through that template.
int g_opening = -1;
}  // namespace

BOOL TestDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_position = g_opening;
  Log().push_back(std::string("new ") + kNames[m_position]);
  // Returns TRUE even with a failure code set, because OpenDocumentAt judges by the error code
  // alone.
  if (FailCodes()[m_position] != 0) _da32SetErrCode(FailCodes()[m_position], __FILE__, __LINE__);
  return TRUE;
}

BOOL TestDoc::OnSaveDocument(const char*) {
  Log().push_back(std::string("save ") + kNames[m_position]);
  return TRUE;
}

void TestView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (auto* doc = dynamic_cast<TestDoc*>(GetDocument())) {
    // Template positions and frame modes are numbered differently: position 0 is mode 0, position
    // 2 is mode 1 and position 1 is mode 2.
    const int mode = doc->m_position == 0 ? 0 : doc->m_position == 2 ? 1 : 2;
    qelapp::CMainFrame::SetModeView(mode, this);
  }
}

void TestView::OnDraw(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(client, RGB(255, 255, 240));
}

LRESULT TestView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUOTEINSTANT) {
    m_quoteCodes.push_back(wParam);
    // Called after the code is stored, so the hook already sees it in m_quoteCodes.
    if (m_onQuote) m_onQuote(this);
    return 0;
  }
  if (message == CQZFlashManager::kFlashEndMessage) {
    ++m_flashEnds;
    return 0;
  }
  if (message == qelapp::WM_DATASERVICE) {
    m_serviceStates.push_back(wParam);
    // Runs before the log line is written, so entries the hook adds come ahead of this view's own.
    if (m_onService) m_onService(wParam);
    // What the frame says while the views hear of it: a stop still runs.
    const auto* frame = qelapp::GetMainFrame();
    Log().push_back("view service " + std::to_string(wParam) +
                    (frame && frame->IsServiceStopped() ? " (stopped)" : " (running)"));
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}

// Each document learns its position from the template that makes it.
class PositionTemplate : public CMultiDocTemplate {
 public:
  PositionTemplate(int position)
      : CMultiDocTemplate(kTemplateIds[position], &TestDoc::kRuntimeClass, &qelapp::CChildFrame::kRuntimeClass,
                          &TestView::kRuntimeClass),
        m_position(position) {}
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible) override {
    // Must precede the base call, which creates the document and runs OnNewDocument inside it.
    g_opening = m_position;
    return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
  }

 private:
  int m_position;
};

LRESULT TestMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMarker) {
    // Holds how many measured notices were handled before the marker arrived. A value of 1 means
    // the marker got through ahead of the second one.
    m_markerAfter = static_cast<int>(m_framesPerNotify.size());
    return 0;
  }
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam);
    m_commands.push_back(id);
    // The command is recorded even when the hook holds it back.
    if (m_holdCommand && m_holdCommand(id)) return 0;
  }
  // Only connection notices whose low word is 2 are measured; other messages go straight to the
  // real frame.
  if (message != WM_CONNNOTIFY || (lParam & 0xFFFF) != 2) return CMainFrame::WindowProc(message, wParam, lParam);
  QZFrameStatistics before{}, after{};
  qzfmQueryStatisticInfo(&before);
  const LRESULT result = CMainFrame::WindowProc(message, wParam, lParam);
  qzfmQueryStatisticInfo(&after);
  // The counter is a running total, so the difference is this notice's share: 10 before and 14
  // after records 4.
  m_framesPerNotify.push_back(after.framesReceived - before.framesReceived);
  if (m_postMarker) {
    // Cleared before posting, so one request yields one marker, queued after the first measured
    // notice.
    m_postMarker = false;
    PostMessage(kMarker);
  }
  return result;
}

// Records the notice without calling the base class, so the base frame's own handling does not
// run.
void TestMainFrame::NotifyBoardPageRead(const char* pageCode, int segment) {
  m_boardNotices.push_back("page " + std::string(pageCode) + std::to_string(segment));
}

void TestMainFrame::NotifyBoardQuoteReset(const char* code) { m_boardNotices.push_back("quote " + std::string(code)); }

void TestApp::AddDocTemplates(qelapp::CAppDocManager& manager) {
  // The base class also sets the board's font manager and options, so those are set up only with
  // m_realWeb.
  if (m_realWeb) CTerminalApp::AddDocTemplates(manager);
  for (int position = 0; position < 3; ++position)
    if (m_positions[position]) manager.AddDocTemplateAt(position, new PositionTemplate(position));
}

ProgramFolder::ProgramFolder(bool withSymbols) {
  ::setenv("QEL_HOME", m_dir.path().toStdString().c_str(), 1);
  // Without symbols not even the SymData folder is created, which lets a test start from an empty
  // program folder.
  if (withSymbols) {
    QDir().mkpath(QString::fromStdString(Path("SymData")));
    std::string error;
    feedsim::WriteSymbolDatabase(feedsim::DemoScenario(18), Path("SymData"), &error);
  }
}

// The variable is removed, not restored to an earlier value, so two of these objects must not
// overlap in time.
ProgramFolder::~ProgramFolder() { ::unsetenv("QEL_HOME"); }

std::string ProgramFolder::Path(const std::string& name) const {
  return name.empty() ? m_dir.path().toStdString() : JoinPath(m_dir.path().toStdString(), name);
}

int VisibleWindows() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) ++count;
  return count;
}

}  // namespace app_test
