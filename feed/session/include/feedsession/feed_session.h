#pragma once

// The terminal's feed session without its windows: the connection to the
// feed server, the login, the frame loop from the connection through the
// frame manager, and every decoded record on to the store. The owner's
// window receives the connection's WM_CONNNOTIFY and hands each one to
// OnConnNotify; the main frame takes one frame a message and posts the
// message to itself again while input waits, a headless owner takes the
// rest at once with TakeFrames.
//
// One session a process: the frame manager and the connection library are
// process-wide, and everything runs on the owner's thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/window_messages.h"

namespace feedsession {

inline constexpr std::uint16_t kFeedPort = 6802;
inline constexpr int kTextModeBig5 = 1;

class QZ_EXPORT FeedSession {
 public:
  // What the owner does after a WM_CONNNOTIFY.
  enum class Next {
    kNothing,
    kClosed,     // the connection closed or was lost: the owner ends the session
    kMoreInput,  // a frame was taken and more input waits: the same message again
  };

  FeedSession() = default;
  // Closes the connection and stops the frame manager if it runs for us.
  ~FeedSession();
  FeedSession(const FeedSession&) = delete;
  FeedSession& operator=(const FeedSession&) = delete;

  // The frame manager with this session's record callback, a 4096-byte ring
  // and clock setting off; false as qzfmInit2 fails. The store is started
  // by the owner, with the window its notices go to.
  bool Start(int textMode = kTextModeBig5);
  void Stop();
  // Big5 (1) or GB2312 (2): how the server's texts are written.
  int TextMode() const { return m_textMode; }

  // User id and password, blank padded or cut to 16 characters each.
  void SetAccount(std::string_view user, std::string_view password);
  const std::string& User() const { return m_user; }
  // Wipes the password once the login went out; the next login needs a
  // SetAccount again.
  void ForgetPassword();

  // Connects to the feed server at `address`: 131072 bytes of input ring,
  // 4096 of output ring, serviced on this thread, no reconnect; the
  // notifications go to `window`. The login goes out once connected. False
  // when the connection could not be opened.
  bool OpenFeedConnection(platform::HWND window, const std::string& address, std::uint16_t port = kFeedPort);
  // Closes the connection, if one is open; no notification follows.
  void Close();
  int Handle() const { return m_handle; }

  // The login and any other request as one unit (a frame is taken whole or
  // not at all, so a failed request may simply go again later), the logout
  // as the ring takes it; framed for the feed server, true only when the
  // whole frame was taken.
  bool SendLogin();
  bool SendLogout();
  bool SendRequest(std::string_view text);

  // One WM_CONNNOTIFY. A message of another connection does nothing.
  Next OnConnNotify(platform::WPARAM wParam, platform::LPARAM lParam);
  // One frame from the connection through the frame manager: its length,
  // or 0 when no complete frame is queued.
  int TakeFrame();
  // Every frame complete by now; how many.
  int TakeFrames();
  bool InputWaiting() const;

  // The record callback: a server text to OnServerText, then every record
  // to the store.
  static int OnRecord(int type, void* record, void* session);
  // A login reply while the login waits for one: its result, and with "0"
  // and a valid time the frame manager's server time. Then every text goes
  // to the owner's handler.
  void OnServerText(std::string_view text);
  void SetServerTextHandler(std::function<void(std::string_view)> handler) { m_onServerText = std::move(handler); }

  // The connection's last state (a ConnState), -1 before any.
  int State() const { return m_state; }
  // The connection closed or was lost since it was opened.
  bool Closed() const { return m_closed; }
  // The login reply's result character, 0 while none came.
  char LoginResult() const { return m_loginResult; }
  bool LoggedIn() const { return m_loginResult == '0'; }

 private:
  bool SendFrame(std::string_view text, bool unit);

  bool m_started = false;
  int m_textMode = kTextModeBig5;
  int m_handle = 0;
  int m_state = -1;
  bool m_closed = false;
  char m_loginResult = 0;
  std::string m_user = std::string(16, ' ');
  std::string m_password = std::string(16, ' ');
  std::function<void(std::string_view)> m_onServerText;
};

}  // namespace feedsession
