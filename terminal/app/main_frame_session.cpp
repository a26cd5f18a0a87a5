// The main frame's host session: Connect with its loop over the gateway
// hosts, the session's states, login and logout, and the server's texts.
#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include "feedsession/login_reply.h"
#include "feedsession/session_texts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "platform/view.h"
#include "qelapp/app_strings.h"
#include "qelapp/connect_status_dialog.h"
#include "qelapp/main_frame.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelboardcore/page_data.h"
#include "qelboardcore/page_file.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardview/wq_doc.h"
#include "qelhistdata/server_texts.h"
#include "qelres/strings.h"
#include "corlette/feed_records.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace qelapp {

using namespace platform;

namespace {

constexpr std::size_t kLoginReplyHead = 32;  // the result character and what comes before it
// The 3 stands for "HP" and the type character, since OnServerText tests the length of the whole
// text and not of the body.
constexpr std::size_t kMaxHostMessageText = 3 + kMaxHostMessage;

std::string Load(std::uint32_t id) { return ProgramModule().LoadString(id); }

// Counts like now in OnUpdateFrameTitle, which compares it with the login time taken here. Waits
// are timed with SteadyMilliseconds instead.
long long WallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

// A server's text in UTF-8 for the user: control characters but line feeds go.
std::string ReadableText(std::string_view bytes, int textMode) {
  // The conversion comes before the filter: in UTF-8 a byte below 0x20 or equal to 0x7F is a
  // character by itself, so removing it cannot split another one.
  std::string text = TextCodec::Instance().ToUtf8(textMode, bytes);
  std::erase_if(text, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\n') || u == 0x7F;
  });
  return text;
}

// The one %1 of a message takes the text; the text itself is no format.
std::string WithArgument(std::string message, const std::string& argument) {
  // Only the first %1 is replaced, and a message without one comes back unchanged.
  const std::size_t at = message.find("%1");
  if (at != std::string::npos) message.replace(at, 2, argument);
  return message;
}

// A field may be full to its last byte with no closing zero, so the search for the end stops at
// size.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, ::strnlen(field, size)); }

}  // namespace

CConnectStatusDlg* CMainFrame::GetStatusDialog() const { return m_pStatusDlg.data(); }

// The page belongs to the board's document or to the frame, not to the caller. The frame's own
// page is made once but goes through InitDefaultPage on each call.
qel::CPageData* CMainFrame::GetConnectionPage() {
  if (CWQDoc* board = GetPriceBoardDoc(); board != nullptr && board->GetPageData() != nullptr)
    return board->GetPageData();
  if (!m_defaultPage) m_defaultPage = std::make_unique<qel::CPageData>();
  qel::InitDefaultPage(*m_defaultPage, ScreenSize().cx);
  return m_defaultPage.get();
}

void CMainFrame::NotifyBoardPageRead(const char* pageCode, int segment) {
  if (CWQDoc* board = GetPriceBoardDoc()) board->NotifyPageRead(pageCode, segment);
}

void CMainFrame::NotifyBoardQuoteReset(const char* code) {
  CWQDoc* board = GetPriceBoardDoc();
  if (board == nullptr) return;
  // Four bytes are copied whatever the code's length, so the caller must supply at least four. The
  // fifth stays zero and ends the key.
  char key[5] = {};
  std::memcpy(key, code, 4);
  if (const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(key)) board->NotifyQuoteReset(quote);
}

void CMainFrame::RefreshBoard() {
  if (CWQDoc* board = GetPriceBoardDoc()) board->UpdateBoard(nullptr, qelboard::kHintRefresh, nullptr);
}

