#pragma once
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "feedsession/feed_session.h"
#include "platform/frame_wnd.h"
#include "qelapp/frame_title.h"
#include "qelboardview/board_host.h"
#include "qelsession/gateway_locator.h"
#include "qelsession/host_turns.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"

class CHtmlStatusBar;
class CQZFlashManager;
class QComboBox;
class QEventLoop;
class QLabel;
class CQZSearchBox;

namespace qelbars {
class CFrameBars;
}

namespace qelboard {
class BoardFrameHost;
}

namespace qel {
class CPageData;
class CPortStatusBar;
}

namespace qel {
class CHistDataManager;
class CSymbolFileFetcher;
}  // namespace qel

namespace qelapp {

class CConnectStatusDlg;

// WM_GATEWAYSTATE codes the session gives itself (lParam 0); the locator's
// own (0 to 5) carry their turn's attempt id.
enum SessionCode : platform::WPARAM {
  kLoginAccepted = 7,
  kRepeatedLogin = 8,
  kUserNameError = 9,
  kPasswordError = 10,
  kHostSystemError = 11,
  kServiceExpired = 12,
  kStatusTick = 13,
};
inline constexpr platform::LPARAM kFromSession = 0;
// A login that got no valid answer within this long after the gateway's ends.
inline constexpr long long kLoginTimeoutMs = 90000;
// The longest message a server may show.
inline constexpr std::size_t kMaxHostMessage = 511;
// A box or question the record callback asks for, shown from the queue.
inline constexpr platform::UINT WM_SESSIONBOX = platform::WM_USER + 0x2A0;

using qel::WM_DATASERVICE;
inline constexpr char kMainWindowClass[] = "TickoraMainWindow";
inline constexpr platform::UINT kIndicatorTimer = 1;  // 250 ms: the indicator and the flashes
inline constexpr platform::UINT kTitleTimer = 2;      // the title, also while the service is stopped
inline constexpr int kIndicatorFrames = 16;

// The terminal's main window: three modes over one stack of child frames,
// the feed's frame loop, the store's notifications to every window, the
// timer and the title.
class QZ_EXPORT CMainFrame : public platform::CMDIFrameWnd, public qel::SessionHost {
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
  // The board tool bar's search box.
  void SetSearchText(const std::string& text, BOOL focus);
  CQZSearchBox* GetSearchBox() const;
  // The tool bars and status bars of the three modes.
  qelbars::CFrameBars* GetBars() const { return m_bars.get(); }
  CHtmlStatusBar* GetWebStatusBar() const;
  qel::CPortStatusBar* GetPortStatusBar() const;
  // The portfolio tool bar's symbol filter box; null when the bar has none.
  QComboBox* GetPortSymbolBox() const;

  feedsession::FeedSession& GetFeedSession() { return m_session; }

  // The host session: Connect runs a loop of its own until logged in, the
  // attempt failed and the user said Yes, or it was cancelled.
  void Connect();
  void Disconnect();
  BOOL SendLogin();
  BOOL SendLogout();
  BOOL OpenFeedConnection(const std::string& address);
  // A decoded feed record of the record callback; acts on server texts only.
  BOOL OnServerText(int type, const void* record);
  void OnServerText(std::string_view text);
  BOOL IsConnecting() const { return m_bConnecting; }
  CConnectStatusDlg* GetStatusDialog() const;
  qelsession::CGatewayLocator& GetGatewayLocator() { return m_locator; }
  const std::string& GetUserId() const { return m_userId; }
  // Of the last "HP5": the announced database's date and host; of "HP7":
  // the history folder's server and path.
  const std::string& GetAnnouncedDate() const { return m_announcedDate; }
  const std::string& GetAnnouncedHost() const { return m_announcedHost; }
  const std::string& GetHistoryServer() const { return m_historyServer; }
  const std::string& GetHistoryPath() const { return m_historyPath; }
  // Announcements later than the installed database (the question comes
  // with the database fetch).
  int SymbolUpdateOffers() const { return m_symbolOffers; }

