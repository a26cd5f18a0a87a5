#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <vector>
#include "feedsession/feed_session.h"
#include "platform/frame_wnd.h"
#include "qelapp/frame_title.h"

class QLabel;

namespace qel {
class CHistDataManager;
class CSymbolFileFetcher;
}  // namespace qel

namespace qelapp {

inline constexpr platform::UINT WM_DATASERVICE = 0x46E;
inline constexpr char kMainWindowClass[] = "TickoraMainWindow";
inline constexpr platform::UINT kIndicatorTimer = 1;  // 250 ms: the indicator and the flashes
inline constexpr platform::UINT kTitleTimer = 2;      // the title, also while the service is stopped
inline constexpr int kIndicatorFrames = 16;

// The terminal's main window: three modes over one stack of child frames,
// the feed's frame loop, the store's notifications to every window, the
// timer and the title.
class QZ_EXPORT CMainFrame : public platform::CMDIFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void GetMessageString(platform::UINT id, std::string& message) const override;
  platform::CWnd* GetMessageBar() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;

  // 0 price board, 1 portfolio, 2 web page; FALSE when the mode's view is
  // missing or the browser unusable.
  BOOL SetMode(int mode, BOOL redraw);
  int GetMode() const { return m_nMode; }
  // The view whose child frame a mode shows; set by the views as they are made.
  static void SetModeView(int mode, platform::CView* view);
  static platform::CView* GetModeView(int mode);

  // The window is never narrower than its menu with the indicator.
  void ApplyMinimumSize();

  void OpenURL(const std::string& url);
  int ShowMessageBox(const std::string& text, unsigned style);
  int ShowMessageBoxId(unsigned id, unsigned style);
  // No search box until the board tool bar exists.
  void SetSearchText(const std::string& text, BOOL focus);
  platform::CWnd* GetSearchBox() const { return nullptr; }

  feedsession::FeedSession& GetFeedSession() { return m_session; }
  BOOL IsServiceStopped() const { return m_bServiceStopped; }
  BOOL m_bBrowserUsable = TRUE;
  BOOL m_bSmallScreen = FALSE;
  // The session's state for the title.
  BOOL m_bConnecting = FALSE;
  BOOL m_bLoggedIn = FALSE;
  long long m_loginTime = 0;
  std::string m_gatewayHost;
  // Data is being waited for: the indicator turns.
  void SetIndicatorOn(BOOL on);
  int GetIndicatorFrame() const { return m_nCurrentFrame; }
  // Counts the flash checks, which run on every second tick.
  int FlashChecks() const { return m_flashChecks; }

  // History downloads and the symbol database (main_frame_downloads.cpp).
  qel::CHistDataManager& GetHistoryManager() { return *m_pHistory; }
  qel::CSymbolFileFetcher& GetSymbolFetcher() { return *m_pSymbolFetcher; }
  // "HP7": the history files' FTP server and folder.
  void OnHistoryServer(const std::string& server, const std::string& path);
  // "HP5": a database announced by the service; a date later than the
  // installed one asks to fetch it.
  void OnSymbolDatabaseAnnounced(const std::string& host, const std::string& date);
  // The question (32771); nothing while a fetch or a replacement runs.
  void AskUpdate();
  // The status dialog (10050) with the installed database's date.
  void ShowSymbolDatabaseStatus();
  bool IsReplacingSymbols() const { return m_bReplacingSymbols; }
  // The price board's side (the board document's, connected by the merger of
  // the board): CWQDoc::NotifyHistoryData (update hint 8) for a finished
  // download, and update hint 4 with flag 16 when the symbol lists changed.
  virtual void NotifyBoardHistoryData(const std::string& code, int kind, int result);
  virtual void NotifyBoardSymbolsChanged();
  // The session's side of a database swap: the session's Disconnect before
  // the service stops and its Connect after it runs again. By default the
  // feed connection closes and nothing reconnects.
  virtual void DisconnectForSymbolSwap();
  virtual void ReconnectAfterSymbolSwap();

 protected:
  int OnCreate(platform::CREATESTRUCT* cs) override;
  void OnClose() override;

 private:
  void OnConnNotify(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnDataService(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnTimer(platform::UINT id);
  void OnHistDataReady(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnSymFilesReady(platform::WPARAM wParam);
  void InitDownloadCommands();
  void SelectMode(int mode);
  void PaintIndicator();

  feedsession::FeedSession m_session;
  int m_nMode = 0;
  BOOL m_bServiceStopped = TRUE;
  bool m_halfRate = false;
  int m_flashChecks = 0;
  BOOL m_bIndicatorOn = FALSE;
  int m_nCurrentFrame = 0;
  QPointer<QLabel> m_indicator;
  TitleInputs m_lastTitle;
  std::unique_ptr<qel::CHistDataManager> m_pHistory;
  std::unique_ptr<qel::CSymbolFileFetcher> m_pSymbolFetcher;
  std::string m_symbolDate;  // of the last "HP5"
  std::string m_symbolHost;
  bool m_bReplacingSymbols = false;
  bool m_bClosing = false;  // shut-down began: no fetch result is taken
};

QZ_EXPORT CMainFrame* GetMainFrame();

}  // namespace qelapp
