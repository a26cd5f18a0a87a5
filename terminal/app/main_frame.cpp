/*
 * Runs the terminal's main window: it creates the bars, the history manager and the timers,
 * switches between three mode views, and turns window messages into steps of the session.
 * Connection notices, gateway states, history results and data service changes arrive in
 * WindowProc, which hands them to their handlers. Two timers drive the rest: one keeps the title
 * current, the other moves the indicator, checks flashes and flushes subscriptions. These paths
 * share the flags for connecting, logged in and service stopped, and the current mode. OnCreate
 * publishes the frame and its helpers through global pointers, which must be withdrawn before the
 * frame goes.
 */
#include "qelapp/main_frame.h"
#include "qelapp/child_frame.h"
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QUrl>
#include <array>
#include <chrono>
#include "bedrin/flash_manager.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelhistdata/symbol_file_fetcher.h"
#include "cormist/da32.h"
#include "platform/clock.h"
#include "platform/cmd_ui.h"
#include "platform/command_ids.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelapp/app_strings.h"
#include "qelapp/connect_status_dialog.h"
#include "qelboardcore/page_data.h"
#include "qelres/strings.h"
#include "qelapp/board_frame_host.h"
#include "qelbars/frame_bars.h"
#include "qelbars/bar_ids.h"
#include "qelbars/html_tool_bar.h"
#include "qelbars/port_tool_bar.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelportfolio/port_status_bar.h"
#include "qelweb/html_status_bar.h"
#include "qelapp/terminal_app.h"
#include "qelres/strings.h"
#include "qelshellcore/settings.h"
#include "qelshellframes/wait_dialog.h"
#include "qelshellframes/window_placement.h"
#include "qelweb/html_view.h"
#include "qelweb/web_settings.h"
#include "tessary/notify.h"
#include "wirelo/qzconn.h"

