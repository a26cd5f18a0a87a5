/*
 * Holds the one application object and runs its event loop, idle work, profile settings and
 * documents. The constructor binds the standard commands, and Run turns the moment before Qt's
 * event loop blocks into an idle pass that refreshes the command state of the main window and its
 * descendants. The profile and the document manager are optional: without them reads give defaults
 * and document calls do nothing. SetProfileName has to come before LoadStdProfileSettings for the
 * recent files to be read.
 */
#include "platform/win_app.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include "platform/command_ids.h"
#include "platform/doc_manager.h"
#include "platform/frame_wnd.h"
#include "platform/profile.h"
#include "platform/recent_file_list.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CFrameWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

CWinApp::CWinApp(std::string appName) : m_pszAppName(std::move(appName)) {
  // The object built last is the one AfxGetApp returns. The destructor clears the pointer only if
  // it still points to itself.
  g_app = this;
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(ID_APP_EXIT, [this] {
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
  });
  for (UINT i = 0; i < 16; ++i)
    OnCommand(ID_FILE_MRU_FILE1 + i, [this, i] {
      // The list is checked when the command runs, since it may be shorter than 16 or absent. A
      // file that fails to open is taken off the list.
      if (m_pRecentFileList && static_cast<int>(i) < m_pRecentFileList->GetSize() &&
          !(*m_pRecentFileList)[static_cast<int>(i)].empty() &&
          !OpenDocumentFile((*m_pRecentFileList)[static_cast<int>(i)].c_str()))
        m_pRecentFileList->Remove(static_cast<int>(i));
    });
}

CWinApp::~CWinApp() {
  // Documents and their frames go before the application.
  m_pDocManager.reset();
  // Cleared after the documents are gone, so their closing code can still reach the application
  // through AfxGetApp.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return 0;
}

int CWinApp::Run() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  QMetaObject::Connection idle;
  if (dispatcher)
    idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(0); });
  const int loop = QCoreApplication::exec();
  // Cut before ExitInstance, so no idle pass runs during shutdown. A nonzero loop code wins: loop
  // 3 and exit 0 give 3, loop 0 and exit 2 give 2.
  QObject::disconnect(idle);
  const int code = ExitInstance();
  return loop != 0 ? loop : code;
}

BOOL CWinApp::OnIdle(long) {
  // The idle pass may send messages that start another pass: one at a time.
  if (m_inIdle || !m_pMainWnd || m_pMainWnd->GetSafeHwnd() == 0) return FALSE;
  m_inIdle = true;
  const HWND main = m_pMainWnd->GetSafeHwnd();
  SendMessage(main, WM_IDLEUPDATECMDUI, TRUE, 0);
  // Handlers of the first message may destroy the main window, so the saved handle is tested
  // before its descendants are visited.
  if (IsWindow(main)) SendMessageToDescendants(main, WM_IDLEUPDATECMDUI, TRUE, 0, true);
  m_inIdle = false;
  return FALSE;
}

void CWinApp::SetProfileName(std::string path) {
  m_profileName = std::move(path);
  // An empty path drops the profile, after which writes return FALSE.
  m_profile = m_profileName.empty() ? nullptr : std::make_unique<ProfileFile>(m_profileName);
}

std::string CWinApp::GetProfileString(std::string_view section, std::string_view key, std::string_view def) const {
  return m_profile ? m_profile->GetString(section, key, def) : std::string(def);
}

int CWinApp::GetProfileInt(std::string_view section, std::string_view key, int def) const {
  return m_profile ? m_profile->GetInt(section, key, def) : def;
}

BOOL CWinApp::WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
  return m_profile && m_profile->WriteString(section, key, value) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return m_profile && m_profile->WriteInt(section, key, value) ? TRUE : FALSE;
}

// Starts a new list each time. 0 means no list, and 20 is cut to 16, the number of commands the
// constructor binds.
void CWinApp::LoadStdProfileSettings(unsigned maxMru) {
  m_pRecentFileList.reset();
  if (maxMru == 0) return;
  m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                                         static_cast<int>(std::min(maxMru, 16u)));
  if (m_profile) m_pRecentFileList->ReadList(*m_profile);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList && m_profile) m_pRecentFileList->WriteList(*m_profile);
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // Made on first need; a manager set earlier, such as one of a derived class, is kept.
  if (!m_pDocManager) m_pDocManager = std::make_unique<CDocManager>();
  m_pDocManager->AddDocTemplate(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

}  // namespace platform
