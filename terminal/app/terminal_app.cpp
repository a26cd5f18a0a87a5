/*
 * Brings the program up and takes it down again. InitInstance claims the folder, starts the
 * libraries, builds the templates and the main frame, starts the data service, and then opens the
 * portfolio, the web page and the board; the first failure ends it with FALSE. Flags record what
 * has started, so StartLibraries can be called again and the shutdown skips a data service or
 * connection library that never ran. StopDataService saves the documents while the store is still
 * up, and ExitInstance gives the folder back near the end.
 */
#include "qelapp/terminal_app.h"
#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <ctime>
#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "cormist/da32.h"
#include "larkwin/ui32.h"
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelapp/app_strings.h"
#include "qelapp/board_options.h"
#include "qelapp/child_frame.h"
#include "qelapp/close_signals.h"
#include "qelapp/child_frame.h"
#include "qelapp/main_frame.h"
#include "platform/command_ids.h"
#include "qelboardchart/chart_pane.h"
#include "qelboardhistogram/pvh_pane.h"
#include "qelboardintraday/pv_pane.h"
#include "qelboardinfopage/info_page_pane.h"
#include "qelboardnews/news_pane.h"
#include "qelboardquote/quote_pane.h"
#include "qelboardtimesale/ts_pane.h"
#include "qelboardview/board_host.h"
#include "qelboardview/board_resources.h"
#include "qelboardview/wq_view.h"
#include "qelboardview/wq_doc.h"
#include "qelweb/service_headers.h"
#include "qelapp/portfolio_template.h"
#include "qelres/strings.h"
#include "qelres/version.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/user_files.h"
#include "qelshellframes/about_dialog.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellframes/splash_library.h"
#include "qelshellframes/system_warning_dialog.h"
#include "qelshellframes/window_placement.h"
#include "qelweb/web_resources.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace qelapp {

using namespace platform;

// Built on first use and shared by all callers; it is usable only after StartLibraries has called
// Init.
CQZGdiManager& GetGdiManager() {
  static CQZGdiManager manager;
  return manager;
}

CQZFlashManager& GetFlashManager() {
  static CQZFlashManager manager;
  return manager;
}

// Dates are compared as plain numbers. With today 20240315, "20240315" passes, while "20240316"
// and "19961231" fail. Eight digits always fit an int, so the sum can't overflow.
bool IsValidDatabaseDate(std::string_view text, int today) {
  if (text.size() != 8) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 19970101 && value <= today;
}

int TodayLocalDate() {
  const std::time_t now =
      static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 is 124, 2, 5 and gives 20240000 +
  // 300 + 5 = 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

CTerminalApp::CTerminalApp() : CWinApp("Qel"), m_splash(std::make_unique<CSplashLibrary>()) {
  qelres::RegisterProgramStrings();
  qelres::RegisterProgramVersion();
  qelframes::RegisterShellResources();
  RegisterAppResources();
  RegisterPaneKinds();
  OnCommand(platform::ID_APP_ABOUT, [this] { OnAppAbout(); });
}

// The board's pane kinds by window class name; a kind not registered opens
// as an empty pane.
void CTerminalApp::RegisterPaneKinds() {
  RegisterInfoPagePane();
  RegisterNewsPane();
  qel::RegisterChartPane();
  RegisterQuotePane();
  RegisterTimeSalePane();
  RegisterHistogramPane();
  RegisterPriceVolumePane();
}

void CTerminalApp::OnAppAbout() {
  CMainFrame* frame = GetMainFrame();
  // Without a frame the dialog still opens, but has no parent and its link is disabled.
  CAboutDlg about(frame != nullptr ? frame->GetWidget() : nullptr);
  about.m_bLinkEnabled = frame != nullptr ? frame->m_bBrowserUsable : FALSE;
  about.DoModal();
  if (frame != nullptr && !about.GetChosenLink().empty()) frame->OpenURL(about.GetChosenLink());
}

CTerminalApp::~CTerminalApp() = default;

// Null when there is no manager or it is of another class, so callers have to test the result.
CAppDocManager* CTerminalApp::GetAppDocManager() const { return dynamic_cast<CAppDocManager*>(m_pDocManager.get()); }

CMainFrame* CTerminalApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

void CTerminalApp::AddDocTemplates(CAppDocManager& manager) {
  qelboard::SetBoardGdiManager(&GetGdiManager());
  InstallBoardOptions();
  manager.AddDocTemplateAt(kBoardTemplate, new CMultiDocTemplate(qelboard::kBoardResource, &CWQDoc::kRuntimeClass,
                                                                 &CChildFrame::kRuntimeClass, &CWQView::kRuntimeClass));
  qelweb::RegisterWebResources(IDR_MAINFRAME);
  // The service's pages carry the board's login.
  qelweb::SetWebPageSource([]() -> const qel::CPageData* {
    CWQDoc* board = GetPriceBoardDoc();
    return board ? board->GetPageData() : nullptr;
  });
  manager.AddDocTemplateAt(kWebTemplate, qelweb::NewWebTemplate(&CChildFrame::kRuntimeClass));
}

CMainFrame* CTerminalApp::CreateMainFrame() { return new CMainFrame; }

void CTerminalApp::Activate() {
  CFrameWnd* frame = m_pMainWnd;
  QWidget* window = frame ? frame->GetWidget() : nullptr;
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  // An open modal dialog is raised after the main window, which would otherwise come up in front
  // of the dialog that holds the input.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
    modal->raise();
    modal->activateWindow();
  }
}

