// The connection's life: open, connect, the socket's events, close.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstring>

#include "wirelo/conn_socket.h"

using namespace platform;

namespace {

constexpr long kConnectEvents = FD_READ | FD_WRITE | FD_OOB | FD_CONNECT | FD_CLOSE;
constexpr long kConnectedEvents = FD_READ | FD_WRITE | FD_OOB | FD_CLOSE;
constexpr int kSocketTimeoutMs = 500;

// Errors after which the connection still stands and the read can simply be tried again.
bool IsTransient(int error) { return error == WSAEWOULDBLOCK || error == WSAETIMEDOUT; }

}  // namespace

CConnSocket::CConnSocket() { m_param.size = kQZConnParamSize; }

CConnSocket::~CConnSocket() { CConnSocket::Close(); }

// Accepts a block only with the exact size, a host of at least one character that leaves room for
// its terminator, and a port from 1 to 65535.
bool CConnSocket::IsValidParam(const QZConnParam* param) {
  if (param == nullptr || param->size != kQZConnParamSize) return false;
  // The host must end inside its field: nothing is read beyond the block.
  const std::size_t hostLength = strnlen(param->host, sizeof param->host);
  return hostLength > 0 && hostLength < sizeof param->host && param->port != 0 && param->port <= 65535;
}

int CConnSocket::Open(HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize, const QZConnParam* param,
                      int handle, int autoReconnect) {
  // Checked before anything changes, so a bad block leaves the object as it was.
  if (!IsValidParam(param)) return 0;
  if (!m_inputRing.Create(inputSize, true) || !m_outputRing.Create(outputSize, false)) return 0;
  m_notifyWindow = notifyWindow;
  m_inputSize = inputSize;
  m_outputSize = outputSize;
  std::memcpy(&m_param, param, sizeof m_param);
  m_handle = handle;
  m_autoReconnect = autoReconnect;
  m_timeoutRetries = 0;
  return Connect();
}

// Connects to a new address with the window, handle, rings and reconnect setting that Open stored;
// bytes still queued for the old connection are dropped.
int CConnSocket::Reset(const QZConnParam* param) {
  if (!IsValidParam(param)) return 0;
  std::memcpy(&m_param, param, sizeof m_param);
  m_inputRing.Purge(0);
  m_outputRing.Purge(0);
  m_drainReport = false;
  m_timeoutRetries = 0;
  return Connect();
}

int CConnSocket::Connect() { return IsSocketThread() ? ConnectHere() : ConnectOnSocketThread(); }

bool CConnSocket::IsSocketThread() const { return true; }

int CConnSocket::ConnectOnSocketThread() { return ConnectHere(); }

