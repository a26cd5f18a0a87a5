// The main frame's history downloads and the symbol database: the question,
// the fetch's result, the swap of the database with the data service
// stopped, and the status dialog.
#include <QApplication>
#include <QTimer>
#include <cstring>
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/print_job.h"
#include "platform/string_table.h"
#include "qelapp/app_strings.h"
#include "qelapp/main_frame.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardview/wq_doc.h"
#include "qelapp/terminal_app.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelhistdata/server_texts.h"
#include "qelhistdata/symbol_file_fetcher.h"
#include "qelhistdata/symbol_install.h"
#include "qelres/strings.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"
#include "qelshellframes/symbol_status_dialog.h"
#include "tessary/tessary.h"

namespace qelapp {

using namespace platform;

namespace {

// How often a fetched database looks again whether the dialog it waits for closed.
constexpr int kSwapRetryMs = 250;

std::string InstalledSymbolDate() {
  char date[256] = {};
  TessaryGetRegData(0, date);
  date[sizeof date - 1] = 0;
  return date;
}

}  // namespace

void CMainFrame::InitDownloadCommands() {
  m_pHistory = std::make_unique<qel::CHistDataManager>();
  m_pSymbolFetcher = std::make_unique<qel::CSymbolFileFetcher>();
  OnCommand(ID_RELOAD_SYMBOLS, [this] { AskUpdate(); });
  OnCommand(ID_SYMBOL_DATABASE, [this] { ShowSymbolDatabaseStatus(); });
}

void CMainFrame::OnHistoryServer(const std::string& server, const std::string& path) {
  m_pHistory->SetServer(server, path);
}

void CMainFrame::OnHistDataReady(WPARAM wParam, LPARAM lParam) {
  if (m_bServiceStopped) return;
  const qel::HistDataParam file = qel::UnpackHistDataParam(wParam);
  const auto result = static_cast<int>(lParam);
  if (result < 0) {
    SetIndicatorOn(TRUE);
    return;
  }
  NotifyBoardHistoryData(file.code, file.kind, result);
}

void CMainFrame::NotifyBoardHistoryData(const std::string& code, int kind, int result) {
  if (CWQDoc* board = GetPriceBoardDoc()) board->NotifyHistoryData(code.c_str(), kind, result);
}

void CMainFrame::NotifyBoardSymbolsChanged() {
  if (CWQDoc* board = GetPriceBoardDoc())
    board->UpdateBoard(nullptr, qelboard::kHintOptions, qelboard::OptionFlagsObject(qelboard::kOptionSymbolLists));
}

void CMainFrame::DisconnectForSymbolSwap() { Disconnect(); }

void CMainFrame::ReconnectAfterSymbolSwap() { Connect(); }

void CMainFrame::OnSymbolDatabaseAnnounced(const std::string& host, const std::string& date) {
  if (!host.empty()) m_symbolHost = host;
  m_symbolDate = date;
  if (m_bServiceStopped || !qel::IsLaterSymbolDate(date, InstalledSymbolDate())) return;
  // Not from inside the record callback: the question's loop would run the frame loop.
  PostMessage(WM_COMMAND, ID_RELOAD_SYMBOLS, 0);
}

void CMainFrame::AskUpdate() {
  if (m_bServiceStopped || m_bClosing || m_bReplacingSymbols || m_pSymbolFetcher->IsRunning()) return;
  if (ShowMessageBoxId(qelres::kMsgSymbolUpdateAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (m_bClosing) return;
  m_pSymbolFetcher->Start(GetSafeHwnd(), m_symbolHost, qel::ReadCommodityFtpHost(),
                          JoinPath(GetProgramFolder(), qel::kSymbolBackupFolder));
}

void CMainFrame::ShowSymbolDatabaseStatus() {
  CSymbolStatusDlg dialog(m_bServiceStopped ? std::string() : InstalledSymbolDate(), GetWidget());
  dialog.DoModal();
}

void CMainFrame::OnSymFilesReady(WPARAM wParam) {
  if (m_bClosing) return;
  if (wParam == 0) {
    ShowMessageBoxId(qelres::kMsgSymbolDownloadFailed, MB_ICONEXCLAMATION);
    return;
  }
  // An open dialog may hold the store's symbols (the Options sheet's lists,
  // the alert and transaction dialogs, Find), and a print job draws from
  // them between the pages it pumps: the swap waits until they end.
  if (QApplication::activeModalWidget() != nullptr || platform::IsPrintJobRunning()) {
    m_bReplacingSymbols = true;
    QTimer::singleShot(kSwapRetryMs, GetWidget(), [this, wParam] { OnSymFilesReady(wParam); });
    return;
  }
  auto* app = dynamic_cast<CTerminalApp*>(AfxGetApp());
  const std::string backup = JoinPath(GetProgramFolder(), qel::kSymbolBackupFolder);
  if (!app || !app->IsDataServiceRunning()) return;
  m_bReplacingSymbols = true;
  ShowMessageBoxId(qelres::kMsgSymbolDownloaded, MB_ICONINFORMATION);
  if (m_bClosing) {
    m_bReplacingSymbols = false;
    return;
  }
  // The restarted frame manager has no key frames and the new store no live
  // records: a session kept in any mode would show nothing.
  const bool reconnect = m_bLoggedIn != FALSE;
  // The date lives in the database: without a real announced date the
  // installed one stays what it was.
  const std::string installed = InstalledSymbolDate();
  if (reconnect) DisconnectForSymbolSwap();
  app->StopDataService();
  GetSymbolListFile().Close();
  const qel::SymbolInstallResult result =
      qel::InstallSymbolDatabase(backup, JoinPath(GetProgramFolder(), "SymData"));
  // Only the files and the service start again; the running managers stay.
  const bool started = app->StartLibraries() && app->StartDataService();
  if (started && result.installed) {
    char date[256] = {};
    const std::string stored = qel::IsLaterSymbolDate(m_symbolDate, {})
                                   ? qel::SymbolDateToStore(m_symbolDate, std::to_string(TodayLocalDate()))
                                   : installed;
    std::strncpy(date, stored.c_str(), sizeof date - 1);
    TessarySetRegData(0, date);
  }
  if (started) {
    // Stepping through symbols walks the new database's codes.
    qel::GetSymbolIndex().Reload();
    NotifyBoardSymbolsChanged();
  }
  m_bReplacingSymbols = false;
  // The boxes wait for the running service.
  if (!result.installed) ShowMessageBoxId(qelres::kMsgSymbolNotReplaced, MB_ICONEXCLAMATION);
  for (const std::string& path : result.undeleted)
    ShowMessageBox(ProgramModule().LoadString(qelres::kMsgDeleteFileError) + "\n" + path, MB_ICONINFORMATION);
  if (reconnect && started) ReconnectAfterSymbolSwap();
}

}  // namespace qelapp