  // The subscriptions (SessionHost): codes are checked against the store;
  // nothing while the data service is stopped.
  void SubscribeQuotes(const char* codes, int count) override;
  void UnsubscribeQuotes(const char* codes, int count) override;
  void SetQuoteBatch(BOOL batch) override;
  BOOL ResubscribeQuotes(const char* codes, int count) override;
  BOOL SubscribePage(const char* pageCode, int segment) override;
  BOOL UnsubscribePage(const char* pageCode, int segment) override;
  BOOL ResubscribePage(const char* pageCode, int segment) override;
  BOOL SendTickRequest(const char* additions, int addCount, const char* removals, int removeCount) override;
  BOOL IsLoggedIn() const override { return m_bLoggedIn; }
  qelsession::CSubscriptions& GetSubscriptions() { return m_subscriptions; }
  BOOL IsIndicatorOn() const { return m_bIndicatorOn; }

  // The price board's side of the session. The page with the connection
  // (hosts, user id, password) and the panes: the board document's; while
  // there is none, the default page from the settings file, made afresh.
  virtual qel::CPageData* GetConnectionPage();
  // The board document hears of a page asked for (CWQDoc::NotifyPageRead)
  // and of a quote's record cleared for a new snapshot
  // (CWQDoc::NotifyQuoteReset); nothing while there is no board document.
  virtual void NotifyBoardPageRead(const char* pageCode, int segment);
  virtual void NotifyBoardQuoteReset(const char* code);
  // Refresh (10003) while logged in: the board document's update hint 7
  // (HINT_REFRESH) to its views.
  virtual void RefreshBoard();
  BOOL IsServiceStopped() const override { return m_bServiceStopped; }
  CQZFlashManager* GetFlashManager() override;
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
  void OnGatewayState(platform::WPARAM code, platform::LPARAM attempt);
  void OnQuoteInstant(platform::WPARAM code, platform::LPARAM record);
  // The Connect loop's next host, or the end of the attempt when every host
  // had its turns.
  void NextHost();
  // A gateway or feed that failed for good: 12006, and "Yes" ends it.
  void AttemptFailed();
  // The state's text, the animation stands, the session disconnects.
  void EndAttempt(std::uint32_t status);
  void OnStatusTick();
  void AfterLogin();
  void EndConnectLoop();
  void ShowLater(std::string text, unsigned style);
  void ShowQueuedBox();
  void OnServerMessage(std::string_view body);
  void OnSymbolAnnouncement(std::string_view body);
  void OnHistoryFolder(std::string_view body);
  void InitSubscriptionHooks();
  std::string PageKeyOf(const char* pageCode, int segment) const;
  void OnDataService(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnTimer(platform::UINT id);
  void OnHistDataReady(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnSymFilesReady(platform::WPARAM wParam);
  void InitDownloadCommands();
  void SelectMode(int mode);
  void PaintIndicator();

  feedsession::FeedSession m_session;
  qelsession::CGatewayLocator m_locator;
  qelsession::CSubscriptions m_subscriptions;
  std::optional<qelsession::CHostTurns> m_turns;
  std::unique_ptr<qel::CPageData> m_defaultPage;
  QPointer<CConnectStatusDlg> m_pStatusDlg;
  QEventLoop* m_connectLoop = nullptr;
  bool m_closeAfterConnect = false;
  std::string m_userId = std::string(16, ' ');
  std::string m_hosts[2];
  long long m_connectStartMs = 0;
  long long m_gatewayAnswerMs = 0;
  std::string m_announcedDate;
  std::string m_announcedHost;
  std::string m_historyServer;
  std::string m_historyPath;
  int m_symbolOffers = 0;
  BOOL m_bQuoteBatch = FALSE;
  std::deque<std::pair<std::string, unsigned>> m_boxes;
  int m_nMode = 0;
  BOOL m_bServiceStopped = TRUE;
  bool m_halfRate = false;
  int m_flashChecks = 0;
  BOOL m_bIndicatorOn = FALSE;
  int m_nCurrentFrame = 0;
  QPointer<QLabel> m_indicator;
  TitleInputs m_lastTitle;
  std::unique_ptr<qelbars::CFrameBars> m_bars;
  std::unique_ptr<qelboard::BoardFrameHost> m_boardHost;
  std::unique_ptr<qel::CHistDataManager> m_pHistory;
  std::unique_ptr<qel::CSymbolFileFetcher> m_pSymbolFetcher;
  std::string m_symbolDate;  // of the last "HP5"
  std::string m_symbolHost;
  bool m_bReplacingSymbols = false;
  bool m_bClosing = false;  // shut-down began: no fetch result is taken
};

QZ_EXPORT CMainFrame* GetMainFrame();

}  // namespace qelapp