namespace qelapp {

using namespace platform;

namespace {

// The slots live outside the frame object and own nothing. The frame's destructor nulls them so
// that no stale view can be looked up later.
std::array<CView*, 3>& ModeViews() {
  static std::array<CView*, 3> views{};
  return views;
}

constexpr int kIndicatorSize = 16;

// One frame of the activity indicator: a dot going round a ring.
QPixmap IndicatorFrame(int frame) {
  // Two columns are added to the ring's square: column 0 takes the white edge and column 17 the
  // grey one, which leaves 16 by 16 pixels for the dots.
  QPixmap pixmap(kIndicatorSize + 2, kIndicatorSize);
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  painter.setPen(QColor(255, 255, 255));
  painter.drawLine(0, 0, 0, kIndicatorSize - 1);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(kIndicatorSize + 1, 0, kIndicatorSize + 1, kIndicatorSize - 1);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < kIndicatorFrames; ++i) {
    // Angle zero points up and the dots run clockwise, since y grows downwards. Dot 0 lies at (9,
    // 2.5): x is 1 + 8 + 0 and y is 8 - 5.5.
    const double angle = 2 * 3.14159265358979 * i / kIndicatorFrames;
    const QPointF at(1 + kIndicatorSize / 2.0 + 5.5 * std::sin(angle), kIndicatorSize / 2.0 - 5.5 * std::cos(angle));
    const bool lit = i == frame;
    painter.setBrush(lit ? QColor(0, 255, 0) : QColor(0, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(at, lit ? 2.0 : 1.2, lit ? 2.0 : 1.2);
  }
  return pixmap;
}

// The work OnClose hands to its wait dialog. That takes a plain function and one integer, so the
// application pointer travels as a uintptr_t and is cast back here.
void StopServiceForClose(std::uintptr_t app) {
  auto* terminal = reinterpret_cast<CTerminalApp*>(app);
  terminal->StopDataService();
  if (CMainFrame* frame = terminal->GetMainFrame()) frame->GetHistoryManager().Stop();
}

}  // namespace

// Null when there is no main window or it is of another class, so callers have to test the result.
CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CMainFrame::CMainFrame() {
  // Makes the history manager and the symbol fetcher, which OnCreate and WM_CLOSE later use
  // without a null test.
  InitDownloadCommands();
  // The mode ids must be consecutive and in the order of the modes: ID_MODE_BOARD gives mode 0,
  // and ID_MODE_WEB must give 2 for the browser test below to hit the right command.
  for (UINT id = ID_MODE_BOARD; id <= ID_MODE_WEB; ++id) {
    const int mode = static_cast<int>(id - ID_MODE_BOARD);
    OnCommand(id, [this, mode] { SelectMode(mode); });
    OnUpdateCommand(id, [this, mode](CCmdUI* ui) {
      ui->SetCheck(m_nMode == mode);
      if (mode == 2) ui->Enable(m_bBrowserUsable);
    });
  }
  OnCommand(ID_HELP, [this] { OpenURL(JoinPath(JoinPath(ExecutableFolder(), "HTML"), "default.htm")); });
  OnCommand(ID_HELP_FINDER, [this] { OpenURL(JoinPath(JoinPath(ExecutableFolder(), "HTML"), "default.htm")); });
  // Posted, not sent: the command handler returns before the close begins, and leaving by the menu
  // goes through the same WM_CLOSE steps as closing the window.
  OnCommand(ID_APP_EXIT, [this] { PostMessage(WM_CLOSE); });
  OnCommand(ID_CONNECT, [this] { Connect(); });
  OnUpdateCommand(ID_CONNECT, [this](CCmdUI* ui) { ui->Enable(!m_bLoggedIn && !m_bConnecting); });
  OnCommand(ID_DISCONNECT, [this] {
    if (ShowMessageBoxId(qelres::kMsgDisconnectNow, MB_YESNO | MB_ICONQUESTION) == IDYES) Disconnect();
  });
  OnUpdateCommand(ID_DISCONNECT, [this](CCmdUI* ui) { ui->Enable(m_bLoggedIn && !m_bConnecting); });
  OnCommand(ID_REFRESH, [this] {
    if (m_bLoggedIn) RefreshBoard();
  });
  OnUpdateCommand(ID_REFRESH, [this](CCmdUI* ui) { ui->Enable(m_bLoggedIn); });
  InitSubscriptionHooks();
  // Every server text, before the store sees the record.
  m_session.SetServerTextHandler([this](std::string_view text) { OnServerText(text); });
}

// Each global pointer is cleared only if it still names this frame's object, so one registered by
// somebody else stays. The text handler captured this and must be taken off before the frame's
// memory goes.
CMainFrame::~CMainFrame() {
  if (qel::GetSessionHost() == this) qel::SetSessionHost(nullptr);
  if (qelboard::GetBoardFrameHost() == m_boardHost.get()) qelboard::SetBoardFrameHost(nullptr);
  m_session.SetServerTextHandler(nullptr);
  for (CView*& view : ModeViews()) view = nullptr;
}

// A mode outside 0 to 2 is ignored, and a null view empties its slot.
void CMainFrame::SetModeView(int mode, CView* view) {
  if (mode >= 0 && mode < 3) ModeViews()[mode] = view;
}

CView* CMainFrame::GetModeView(int mode) { return mode >= 0 && mode < 3 ? ModeViews()[mode] : nullptr; }

// The base class runs first, so nothing it puts into cs can overwrite the style and the class name
// set here.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~FWS_ADDTOTITLE;  // the frame composes its title itself
  cs.lpszClass = kMainWindowClass;
  return TRUE;
}

// A result of -1 tells the caller to give the window up. The session host is set as the last step,
// so the frame is offered to others only when its bars, history manager and timers exist.
int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  m_bSmallScreen = ScreenSize().cx < 800;
  // The portfolio's filter box lists symbols by code and name.
  qelbars::CPortToolBar::SetSymbolBoxFactory([](QWidget* parent) { return new qel::CSymbolComboBox(parent); });
  m_bars = std::make_unique<qelbars::CFrameBars>();
  if (!m_bars->Create(this)) return -1;
  auto web = std::make_unique<CHtmlStatusBar>();
  if (!web->Create(this, qelbars::IDW_WEB_STATUS_BAR)) return -1;
  // The raw pointer is taken before the move below empties web. The bar object itself does not
  // move, so the pointer stays good while m_bars owns the bar.
  qelweb::SetWebStatusBar(web.get());
  m_bars->AdoptStatusBar(2, std::move(web));
  auto port = std::make_unique<qel::CPortStatusBar>();
  if (!port->Create(this, qelbars::IDW_PORT_STATUS_BAR)) return -1;
  m_bars->AdoptStatusBar(1, std::move(port));
  m_boardHost = std::make_unique<CMainFrameBoardHost>(*this);
  qelboard::SetBoardFrameHost(m_boardHost.get());
  // Results come back to this window as WM_HISTDATAREADY, so the window handle must exist before
  // the manager starts.
  if (!m_pHistory->Start(GetSafeHwnd(), JoinPath(GetProgramFolder(), qel::kHistDataFolder), qel::WM_HISTDATAREADY))
    return -1;
  qel::SetHistDataManager(m_pHistory.get());
  m_indicator = new QLabel;
  m_indicator->setObjectName("activityIndicator");
  m_indicator->setPixmap(IndicatorFrame(0));
  // The menu bar becomes the label's parent and deletes it, so the frame keeps m_indicator only to
  // draw on it.
  if (QMenuBar* menu = GetMenuBar()) menu->setCornerWidget(m_indicator, Qt::TopRightCorner);
  if (SetTimer(GetSafeHwnd(), kIndicatorTimer, 250) == 0) return -1;
  if (SetTimer(GetSafeHwnd(), kTitleTimer, 1000) == 0) return -1;
  qel::SetSessionHost(this);
  return 0;
}