// Runs a whole attempt and returns when it is over. After the account is checked, a local event
// loop lets window messages drive the host search, the login and the time-out. Cancelling the
// dialog ends the loop, and an accepted login does that too. A failure leaves the loop running so
// that the user can read the status.
void CMainFrame::Connect() {
  // After a failure m_bConnecting is already FALSE while the dialog still waits, so the loop
  // pointer is needed to keep a second Connect out.
  if (m_bLoggedIn || m_bConnecting || m_connectLoop) return;
  qel::CPageData* page = GetConnectionPage();
  const std::string user = page ? FieldText(page->m_userId, qel::CPageData::kUserIdSize) : std::string();
  const char* password = page ? page->GetPassword() : "";
  const std::string_view clear(password, ::strnlen(password, qel::CPageData::kPasswordSize));
  // A byte 0x00 or 0xFF would break the frame, a cut id names another user.
  if (!page || page->IsConnectInfoIncomplete() || !feedsession::IsValidUserId(user) ||
      !feedsession::IsValidPassword(clear)) {
    ShowMessageBoxId(qelres::kMsgConnectionSettings, MB_ICONEXCLAMATION);
    // The attempt ends here: once the options are filled in, the user has to connect again.
    if (CView* board = GetModeView(0)) board->SendMessage(WM_COMMAND, ID_OPTIONS, 0);
    return;
  }
  m_hosts[0] = FieldText(page->m_hostName, qel::CPageData::kHostNameSize - 1);
  char host2[qel::CPageData::kHostNameSize] = {};
  page->GetHostName2(host2);
  m_hosts[1] = FieldText(host2, sizeof host2 - 1);
  m_userId = feedsession::PaddedAccountField(user);
  m_session.SetAccount(user, clear);
  m_subscriptions.SetUser(m_userId);

  // The window may be deleted while the loop runs. A QPointer then turns null, which is what the
  // test after the loop relies on.
  QPointer<QWidget> window = GetWidget();
  // The frame takes no input during the attempt, so each way out that still has a window must
  // enable it again.
  if (window) window->setEnabled(false);
  QPointer<CConnectStatusDlg> dialog = new CConnectStatusDlg(window);
  if (!dialog->Create()) {
    delete dialog.data();
    if (window) window->setEnabled(true);
    // The session already holds the password from SetAccount, and with no attempt to follow it is
    // dropped at once.
    m_session.ForgetPassword();
    return;
  }
  dialog->setEnabled(true);
  dialog->SetStatus(kStrConnecting);
  m_pStatusDlg = dialog;
  m_connectStartMs = SteadyMilliseconds();
  m_turns.emplace(m_hosts[0], m_hosts[1]);

  QEventLoop loop;
  m_connectLoop = &loop;
  // The callback refers to a loop on this call's stack, so the dialog must not outlive Connect: it
  // is deleted below, or goes with the window.
  dialog->SetOnCancel([&loop] { loop.quit(); });
  NextHost();
  // A quit that comes before exec has no effect on it, so a cancel during NextHost has to be seen
  // here or the loop would start and wait.
  if (dialog && !dialog->IsCancelled()) loop.exec();
  if (!window) return;  // the frame went with its window: nothing of it is left to touch

  // Cleared before the WM_CLOSE posted below can arrive, so that OnClose then takes its normal
  // path.
  m_connectLoop = nullptr;
  window->setEnabled(true);
  m_pStatusDlg = nullptr;
  m_turns.reset();
  m_bConnecting = FALSE;
  OnUpdateFrameTitle(TRUE);
  // A cancelled attempt may leave the locator or a socket at work. After a login this is skipped,
  // as it would log out again.
  if (!m_bLoggedIn) Disconnect();
  if (dialog) delete dialog.data();
  if (m_closeAfterConnect) {
    m_closeAfterConnect = false;
    PostMessage(WM_CLOSE);
  }
}

// Going through the dialog marks it as cancelled, which Connect notices even if its loop has not
// begun. Without a dialog the loop is quit directly.
void CMainFrame::EndConnectLoop() {
  if (!m_connectLoop) return;
  if (m_pStatusDlg) m_pStatusDlg->Cancel();
  else m_connectLoop->quit();
}

// Starts the search on the next host: Connect calls it for the first, OnGatewayState after each
// failed one. Zero means no turn is left, or no turns at all, so m_turns can be used freely after
// that test.
void CMainFrame::NextHost() {
  m_locator.Stop();
  const int which = m_turns ? m_turns->Next() : 0;
  if (which == 0) {
    AttemptFailed();
    return;
  }
  m_bLoggedIn = FALSE;
  m_subscriptions.SetLoggedIn(false);
  m_bConnecting = TRUE;
  m_session.Close();
  OnUpdateFrameTitle(TRUE);
  if (m_pStatusDlg)
    m_pStatusDlg->setWindowTitle(QString::fromStdString(Load(which == 2 ? qelres::kStatusTitleHost2 : qelres::kStatusTitleHost1)));
  if (!m_locator.Start(GetSafeHwnd(), m_turns->Host(which), m_userId)) AttemptFailed();
}

void CMainFrame::AttemptFailed() { EndAttempt(qelres::kMsgGatewayFailed); }

// The dialog stays open with the final status, and Connect's loop goes on until it is cancelled.
void CMainFrame::EndAttempt(std::uint32_t status) {
  if (m_pStatusDlg) {
    m_pStatusDlg->SetStatus(status);
    m_pStatusDlg->StopAnimation();
  }
  Disconnect();
}

