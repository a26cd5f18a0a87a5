/*
 * Runs one feed session from connection to decoded records. Notifications enter through
 * OnConnNotify, which sends the login on connecting and reads a frame on data; TakeFrame passes
 * the frame to the frame manager, whose callback OnRecord hands server texts to OnServerText and
 * then the record to the store. A handle of 0 means no connection, and a login result of 0 means
 * that a reply is still awaited. Start and SetAccount belong before OpenFeedConnection, since the
 * login goes out from the connected notification.
 */
#include "feedsession/feed_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "corlette/frame_bytes.h"
#include "corlette/qzfm.h"
#include "feedsession/login_reply.h"
#include "feedsession/session_texts.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace feedsession {
namespace {

constexpr int kRingSize = 4096;
constexpr std::uint32_t kInputRing = 131072;
constexpr std::uint32_t kOutputRing = 4096;
constexpr int kRequestArea = 2;  // the frame kind of every request

}  // namespace

FeedSession::~FeedSession() {
  Close();
  Stop();
}

bool FeedSession::Start(int textMode) {
  Stop();
  m_textMode = textMode;
  m_started = qzfmInit2(kRingSize, textMode, &FeedSession::OnRecord, this, 0) != 0;
  return m_started;
}

void FeedSession::Stop() {
  // The frame manager is process-wide, so it is shut down only if this session's own Start
  // succeeded; a repeated Stop does nothing.
  if (m_started) qzfmFini();
  m_started = false;
}

void FeedSession::SetAccount(std::string_view user, std::string_view password) {
  m_user = PaddedAccountField(user);
  // This also brings the field back to 16 characters, the length of the new value, so the replace
  // below keeps the size unchanged.
  ForgetPassword();
  std::string padded = PaddedAccountField(password);
  m_password.replace(0, m_password.size(), padded);  // in place: no copy of it is left behind
  explicit_bzero(padded.data(), padded.size());
}

void FeedSession::ForgetPassword() {
  // explicit_bzero is used because a plain memset on memory that is not read again may be
  // optimised away. The blanks then restore the fixed width, so a login sent after this carries a
  // blank password.
  explicit_bzero(m_password.data(), m_password.size());
  m_password.assign(kAccountFieldSize, ' ');
}

bool FeedSession::OpenFeedConnection(platform::HWND window, const std::string& address, std::uint16_t port) {
  Close();
  m_state = -1;
  m_closed = false;
  // OnServerText reads a login reply only while this is 0, so a result kept from the previous
  // connection would make it ignore the new reply.
  m_loginResult = 0;
  QZConnParam param{};
  param.size = kQZConnParamSize;
  std::snprintf(param.host, sizeof param.host, "%s", address.c_str());
  param.port = port;
  // Negative results are folded to 0, leaving a single value for "not open" that the other methods
  // can test.
  m_handle = std::max(0, qzcnOpen(window, kInputRing, kOutputRing, QZCN_CONNSOCKET, &param, 0));
  return m_handle > 0;
}

void FeedSession::Close() {
  if (m_handle > 0) qzcnClose(m_handle);
  // Notifications still queued for the old handle are ignored from here on. State, closed flag and
  // login result keep their values until the next open.
  m_handle = 0;
}

bool FeedSession::SendFrame(std::string_view text, bool unit) {
  std::uint8_t frame[corlette::kMaxFrame];
  const int length = qzfmPrepareOutputFrame(kRequestArea, static_cast<int>(text.size()),
                                            reinterpret_cast<const std::uint8_t*>(text.data()), frame);
  const bool sent =
      length > 0 && (unit ? qzcnWriteUnit(m_handle, frame, length) : qzcnWrite(m_handle, frame, length)) == length;
  explicit_bzero(frame, sizeof frame);  // a login's frame holds the password in clear
  return sent;
}

bool FeedSession::SendLogin() {
  std::string text = LoginText(m_user, m_password);
  const bool sent = SendFrame(text, true);
  explicit_bzero(text.data(), text.size());
  return sent;
}

bool FeedSession::SendLogout() { return SendFrame(LogoutText(m_user), false); }

bool FeedSession::SendRequest(std::string_view text) { return SendFrame(text, true); }

FeedSession::Next FeedSession::OnConnNotify(platform::WPARAM wParam, platform::LPARAM lParam) {
  // The low 16 bits of wParam carry the connection handle. The test for 0 is needed because a
  // message with a zero low word would otherwise match a session without a connection.
  if (m_handle == 0 || static_cast<int>(wParam & 0xFFFF) != m_handle) return Next::kNothing;
  switch (ConnNotifyEvent(lParam)) {
    case CONN_EVENT_STATE:
      m_state = ConnNotifyValue(lParam);
      if (m_state == CONN_STATE_CONNECTED) SendLogin();  // a failed send ends by the login time-out
      if (m_state != CONN_STATE_CLOSED) return Next::kNothing;
      m_closed = true;
      return Next::kClosed;
    // With two whole frames queued, the first call takes one and returns kMoreInput, and the
    // repeated message takes the second. Asking for a repeat on a partial frame would keep the
    // owner reposting without progress.
    case CONN_EVENT_DATA:
      // Only after a frame came: a partial frame waits for the next data event.
      return TakeFrame() > 0 && InputWaiting() ? Next::kMoreInput : Next::kNothing;
    default:
      return Next::kNothing;
  }
}

int FeedSession::TakeFrame() {
  std::uint8_t frame[corlette::kMaxFrame];
  const int length = qzcnReadFrame(m_handle, frame, corlette::kMaxFrame);
  if (length > 0) qzfmProcessFrame(frame, length);
  return length;
}

int FeedSession::TakeFrames() {
  int frames = 0;
  while (TakeFrame() > 0) ++frames;
  return frames;
}

bool FeedSession::InputWaiting() const { return qzcnGetInputQueuedByteCount(m_handle) > 0; }

int FeedSession::OnRecord(int type, void* record, void* session) {
  if (type == FU_AREATEXT_B) {
    // `session` is the `this` given to qzfmInit2 in Start. The text passed on is a view of the
    // record's own bytes, so a handler that keeps it must copy it.
    const auto* area = static_cast<const tagQZIAreaText*>(record);
    if (area->length > 0) {
      static_cast<FeedSession*>(session)->OnServerText(
          {reinterpret_cast<const char*>(area->data), static_cast<std::size_t>(area->length)});
    }
  }
  TessaryOnFrameUpdate(type, record);
  return 0;
}

void FeedSession::OnServerText(std::string_view text) {
  if (m_handle != 0 && m_loginResult == 0) {
    if (const std::optional<LoginReply> reply = ReadLoginReply(text)) {
      // An accepted reply without a usable time leaves the result at 0, so a later reply can still
      // complete the login. A result character outside 0 to 4 is passed over in the same way.
      if (reply->result == '0' && reply->serverTime != 0) {
        qzfmSetServerTime(reply->serverTime);
        m_loginResult = '0';
      } else if (reply->result >= '1' && reply->result <= '4') {
        m_loginResult = reply->result;
      }
    }
  }
  // The handler runs last and so already sees the new login result. Calling an empty std::function
  // would throw, hence the test.
  if (m_onServerText) m_onServerText(text);
}

}  // namespace feedsession