CQZFlashManager* CMainFrame::GetFlashManager() { return &qelapp::GetFlashManager(); }

// Messages handled here do not reach the base class, except WM_CLOSE and WM_DESTROY, which add
// their own steps around the base class's work.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CONNNOTIFY: OnConnNotify(wParam, lParam); return 1;
    case qel::WM_HISTDATAREADY: OnHistDataReady(wParam, lParam); return 1;
    case qel::WM_SYMFILESREADY: OnSymFilesReady(wParam); return 0;
    case WM_CLOSE:
      // A fetch result that comes during the shut-down is not taken.
      m_bClosing = true;
      // While Connect's loop runs, OnClose puts the close off and WM_CLOSE comes again later, so
      // Stop may be called twice.
      m_pSymbolFetcher->Stop();
      return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    case WM_QUOTEINSTANT:
      OnQuoteInstant(wParam, lParam);
      SendMessageToDescendants(GetSafeHwnd(), message, wParam, lParam, true);
      return 0;
    case qelsession::WM_GATEWAYSTATE: OnGatewayState(wParam, lParam); return 0;
    case WM_SESSIONBOX: ShowQueuedBox(); return 0;
    case WM_DATASERVICE: OnDataService(wParam, lParam); return 0;
    case WM_TIMER: OnTimer(static_cast<UINT>(wParam)); return 0;
    case WM_DESTROY: {
      // The panes going with the frame still give their subscriptions back.
      const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (qel::GetSessionHost() == this) qel::SetSessionHost(nullptr);
      if (qelboard::GetBoardFrameHost() == m_boardHost.get()) qelboard::SetBoardFrameHost(nullptr);
      if (qelweb::GetWebStatusBar() == GetWebStatusBar()) qelweb::SetWebStatusBar(nullptr);
      if (qel::GetHistDataManager() == m_pHistory.get()) qel::SetHistDataManager(nullptr);
      KillTimer(GetSafeHwnd(), kIndicatorTimer);
      KillTimer(GetSafeHwnd(), kTitleTimer);
      return result;
    }
    default: return CMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
}

// Keeps the window from getting narrower than its menu. The widths of the entries are summed, the
// indicator and two pixels are added, and the larger of that and the bar's own hint wins. With no
// entries the sum stays zero and the hint alone counts.
void CMainFrame::ApplyMinimumSize() {
  QMainWindow* window = GetMainWindow();
  QMenuBar* menu = GetMenuBar();
  if (!window || !menu) return;
  int width = 0;
  for (QAction* action : menu->actions()) width += menu->actionGeometry(action).width();
  if (width > 0 && m_indicator) width += m_indicator->sizeHint().width() + 2;
  window->setMinimumWidth(std::max(width, menu->sizeHint().width()));
}

