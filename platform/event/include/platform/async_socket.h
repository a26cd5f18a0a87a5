#pragma once

// An asynchronous TCP client socket with the class library's event model: the
// socket never blocks, and the thread that created it is told through virtual
// handlers when it may receive, send, when a connect finished and when the
// peer closed. The handlers run from that thread's Qt event loop.
//
// What a handler can rely on:
// - OnConnect comes once per Connect, with 0 or the reason it failed; after a
//   failed connect the socket reports nothing more and must be closed.
// - OnReceive comes while data is waiting and the previous OnReceive called
//   Receive; a handler that does not receive is not called again until it does.
// - OnSend comes once after a connect succeeded, and again each time the
//   socket can take data after a Send would have blocked or was partial, and
//   while HasPendingSend() says that bytes are waiting.
// - OnClose comes exactly once per connection, after the data received before
//   the close was taken: with 0 for an orderly close, else the reason (a
//   reset). Receive never reports the end itself: it answers WSAEWOULDBLOCK
//   there, so that a handler sees the end in one place only.
// - OnOutOfBandData comes when urgent data arrives, again only after a
//   Receive with MSG_OOB.
// A handler may Close the socket and Create and Connect it again.

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/export.h"
#include "platform/socket_errors.h"

namespace platform {

// Network events a socket may select.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_CLIENT_EVENTS = FD_READ | FD_WRITE | FD_OOB | FD_CONNECT | FD_CLOSE;

inline constexpr int SOCKET_ERROR = -1;

class QZ_EXPORT AsyncSocket {
 public:
  AsyncSocket();
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // A new IPv4 stream socket owned by the calling thread, which must run a Qt
  // event loop. FALSE (last error set) when the socket is already open or the
  // system refuses one.
  virtual bool Create(long events = FD_ALL_CLIENT_EVENTS);
  // Chooses the events reported from now on.
  bool AsyncSelect(long events = FD_ALL_CLIENT_EVENTS);
  // Starts connecting to a dotted IPv4 address or a host name (resolved here,
  // which may block). TRUE when connected at once; else FALSE with the last
  // error: WSAEINPROGRESS or WSAEWOULDBLOCK mean OnConnect tells the outcome.
  // Either way OnConnect follows a TRUE as well.
  bool Connect(const char* host, unsigned port);
  // Bytes the socket took, or SOCKET_ERROR with the last error (WSAEWOULDBLOCK
  // when it takes nothing now). May be called from any thread.
  int Send(const void* data, int length, int flags = 0);
  // Bytes received, or SOCKET_ERROR with the last error (WSAEWOULDBLOCK when
  // nothing waits, also once the stream has ended: OnClose tells that).
  int Receive(void* buffer, int length, int flags = 0);
  bool SetSockOpt(int option, const void* value, socklen_t length, int level = SOL_SOCKET);
  bool GetSockOpt(int option, void* value, socklen_t* length, int level = SOL_SOCKET);
  // Closes the socket; nothing is reported for it afterwards.
  virtual void Close();

  bool IsOpen() const { return m_fd.load() >= 0; }
  int Handle() const { return m_fd.load(); }
  static int GetLastError();

 protected:
  virtual void OnReceive(int error);
  virtual void OnSend(int error);
  virtual void OnOutOfBandData(int error);
  virtual void OnConnect(int error);
  virtual void OnClose(int error);

  // Whether bytes wait to be sent; while they do, OnSend comes whenever the
  // socket can take data. Derived classes that queue output override it and
  // call UpdateSendWatch when the answer may have changed.
  virtual bool HasPendingSend() const;
  // Re-reads HasPendingSend; from any thread (the change lands on the
  // socket's own thread).
  void UpdateSendWatch();

 private:
  class Notifiers;
  class Dispatch;
  void OnReadable(unsigned generation);
  void OnWritable(unsigned generation);
  void OnUrgent(unsigned generation);
  void FinishConnect(unsigned generation);
  void ReportEnd();
  void Rearm();
  bool Selected(long event) const { return (m_events & event) != 0; }

  std::atomic<int> m_fd{-1};
  std::mutex m_fdMutex;  // Send from another thread against Close
  Notifiers* m_notifiers = nullptr;  // QObject on the owning thread
  unsigned m_generation = 0;         // changes with every Create and Close
  long m_events = 0;
  bool m_connecting = false;
  bool m_connected = false;
  bool m_closeReported = false; // a failed connect or the end of the stream
  int m_dispatchDepth = 0;      // handler calls in progress
  bool m_readArmed = true;      // OnReceive may come
  bool m_urgentArmed = true;    // OnOutOfBandData may come
  bool m_streamEnded = false;   // Receive met the end, which OnClose reports
  int m_endError = 0;           // 0 for an orderly end, else its reason
  std::atomic<bool> m_sendBlocked{false};
};

}  // namespace platform