// The common way out for the user, a failure, a lost connection and the close. It may be called in
// any state: the logout needs a login and a live connection, and the other steps only stop and
// reset.
void CMainFrame::Disconnect() {
  if (m_pHistory) m_pHistory->Enable(false);
  m_locator.Stop();
  const int handle = m_session.Handle();
  if (m_bLoggedIn && handle > 0 && qzcnIsConnected(handle)) {
    // The logout goes out before the socket closes.
    if (SendLogout()) qzcnFlush(handle);
  }
  m_session.Close();
  m_session.ForgetPassword();
  m_bConnecting = FALSE;
  m_bLoggedIn = FALSE;
  m_subscriptions.SetLoggedIn(false);
  // History downloads are switched off with the history manager's frame side.
  SetIndicatorOn(FALSE);
}

BOOL CMainFrame::SendLogin() { return m_session.SendLogin(); }

BOOL CMainFrame::SendLogout() { return m_session.SendLogout(); }

BOOL CMainFrame::OpenFeedConnection(const std::string& address) {
  return m_session.OpenFeedConnection(GetSafeHwnd(), address);
}

void CMainFrame::OnGatewayState(WPARAM code, LPARAM attempt) {
  // The locator's reports carry their turn; a turn gone by says nothing.
  const bool fromLocator = attempt != kFromSession;
  // Codes up to kConnectingGateway belong to the locator and the higher ones to the session. A
  // code that does not fit its sender is dropped.
  if (fromLocator != (code <= qelsession::kConnectingGateway)) return;
  if (fromLocator && !m_locator.IsCurrent(attempt)) return;
  // Without a dialog no Connect is running and the report comes too late. The cases below rely on
  // this test.
  if (!m_pStatusDlg) return;
  switch (code) {
    case qelsession::kGatewayFound: {
      // Starts the wait that OnStatusTick measures against kLoginTimeoutMs.
      m_gatewayAnswerMs = SteadyMilliseconds();
      m_gatewayHost = m_turns ? m_turns->Host(m_turns->Current()) : std::string();
      const std::string address = m_locator.Address();
      m_locator.Stop();
      if (!OpenFeedConnection(address)) AttemptFailed();
      break;
    }
    case qelsession::kGatewayFailed:
    case qelsession::kExchangeFailed:
      NextHost();
      break;
    case qelsession::kConnectingGateway: m_pStatusDlg->SetStatus(kStrConnecting); break;
    case kLoginAccepted: {
      const std::string ok = Load(qelres::kMsgConnectOk);
      m_pStatusDlg->SetStatusText(ok);
      m_pStatusDlg->SetResultText(ok);
      m_pStatusDlg->StopAnimation();
      // Cancel ends the loop on success too. Connect goes on only after this handler returns, so
      // it finds m_bLoggedIn set and AfterLogin done.
      m_pStatusDlg->Cancel();
      m_bLoggedIn = TRUE;
      AfterLogin();
      break;
    }
    case kRepeatedLogin: EndAttempt(qelres::kMsgRepeatedLoginStatus); break;
    case kUserNameError: EndAttempt(qelres::kMsgUserNameError); break;
    case kPasswordError: EndAttempt(qelres::kMsgPasswordError); break;
    case kHostSystemError: EndAttempt(qelres::kMsgHostSystemError); break;
    case kServiceExpired: EndAttempt(qelres::kMsgServiceExpired); break;
    case kStatusTick: OnStatusTick(); break;
    default: break;
  }
}

void CMainFrame::OnStatusTick() {
  if (!m_bConnecting || m_bLoggedIn) return;
  const long long now = SteadyMilliseconds();
  // The time-out applies only once a feed connection is open, and counts from the gateway's
  // answer, not from the start of the attempt.
  if (m_session.Handle() > 0 && now - m_gatewayAnswerMs > kLoginTimeoutMs) {
    EndAttempt(qelres::kMsgWaitTimeOut);
    return;
  }
  // The hours wrap at 24. With 3725000 ms gone, seconds is 3725 and the text ends in 01:02:05.
  const long long seconds = std::max(0LL, (now - m_connectStartMs) / 1000);
  char text[160];
  std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", (Load(qelres::kMsgWaitingResponse) + " -").c_str(),
                static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  m_pStatusDlg->SetStatusText(text);
}

// TRUE says only that a text was passed on, not that its type was known.
BOOL CMainFrame::OnServerText(int type, const void* record) {
  if (type != FU_AREATEXT_B || record == nullptr) return FALSE;
  const auto* area = static_cast<const tagQZIAreaText*>(record);
  if (area->length <= 0) return FALSE;
  OnServerText({reinterpret_cast<const char*>(area->data), static_cast<std::size_t>(area->length)});
  return TRUE;
}

