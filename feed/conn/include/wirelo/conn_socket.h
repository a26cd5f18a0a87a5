#pragma once

// The connection objects behind the qzcn functions.

#include <atomic>
#include <cstdint>

#include "bedrin/ring_buffer.h"
#include "platform/async_socket.h"
#include "platform/export.h"
#include "platform/sync_event.h"
#include "platform/window_messages.h"
#include "platform/worker_thread.h"
#include "wirelo/qzconn.h"

// A connection serviced by the thread that opened it: the socket's events run
// from that thread's event loop.
class QZ_EXPORT CConnSocket : public platform::AsyncSocket {
 public:
  // Receive watchdog: restarted on the notify window with each receive, so
  // that the window gets this timer after 10 s without data.
  static constexpr platform::UINT kReceiveWatchdogTimer = 28;
  static constexpr platform::UINT kOldWatchdogTimer = 14;
  static constexpr platform::UINT kReceiveWatchdogMs = 10000;
  static constexpr std::uint32_t kReceiveChunk = 1024;
  static constexpr std::uint32_t kSendChunk = 512;
  // Without auto-reconnect, a connect that times out is tried this many
  // times more before the connection reports failure.
  static constexpr int kTimeoutRetries = 2;

  CConnSocket();
  ~CConnSocket() override;

  // Valid parameters: size 264, a terminated non-empty host, a port 1-65535.
  static bool IsValidParam(const QZConnParam* param);

  int Open(platform::HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize, const QZConnParam* param,
           int handle, int autoReconnect);
  // Connects (again) with the stored parameters: 1 when connecting or
  // connected, 0 (state 3 posted) when it failed at once.
  int Connect();
  int Reset(const QZConnParam* param);
  int Read(void* buffer, int length, int remove);
  int ReadFrame(void* buffer, int bufferSize);
  int Write(const void* data, int length);
  int WriteUnit(const void* data, int length);
  // Nonzero when the output ring is empty afterwards.
  int Flush();
  int GetParam(QZConnParam* param) const;
  int IsConnected() const { return m_connected.load(); }

  std::uint32_t GetInputQueuedByteCount() { return m_inputRing.GetQueuedByteCount(); }
  std::uint32_t GetInputFreeByteCount() { return m_inputRing.GetFreeByteCount(); }
  std::uint32_t GetOutputQueuedByteCount() { return m_outputRing.GetQueuedByteCount(); }
  std::uint32_t GetOutputFreeByteCount() { return m_outputRing.GetFreeByteCount(); }

  // Ends the connection and forgets the window and handle: nothing is posted
  // afterwards.
  void Close() override;

 protected:
  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnOutOfBandData(int error) override;
  void OnConnect(int error) override;
  void OnClose(int error) override;
  bool HasPendingSend() const override;

  void PostNotify(ConnEvent event, std::uint16_t value);

  // The socket belongs to the thread its events run on; a connect asked for
  // on another thread is done there.
  virtual bool IsSocketThread() const;
  virtual int ConnectOnSocketThread();
  int ConnectHere();

 private:
  enum class StepResult { Busy, Empty, Sent, Blocked, Failed };
  StepResult SendStep();
  void ConnectionLost();
  bool RetryAfterTimeOut();
  // Sends with nothing queued: the count the socket took, 0 when it takes
  // nothing now, -1 after a failure that ended the connection.
  int SendDirect(const void* data, int length);

  platform::HWND m_notifyWindow = 0;
  std::atomic<int> m_connected{0};
  std::uint32_t m_inputSize = 0;
  std::uint32_t m_outputSize = 0;
  CQZMtRingBuffer m_inputRing;
  CQZMtRingBuffer m_outputRing;
  std::atomic<bool> m_sending{false};
  int m_handle = 0;
  int m_autoReconnect = 0;
  QZConnParam m_param{};
  int m_timeoutRetries = 0;
  // A send step emptied the ring: the next readiness reports CONN_EVENT_SENT.
  std::atomic<bool> m_drainReport{false};
};

// A connection whose socket lives in a worker thread of its own, with its own
// event loop; the other operations run on the caller's thread and meet the
// worker in the locked rings and the flags.
class QZ_EXPORT CMtConnSocket : public CConnSocket {
 public:
  static constexpr int kStopRoundMs = 50;

  CMtConnSocket();
  ~CMtConnSocket() override;

  // Opens on the worker thread and waits until it is open (1) or has failed
  // (0, the thread ended).
  int Open(platform::HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize, const QZConnParam* param,
           int handle, int autoReconnect);
  // Stops the worker thread, which closes the connection itself.
  void Close() override;

 protected:
  bool IsSocketThread() const override;
  int ConnectOnSocketThread() override;

 private:
  void ThreadProc();

  platform::WorkerThread m_thread;
  platform::SyncEvent m_readyEvent;
  platform::SyncEvent m_stopEvent;
  bool m_opened = false;
  platform::HWND m_openWindow = 0;
  std::uint32_t m_openInputSize = 0;
  std::uint32_t m_openOutputSize = 0;
  QZConnParam m_openParam{};
  int m_openHandle = 0;
  int m_openAutoReconnect = 0;
};