void CMainFrame::OnConnNotify(WPARAM wParam, LPARAM lParam) {
  // Posts made before a close still come: only the open connection's count.
  const bool current = m_session.Handle() > 0 && static_cast<int>(wParam & 0xFFFF) == m_session.Handle();
  // The handle was compared before this call, so a connection that closes while the notice is
  // handled does not change the answer used below.
  switch (m_session.OnConnNotify(wParam, lParam)) {
    // One frame a message: the rest waits behind whatever else is queued.
    case feedsession::FeedSession::Next::kMoreInput: PostMessage(WM_CONNNOTIFY, wParam, lParam); break;
    case feedsession::FeedSession::Next::kClosed:
      // Frames that came before the close are read first: a host's last
      // words ("HP6", "HP8") say why, and then it is no lost connection.
      m_session.TakeFrames();
      // A handle of 0 means that one of the frames just read, such as "HP6", has already
      // disconnected and queued its own box. A second notice about a lost connection would be
      // wrong.
      if (m_session.Handle() == 0) break;
      Disconnect();
      // The dialog exists only while Connect runs. The loss is then shown in it and the user
      // closes it; at other times a box has to tell.
      if (m_pStatusDlg) {
        m_pStatusDlg->SetStatus(qelres::kMsgConnectionLostStatus);
        m_pStatusDlg->StopAnimation();
      } else {
        ShowMessageBoxId(qelres::kMsgConnectionLost, MB_ICONEXCLAMATION);
      }
      break;
    case feedsession::FeedSession::Next::kNothing:
      // A late failure of a connection already given up must not end the attempt that follows it.
      if (!current || ConnNotifyEvent(lParam) != CONN_EVENT_STATE) break;
      // The login went out as one unit: no copy of the password stays.
      if (ConnNotifyValue(lParam) == CONN_STATE_CONNECTED) m_session.ForgetPassword();
      // The feed server could not be reached: the attempt is over.
      if (ConnNotifyValue(lParam) == CONN_STATE_FAILED && m_bConnecting && m_pStatusDlg) AttemptFailed();
      break;
  }
}

void CMainFrame::OnDataService(WPARAM wParam, LPARAM lParam) {
  // Windows releasing their subscriptions on a stop still need the service.
  if (wParam == 1) {
    // The flag falls before the windows hear of the start, so whatever they do in answer already
    // finds the service marked as running.
    m_bServiceStopped = FALSE;
    SetTimer(GetSafeHwnd(), kIndicatorTimer, 250);
    SendMessageToDescendants(GetSafeHwnd(), WM_DATASERVICE, wParam, lParam, true);
    // A new store holds none of the data: what the windows asked for again,
    // and what they kept, is requested afresh.
    m_subscriptions.Pages().ResetStates();
    m_subscriptions.Quotes().ResetStates();
    m_subscriptions.FlushPages();
    m_subscriptions.FlushQuotes();
  } else {
    SendMessageToDescendants(GetSafeHwnd(), WM_DATASERVICE, wParam, lParam, true);
    // From here the indicator's part of OnTimer and OnHistDataReady return early, and AskUpdate
    // asks nothing, until a message with wParam 1 clears the flag.
    m_bServiceStopped = TRUE;
    KillTimer(GetSafeHwnd(), kIndicatorTimer);
  }
}

void CMainFrame::OnTimer(UINT id) {
  // The title is served before the test for a stopped service, so it stays current during a symbol
  // swap too.
  if (id == kTitleTimer) {
    OnUpdateFrameTitle(TRUE);
    return;
  }
  if (id != kIndicatorTimer || m_bServiceStopped) return;
  if (m_nMode == 0 && m_bIndicatorOn) {
    m_nCurrentFrame = (m_nCurrentFrame + 1) % kIndicatorFrames;
    PaintIndicator();
  }
  // Turning the flag over halves the rate: with a tick each 250 ms the work below runs every 500
  // ms, while the dot above moves on each tick.
  m_halfRate = !m_halfRate;
  if (!m_halfRate) return;
  qelapp::GetFlashManager().FlashCheck();
  ++m_flashChecks;
  // The tick goes through OnGatewayState, which returns when there is no status dialog.
  // OnStatusTick relies on that and uses the dialog without a test.
  if (m_bConnecting && !m_bLoggedIn) SendMessage(qelsession::WM_GATEWAYSTATE, kStatusTick, kFromSession);
  if (m_bLoggedIn) {
    m_subscriptions.FlushPages();
    m_subscriptions.FlushQuotes();
  }
}