// A text is "HP", a type character and a body; other texts and unknown types are ignored. This
// runs inside the record callback, so boxes are queued and not shown here.
void CMainFrame::OnServerText(std::string_view text) {
  if (text.size() < 3 || text.substr(0, 2) != "HP") return;
  const std::string_view body = text.substr(3);
  switch (text[2]) {
    case 'c':
      if (text.size() >= 4 && text.size() <= kMaxHostMessageText) OnServerMessage(body);
      break;
    case 'b': {
      // A reply counts only during an attempt and only if its head is complete, so a late one
      // cannot log in a session that was given up.
      if (!m_bConnecting || text.size() < kLoginReplyHead) break;
      const std::optional<feedsession::LoginReply> reply = feedsession::ReadLoginReply(text);
      if (!reply) break;
      switch (reply->result) {
        case '0':
          m_loginTime = WallSeconds();
          // A time that is none: the attempt ends by the time-out.
          if (reply->serverTime == 0) return;
          // Sent, not posted: the login state is complete before the rest of the reply is read
          // below.
          SendMessage(qelsession::WM_GATEWAYSTATE, kLoginAccepted, kFromSession);
          break;
        case '1': SendMessage(qelsession::WM_GATEWAYSTATE, kUserNameError, kFromSession); break;
        case '2': SendMessage(qelsession::WM_GATEWAYSTATE, kPasswordError, kFromSession); break;
        case '3': SendMessage(qelsession::WM_GATEWAYSTATE, kServiceExpired, kFromSession); break;
        case '4': SendMessage(qelsession::WM_GATEWAYSTATE, kHostSystemError, kFromSession); break;
        default: return;
      }
      // The dialog is still there after an accepted login, because Connect cannot go on before
      // this returns. The host's own status then replaces the text set by kLoginAccepted.
      if (reply->result == '0' && text.size() > kLoginReplyHead && m_pStatusDlg) {
        std::string_view status = text.substr(kLoginReplyHead);
        // For blanks only, the search gives npos and min turns it into the full size: three spaces
        // remove 3 characters and leave nothing to show.
        status.remove_prefix(std::min(status.size(), status.find_first_not_of(' ')));
        if (!status.empty()) m_pStatusDlg->SetStatusText(ReadableText(status, m_session.TextMode()));
      }
      break;
    }
    case '8':
    case '6':
      Disconnect();
      if (m_pStatusDlg) m_pStatusDlg->StopAnimation();
      ShowLater(Load(text[2] == '8' ? qelres::kMsgHostShutdown : qelres::kMsgRepeatedLogin), MB_ICONEXCLAMATION);
      break;
    case '7': OnHistoryFolder(body); break;
    case '5': OnSymbolAnnouncement(body); break;
    default: break;
  }
}

void CMainFrame::OnServerMessage(std::string_view body) {
  ShowLater(WithArgument(Load(qelres::kMsgFromHost), ReadableText(body, m_session.TextMode())), MB_ICONEXCLAMATION);
}

// A text that cannot be parsed leaves the former server and path in force.
void CMainFrame::OnHistoryFolder(std::string_view body) {
  const std::optional<qel::FtpLocation> location = qel::ParseHistoryServerText(body);
  if (!location) return;
  // The history manager takes it with the downloads.
  m_historyServer = location->server;
  m_historyPath = location->path;
  OnHistoryServer(m_historyServer, m_historyPath);
}

void CMainFrame::OnSymbolAnnouncement(std::string_view body) {
  const qel::SymbolAnnouncement announcement = qel::ParseSymbolAnnouncement(body);
  // Against no installed date, only a calendar date is later: anything else voids the text.
  if (!qel::IsLaterSymbolDate(announcement.date, {})) return;
  char installed[256] = {};
  TessaryGetRegData(0, installed);
  installed[sizeof installed - 1] = 0;
  m_announcedDate = announcement.date;
  // An announcement without a host keeps the one named earlier.
  if (!announcement.host.empty()) m_announcedHost = announcement.host;
  if (qel::IsLaterSymbolDate(announcement.date, installed)) ++m_symbolOffers;
  // The question to fetch it is asked outside the record callback.
  OnSymbolDatabaseAnnounced(m_announcedHost, announcement.date);
}

// Each queued box posts one message, so boxes appear one by one in the order they came.
void CMainFrame::ShowLater(std::string text, unsigned style) {
  // Not inside the record callback: a box's loop would run the frame loop again.
  m_boxes.emplace_back(std::move(text), style);
  PostMessage(WM_SESSIONBOX);
}

void CMainFrame::ShowQueuedBox() {
  if (m_boxes.empty()) return;
  auto [text, style] = std::move(m_boxes.front());
  // The entry leaves the queue before its box opens: the box's loop can deliver the next
  // WM_SESSIONBOX, which must not find the same text again.
  m_boxes.pop_front();
  ShowMessageBox(text, style);
}

}  // namespace qelapp
