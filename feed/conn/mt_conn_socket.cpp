// The worker-thread kind: the socket, its events and its notifications
// belong to a thread of its own.
#include <cstring>

#include "wirelo/conn_socket.h"

CMtConnSocket::CMtConnSocket() = default;

CMtConnSocket::~CMtConnSocket() { CMtConnSocket::Close(); }

int CMtConnSocket::Open(platform::HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize,
                        const QZConnParam* param, int handle, int autoReconnect) {
  if (param == nullptr) return 0;
  m_readyEvent.Reset();
  m_stopEvent.Reset();
  m_openWindow = notifyWindow;
  m_openInputSize = inputSize;
  m_openOutputSize = outputSize;
  // The block is copied whole: checking it is the worker's open.
  std::memcpy(&m_openParam, param, sizeof m_openParam);
  m_openHandle = handle;
  m_openAutoReconnect = autoReconnect;
  m_opened = false;
  if (!m_thread.Start([this] { ThreadProc(); })) return 0;
  // The worker sets the ready event whether the open worked or not.
  m_readyEvent.Wait();
  if (!m_opened) {
    m_thread.Wait();
    return 0;
  }
  return 1;
}

void CMtConnSocket::ThreadProc() {
  if (!CConnSocket::Open(m_openWindow, m_openInputSize, m_openOutputSize, &m_openParam, m_openHandle,
                         m_openAutoReconnect)) {
    CConnSocket::Close();
    m_readyEvent.Set();
    return;
  }
  m_opened = true;
  m_readyEvent.Set();
  platform::WorkerThread::RunLoopUntil(m_stopEvent, kStopRoundMs);
  CConnSocket::Close();
}

bool CMtConnSocket::IsSocketThread() const { return !m_thread.IsRunning() || m_thread.IsCurrentThread(); }

int CMtConnSocket::ConnectOnSocketThread() {
  int result = 0;
  if (!m_thread.Invoke([&] { result = ConnectHere(); })) result = ConnectHere();
  return result;
}

void CMtConnSocket::Close() {
  if (m_thread.IsRunning()) {
    m_stopEvent.Set();
    m_thread.Quit();
    m_thread.Wait();
  }
}