// Switching off puts the dot back to frame 0, while switching on leaves the count as it is. The
// movement itself comes from OnTimer, and only in mode 0.
void CMainFrame::SetIndicatorOn(BOOL on) {
  m_bIndicatorOn = on;
  if (!on) m_nCurrentFrame = 0;
  PaintIndicator();
}

void CMainFrame::PaintIndicator() {
  if (!m_indicator) return;
  m_indicator->setVisible(m_nMode == 0);
  m_indicator->setPixmap(IndicatorFrame(m_nCurrentFrame));
}

// Runs each second from the title timer, and at once when Connect or NextHost changes the state.
// Equal inputs return before any text is composed, and an equal text is not set again.
void CMainFrame::OnUpdateFrameTitle(BOOL) {
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
  const TitleInputs inputs = CurrentTitleInputs(m_bConnecting, m_bLoggedIn, m_loginTime, now);
  if (inputs == m_lastTitle) return;
  m_lastTitle = inputs;
  const std::string title = ComposeFrameTitle(inputs, m_gatewayHost);
  if (GetWindowText() != title) SetWindowText(title);
}

void CMainFrame::GetMessageString(UINT id, std::string& message) const {
  // The web view answers first in mode 2: a favourite's prompt is its address.
  if (CHtmlView* web = qelweb::GetWebView(); m_nMode == 2 && web && web->GetCommandPrompt(id, message)) return;
  CMDIFrameWnd::GetMessageString(id, message);
}

CWnd* CMainFrame::GetMessageBar() {
  // The board's status bar is all ticker: mode 0 shows no messages.
  if (!m_bars || m_nMode == 0) return nullptr;
  CControlBar* bar = m_bars->GetModeStatusBar(m_nMode);
  return bar && bar->GetSafeHwnd() ? bar : nullptr;
}

// Null before the bars are made and while slot 2 holds no bar of this type. The slots are numbered
// like the modes.
CHtmlStatusBar* CMainFrame::GetWebStatusBar() const {
  return m_bars ? dynamic_cast<CHtmlStatusBar*>(m_bars->GetModeStatusBar(2)) : nullptr;
}

qel::CPortStatusBar* CMainFrame::GetPortStatusBar() const {
  return m_bars ? dynamic_cast<qel::CPortStatusBar*>(m_bars->GetModeStatusBar(1)) : nullptr;
}

QComboBox* CMainFrame::GetPortSymbolBox() const {
  qelbars::CPortToolBar* bar = m_bars ? m_bars->GetPortBar() : nullptr;
  return bar ? bar->GetSymbolBox() : nullptr;
}

// Brings another mode's child frame, bars and view to the front. It returns TRUE if the mode is
// already current, and FALSE for a mode out of range, a view without a child frame or a browser
// that cannot be made. m_nMode changes only after the switch has worked, so a failure still knows
// the mode to go back to.
BOOL CMainFrame::SetMode(int mode, BOOL redraw) {
  if (mode == m_nMode) return TRUE;
  if (mode < 0 || mode > 2) return FALSE;
  if (mode == 2 && !m_bBrowserUsable) return FALSE;
  CHtmlView* web = qelweb::GetWebView();
  // The web view comes from its own global pointer, not from the slots. Once child is found for
  // mode 2, web is therefore not null, and the code below does not test it again.
  CView* view = mode == 2 ? web : GetModeView(mode);
  auto* child = view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
  if (!child) return FALSE;
  QWidget* window = GetWidget();
  // Painting is held back to hide the half-made switch. Each return after this point has to turn
  // the updates on again.
  if (redraw && window) window->setUpdatesEnabled(false);
  if (m_nMode == 2 && web) web->OnModeShown(FALSE);  // before its menu goes
  MDIActivate(child);
  if (mode == 2) {
    // The first time the browser is made; without one the mode is gone for good.
    if (!web->CreateBrowser()) {
      m_bBrowserUsable = FALSE;
      _da32SetErrCode(qelres::kMsgNoWebBrowser, __FILE__, __LINE__);
      // m_nMode still names the mode being left, so this finds the view to bring back.
      if (CView* board = GetModeView(m_nMode); board && board->GetParentFrame())
        MDIActivate(dynamic_cast<CMDIChildWnd*>(board->GetParentFrame()));
      if (redraw && window) window->setUpdatesEnabled(true);
      return FALSE;
    }
    web->OnModeShown(TRUE);
    // The web bar's address box is the view's.
    if (qelbars::CHtmlToolBar* bar = m_bars ? m_bars->GetWebBar() : nullptr) {
      web->SetAddressBox(bar->GetAddressBox());
      // The handler looks the view up on each call and does not capture web, so it does nothing
      // when there is no view.
      bar->SetSelectHandler([](const std::string& address) {
        if (CHtmlView* view = qelweb::GetWebView()) view->OpenAddress(address.c_str());
      });
    }
    // The home page opens on each entry into mode 2. OpenURL opens its own address after SetMode
    // returns and so replaces it.
    web->OpenAddress(qel::GetHomePageAddress().c_str());
  }
  if (m_bars) m_bars->ShowMode(mode);
  if (auto* split = dynamic_cast<CChildFrame*>(child)) split->InitSplitterRows();
  m_nMode = mode;
  // Has to follow the change of m_nMode, which decides whether the indicator is visible.
  PaintIndicator();
  if (redraw && window) {
    window->setUpdatesEnabled(true);
    RecalcLayout();
    window->update();
  }
  return TRUE;
}