int CConnSocket::ConnectHere() {
  // Close() clears the parameter block, so a connect after it ends here.
  if (m_param.host[0] == '\0' || m_param.port == 0) {
    PostNotify(CONN_EVENT_STATE, CONN_STATE_FAILED);
    return 0;
  }
  // Drops the previous socket when reconnecting. The base class's Close is named because the one
  // of this class would also destroy the rings and wipe the address needed below.
  AsyncSocket::Close();
  if (!Create(kConnectEvents)) {
    PostNotify(CONN_EVENT_STATE, CONN_STATE_FAILED);
    return 0;
  }
  m_connected = 0;
  // Buffer sizes follow the rings; the system may round them. Debugging
  // needs privileges here and is left off when refused.
  int receiveBuffer = static_cast<int>(m_inputSize);
  int sendBuffer = static_cast<int>(m_outputSize);
  SetSockOpt(SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  SetSockOpt(SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  // Lingering is off, so closing the socket does not wait for unsent data.
  linger noLinger{0, 0};
  SetSockOpt(SO_LINGER, &noLinger, sizeof noLinger);
  int on = 1;
  SetSockOpt(SO_DEBUG, &on, sizeof on);
  // 500 ms become 500,000 microseconds, which fits the field; it has to stay below one million.
  timeval timeout{0, kSocketTimeoutMs * 1000};
  SetSockOpt(SO_RCVTIMEO, &timeout, sizeof timeout);
  SetSockOpt(SO_SNDTIMEO, &timeout, sizeof timeout);

  PostNotify(CONN_EVENT_STATE, CONN_STATE_CONNECTING);
  while (true) {
    // Events are chosen before each attempt, so that the outcome of the connect can reach
    // OnConnect.
    AsyncSelect(kConnectEvents);
    if (AsyncSocket::Connect(m_param.host, m_param.port)) return 1;
    const int error = GetLastError();
    // The attempt is still under way and its outcome comes through OnConnect. A return of 1
    // therefore means started, not connected.
    if (error == WSAEINVAL || error == WSAEWOULDBLOCK || error == WSAEINPROGRESS) return 1;
    if (error == WSAEISCONN) {
      m_connected = 1;
      PostNotify(CONN_EVENT_STATE, CONN_STATE_CONNECTED);
      return 1;
    }
    if (error == WSAETIMEDOUT && RetryAfterTimeOut()) continue;
    PostNotify(CONN_EVENT_STATE, CONN_STATE_FAILED);
    return 0;
  }
}

// Allows endless retries with automatic reconnect, otherwise kTimeoutRetries in all. ConnectHere
// and OnConnect share the count, which starts again at 0 on Open, Reset or a successful OnConnect.
bool CConnSocket::RetryAfterTimeOut() {
  if (m_autoReconnect) return true;
  if (m_timeoutRetries >= kTimeoutRetries) return false;
  ++m_timeoutRetries;
  return true;
}

void CConnSocket::OnConnect(int error) {
  if (error == 0 || error == WSAEISCONN) {
    m_connected = 1;
    m_timeoutRetries = 0;
    PostNotify(CONN_EVENT_STATE, CONN_STATE_CONNECTED);
    // Leaves out FD_CONNECT, which has done its work.
    AsyncSelect(kConnectedEvents);
    return;
  }
  if (error == WSAETIMEDOUT && RetryAfterTimeOut()) {
    Connect();
    return;
  }
  // With automatic reconnect the window sees the failure first and then the connecting state of
  // the next attempt.
  PostNotify(CONN_EVENT_STATE, CONN_STATE_FAILED);
  if (m_autoReconnect) Connect();
}

void CConnSocket::OnReceive(int error) {
  if (m_notifyWindow != 0) {
    // Setting a timer again restarts it, which is what killing it first did.
    KillTimer(m_notifyWindow, kOldWatchdogTimer);
    SetTimer(m_notifyWindow, kReceiveWatchdogTimer, kReceiveWatchdogMs);
  }
  if (error == 0) {
    std::uint8_t buffer[kReceiveChunk];
    const int received = Receive(buffer, sizeof buffer);
    // The error is fetched at once, before another call can replace it.
    const int receiveError = received == SOCKET_ERROR ? GetLastError() : 0;
    if (received > 0) m_inputRing.Write(buffer, static_cast<std::uint32_t>(received));
    const std::uint32_t queued = m_inputRing.GetQueuedByteCount();
    // The notice carries only the low 16 bits of the count: 70,000 queued bytes arrive as 4,464.
    // The count includes bytes left from earlier reads.
    if (queued > 0) PostNotify(CONN_EVENT_DATA, static_cast<std::uint16_t>(queued & 0xFFFF));
    if (received == SOCKET_ERROR && IsTransient(receiveError)) return;
    // A read of 0 bytes means the peer has finished. While the ring still holds data the loss is
    // not reported here; with an empty ring it is.
    if (received > 0 || (received == 0 && queued > 0)) return;
  }
  ConnectionLost();
}

void CConnSocket::OnSend(int error) {
  if (error != 0) {
    // The exchange lets only the caller that finds the flag clear report the loss; if a send holds
    // it, the error is passed over.
    if (!m_sending.exchange(true)) {
      ConnectionLost();
      m_sending = false;
    }
    return;
  }
  SendStep();
}

void CConnSocket::OnClose(int error) {
  PostNotify(CONN_EVENT_STATE, CONN_STATE_CLOSED);
  // Closes only the socket. The address and the rings stay, as the reconnect below needs them.
  AsyncSocket::Close();
  m_connected = 0;
  if (error == WSAENETDOWN) PostNotify(CONN_EVENT_STATE, CONN_STATE_FAILED);
  if (m_autoReconnect) Connect();
}

// Urgent data has no meaning on this link: it ends the connection.
void CConnSocket::OnOutOfBandData(int error) { CConnSocket::OnClose(error); }

void CConnSocket::ConnectionLost() {
  PostNotify(CONN_EVENT_STATE, CONN_STATE_CLOSED);
  if (m_autoReconnect) Connect();
}

void CConnSocket::PostNotify(ConnEvent event, std::uint16_t value) {
  if (m_notifyWindow == 0) return;
  // The event takes the low 16 bits and the value the high 16: a value of 5 adds 0x50000 to the
  // event's number.
  const auto lParam = static_cast<LPARAM>(static_cast<std::uint32_t>(event) | (static_cast<std::uint32_t>(value) << 16));
  PostMessage(m_notifyWindow, WM_CONNNOTIFY, static_cast<WPARAM>(m_handle & 0xFFFF), lParam);
}

int CConnSocket::GetParam(QZConnParam* param) const {
  if (param == nullptr) return 0;
  std::memcpy(param, &m_param, sizeof m_param);
  return 1;
}

// Ends the connection for good without a notice. Open is needed before it can be used again.
void CConnSocket::Close() {
  AsyncSocket::Close();
  m_connected = 0;
  m_sending = false;
  m_drainReport = false;
  m_inputRing.Destroy();
  m_outputRing.Destroy();
  std::memset(&m_param, 0, sizeof m_param);
  // The size is put back after the wipe, so the block again looks as the constructor left it.
  m_param.size = kQZConnParamSize;
  m_inputSize = m_outputSize = 0;
  // From here on PostNotify returns without posting.
  m_notifyWindow = 0;
  m_handle = 0;
}