BOOL CTerminalApp::InitInstance() {
  const std::string folder = GetProgramFolder();
  if (!m_instance.Acquire(folder, [this] { Activate(); })) {
    // InitInstance returns FALSE here as it does for a failed start; this flag tells the two
    // apart.
    m_secondInstance = true;
    CSingleInstance::SendActivate(folder);
    return FALSE;
  }
  // Sockets and the control container need no start here.
  const std::string settings = qel::DefaultSettingsPath();
  SetProfileName(settings);
  qel::SetProfileFile(settings);
  qel::ReloadHomePageAddress();
  if (!StartLibraries()) return FALSE;
  LoadStdProfileSettings(4);

  auto manager = std::make_unique<CAppDocManager>();
  // The reference is taken before the move. Afterwards manager is null, but the object stays where
  // it is and m_pDocManager owns it.
  CAppDocManager& templates = *manager;
  m_pDocManager = std::move(manager);
  AddDocTemplates(templates);
  // Runs after AddDocTemplates because it leaves an occupied position alone, so a derived class
  // can put its own portfolio template there first.
  AddPortfolioTemplate(templates);

  CMainFrame* frame = CreateMainFrame();
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return FALSE;
  }
  // Set only once the frame has loaded, since a failed one is deleted above. StartDataService
  // finds the frame through this pointer, so it can't be called earlier.
  m_pMainWnd = frame;

  ShowSplash();
  if (!StartDataService()) {
    HideSplash();
    return FALSE;
  }
  bool webFailed = false;
  if (!OpenDocumentAt(kPortfolioTemplate, nullptr)) return FALSE;
  // Works on open documents, so the portfolio has to be opened first.
  ShowPortfolioMode(templates);
  if (!OpenDocumentAt(kWebTemplate, &webFailed)) return FALSE;
  frame->m_bBrowserUsable = templates.GetTemplateAt(kWebTemplate) != nullptr && !webFailed;
  if (!OpenDocumentAt(kBoardTemplate, nullptr)) return FALSE;
  if (CWQView* board = GetPriceBoardView()) CMainFrame::SetModeView(0, board);
  frame->SetMode(0, FALSE);

  QWidget* window = frame->GetWidget();
  frame->ApplyMinimumSize();
  CWindowPlacement placement;
  if (!placement.Restore(qel::settings::kFrameSection, window)) {
    // A first start: most of the screen.
    const Size screen = ScreenSize();
    // Three quarters of the screen with a lower limit: 1920 x 1080 gives 1440 x 810, while a
    // height of 600 gives 450 and is raised to 480.
    window->resize(std::max(window->minimumWidth(), screen.cx * 3 / 4), std::max(480, screen.cy * 3 / 4));
    if (m_nCmdShow == 0) window->hide();
    else window->show();
  } else if (window->isMinimized()) {
    window->showNormal();
  }
  window->update();
  HideSplash();
  // A page without host, user or password opens the options with the board.
  if (CWQDoc* board = GetPriceBoardDoc(); board && board->GetPageData()->IsConnectInfoIncomplete())
    GetPriceBoardView()->PostMessage(WM_COMMAND, ID_OPTIONS, 0);
  // Until here a signal ends the process as it stands: nothing to save yet.
  InstallCloseSignals();
  return TRUE;
}