// The switch behind the mode commands. Unlike SetMode, it puts a blank page in place of the
// current one when the user leaves mode 2.
void CMainFrame::SelectMode(int mode) {
  if (mode == m_nMode || (mode == 2 && !m_bBrowserUsable)) return;
  if (m_nMode == 2)
    if (CHtmlView* web = qelweb::GetWebView()) web->OpenAddress("about:blank");
  SetMode(mode, TRUE);
}

// Shows the address in the web view, entering mode 2 if needed. Without a view or a usable
// browser, or when the switch fails, the desktop's own handler opens it.
void CMainFrame::OpenURL(const std::string& url) {
  CHtmlView* web = qelweb::GetWebView();
  if (web && m_bBrowserUsable && (m_nMode == 2 || SetMode(2, TRUE))) {
    web->OpenAddress(url.c_str());
    return;
  }
  const QString text = QString::fromStdString(url);
  // Text with "://" counts as a URL and all else as a local path, so the help page under the
  // program folder becomes a file URL.
  const QUrl target = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  QDesktopServices::openUrl(target);
}

// The box runs a loop of its own, so code inside a record callback must use ShowLater and not call
// this directly.
int CMainFrame::ShowMessageBox(const std::string& text, unsigned style) {
  if (QWidget* window = GetWidget()) {
    window->raise();
    window->activateWindow();
  }
  MessageBeep(0);
  return platform::ShowMessageBox(text, style);
}

int CMainFrame::ShowMessageBoxId(unsigned id, unsigned style) {
  return ShowMessageBox(ProgramModule().LoadString(id), style);
}

void CMainFrame::SetSearchText(const std::string& text, BOOL focus) {
  if (m_bars) m_bars->SetSearchText(text, focus);
}

CQZSearchBox* CMainFrame::GetSearchBox() const { return m_bars ? m_bars->GetSearchBox() : nullptr; }

void CMainFrame::OnClose() {
  // Connect is still on the call stack and would come back to a destroyed frame. Its loop is told
  // to end, and Connect then posts WM_CLOSE once more.
  if (m_connectLoop) {
    // Connect ends first and closes the frame once its loop is gone.
    m_closeAfterConnect = true;
    EndConnectLoop();
    return;
  }
  CWindowPlacement placement;
  if (QWidget* window = GetWidget()) placement.Save(qel::settings::kFrameSection, window);
  qel::WriteProfileInt(qel::settings::kFrameSection, qel::settings::kFrameMode, m_nMode);
  // Session first, then service, then window: the logout goes out over a live connection, and the
  // windows still exist while the service stops.
  Disconnect();
  if (auto* app = dynamic_cast<CTerminalApp*>(AfxGetApp()); app && app->IsDataServiceRunning()) {
    CWaitDlg wait(&StopServiceForClose, reinterpret_cast<std::uintptr_t>(app), GetWidget());
    wait.DoModal();
  }
  CMDIFrameWnd::OnClose();
}

}  // namespace qelapp