// A document at its template's position; an empty position is skipped. For
// the web page a missing browser (12080) is no failure once the user agreed.
BOOL CTerminalApp::OpenDocumentAt(int position, bool* webFailed) {
  CAppDocManager* manager = GetAppDocManager();
  if (!manager || !manager->GetTemplateAt(position)) return TRUE;
  // Opening reports failure only through the error code, so it is zeroed first; a code left from
  // earlier would look like a failure of this document.
  _da32SetErrCode(0, __FILE__, __LINE__);
  manager->SelectTemplate(position);
  manager->OnFileNew();
  // The selection is undone before the code is examined, so no return path leaves a template
  // selected.
  manager->SelectTemplate(-1);
  const std::uint32_t code = da32GetErrCode();
  if (code == 0) return TRUE;
  // Only the web page's caller passes webFailed. For the portfolio and the board, code 12080 is an
  // error like the others.
  if (!webFailed || code != qelres::kMsgNoWebBrowser) {
    da32ShowErrMessage();
    return FALSE;
  }
  *webFailed = true;
  // A saved choice skips the warning, but webFailed is set already, so the frame still treats the
  // browser as unusable.
  if (qel::GetProfileInt(qel::settings::kSettingSection, qel::settings::kIgnoreWeb, 0) != 0) return TRUE;
  HideSplash();
  CSystemWarningDlg warning(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
  // Anything but OK ends the start, and the check box is then not saved.
  if (warning.DoModal() != IDOK) return FALSE;
  qel::WriteProfileInt(qel::settings::kSettingSection, qel::settings::kIgnoreWeb, warning.m_bDontShowAgain ? 1 : 0);
  return TRUE;
}

// Each flag is set only after its step succeeded, so a call after a failure passes over the
// finished steps and tries the failed one again.
BOOL CTerminalApp::StartLibraries() {
  // Managers that run already keep running: the fonts handed out and the
  // flashes in the ring stay valid across a database swap.
  if (!m_fontsStarted) {
    if (!GetGdiManager().Init()) {
      da32ShowErrMessage();
      return FALSE;
    }
    m_fontsStarted = true;
  }
  if (!m_swatchelStarted) {
    if (!ui32InitSwatchel32(&ProgramModule())) return FALSE;
    m_swatchelStarted = true;
  }
  const std::string folder = GetProgramFolder();
  CUserFile& user = GetUserFile();
  CSymbolListFile& lists = GetSymbolListFile();
  // IsOpen comes first so that a repeated call does not reopen a file in use. The list file is
  // tried only when the user file is open.
  const bool userOpen = user.IsOpen() || user.Open(JoinPath(folder, "Qel").c_str());
  const bool listsOpen = userOpen && (lists.IsOpen() || lists.Open(JoinPath(folder, "SList").c_str()));
  if (!userOpen || !listsOpen) {
    _da32SetErrCode(kStrUserFileError, __FILE__, __LINE__);
    da32ShowErrMessage();
    return FALSE;
  }
  if (!m_flashStarted) {
    if (!GetFlashManager().Init()) {
      da32ShowErrMessage();
      return FALSE;
    }
    m_flashStarted = true;
  }
  if (!m_connStarted) {
    if (!qzcnInit()) {
      da32ShowErrMessage();
      return FALSE;
    }
    m_connStarted = true;
  }
  return TRUE;
}

// Needs a loaded frame, because the store is given its window handle and the feed session belongs
// to it.
BOOL CTerminalApp::StartDataService() {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return FALSE;
  const std::string data = JoinPath(GetProgramFolder(), "SymData");
  if (!TessaryInitEx1(frame->GetSafeHwnd(), data.c_str(), 5, 0)) {
    da32ShowMessage(kStrDataFileError, 0);
    return FALSE;
  }
  const int textMode = ActiveLanguage() == Language::SimplifiedChinese ? 2 : 1;
  if (!frame->GetFeedSession().Start(textMode)) {
    // m_serviceRunning is still false, so StopDataService would return at once; the store has to
    // be shut down here.
    TessaryFini();
    da32ShowErrMessage();
    return FALSE;
  }
  char date[256] = {};
  TessaryGetRegData(0, date);
  // Forces an end within the buffer, however much the store wrote into it.
  date[sizeof date - 1] = 0;
  if (!IsValidDatabaseDate(std::string_view(date, ::strnlen(date, sizeof date)), TodayLocalDate())) {
    std::memset(date, 0, sizeof date);
    // An unusable date is replaced by the earliest one IsValidDatabaseDate accepts, so the next
    // start finds a valid value.
    std::strcpy(date, "19970101");
    TessarySetRegData(0, date);
  }
  // Set before the message is sent, as SendMessage returns only when its handlers are done and
  // they should find the service marked as running.
  m_serviceRunning = true;
  frame->SendMessage(WM_DATASERVICE, 1, 0);
  return TRUE;
}

void CTerminalApp::StopDataService() {
  // Makes a second call harmless; ExitInstance relies on this, as it can call twice.
  if (!m_serviceRunning) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The frame hears of the stop first, while the feed session and the store are still there for
  // whatever its handlers need.
  if (CMainFrame* frame = GetMainFrame()) frame->SendMessage(WM_DATASERVICE, 0, 0);
  if (CAppDocManager* manager = GetAppDocManager())
    for (int position : {kBoardTemplate, kPortfolioTemplate})
      if (CDocTemplate* docTemplate = manager->GetTemplateAt(position))
        for (CDocument* document : docTemplate->GetDocuments()) {
          // Saving comes before the user file, the feed session and the store are closed. Only
          // board and portfolio documents are saved, not web pages.
          document->OnSaveDocument(nullptr);
          m_stopLog.push_back(position == kBoardTemplate ? "save board" : "save portfolio");
        }
  GetUserFile().Close();
  m_stopLog.push_back("close user file");
  if (CMainFrame* frame = GetMainFrame()) frame->GetFeedSession().Stop();
  m_stopLog.push_back("stop frame manager");
  TessaryFini();
  m_stopLog.push_back("stop store");
  m_serviceRunning = false;
  QApplication::restoreOverrideCursor();
}

BOOL CTerminalApp::ShowSplash() {
  CMainFrame* frame = GetMainFrame();
  return frame && m_splash->ShowSplash(frame->GetSafeHwnd());
}

void CTerminalApp::HideSplash() { m_splash->HideSplash(); }

int CTerminalApp::ExitInstance() {
  HideSplash();
  if (m_pMainWnd) {
    // A failed start leaves the frame: it goes with what it holds.
    StopDataService();
    CloseAllDocuments(TRUE);
    // Tested again because closing the documents may already have taken the frame away.
    if (m_pMainWnd) m_pMainWnd->DestroyWindow();
    m_stopLog.push_back("destroy main frame");
  }
  // Covers an exit where the main window is already gone and the block above was skipped.
  StopDataService();
  if (m_connStarted) {
    qzcnFini();
    m_connStarted = false;
    m_stopLog.push_back("stop connections");
  }
  if (GetSymbolListFile().IsOpen()) GetSymbolListFile().Close();
  // StopDataService closes this file only if the service ran; a start that failed after
  // StartLibraries still has it open.
  GetUserFile().Close();
  m_stopLog.push_back("close files");
  RemoveCloseSignals();
  // The folder is given up only after the files are closed, so a new process that gets the lock
  // does not find them still in use here.
  m_instance.Release();
  return CWinApp::ExitInstance();
}

}  // namespace qelapp
