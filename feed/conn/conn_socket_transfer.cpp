// Moving bytes: the send step, writes, flush, reads and frames.
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "corlette/frame_cut.h"
#include "wirelo/conn_socket.h"

using namespace platform;

namespace {

// Both codes mean the socket took nothing this time, so callers keep the link and the unsent
// bytes. Any other code ends the connection.
bool IsTransient(int error) { return error == WSAEWOULDBLOCK || error == WSAETIMEDOUT; }

// Sets a flag for the duration of a scope, if it was clear.
class ScopedFlag {
 public:
  // The exchange tests and sets in one step, so of several scopes racing for a clear flag exactly
  // one takes it.
  explicit ScopedFlag(std::atomic<bool>& flag) : m_flag(flag), m_taken(!flag.exchange(true)) {}
  // A scope that found the flag set leaves it alone, since it still belongs to the scope that took
  // it.
  ~ScopedFlag() {
    if (m_taken) m_flag = false;
  }
  bool Taken() const { return m_taken; }

 private:
  std::atomic<bool>& m_flag;
  bool m_taken;
};

}  // namespace

// True with an empty ring too while a drain report is owed, so that one more send step can post
// CONN_EVENT_SENT.
bool CConnSocket::HasPendingSend() const {
  return m_outputRing.GetQueuedByteCount() > 0 || m_drainReport.load();
}

// Peeks at most 512 bytes, sends them and purges what the socket took. With 700 queued and a
// willing socket, the first step sends 512, the second 188 and sets m_drainReport, and the third
// finds the ring empty and posts CONN_EVENT_SENT.
CConnSocket::StepResult CConnSocket::SendStep() {
  ScopedFlag sending(m_sending);
  // Two steps at once would peek the same bytes and send them twice.
  if (!sending.Taken()) return StepResult::Busy;
  const std::uint32_t queued = m_outputRing.GetQueuedByteCount();
  if (queued == 0) {
    m_drainReport = false;
    PostNotify(CONN_EVENT_SENT, 0);
    return StepResult::Empty;
  }
  std::uint8_t chunk[kSendChunk];
  const std::uint32_t peeked = m_outputRing.Read(chunk, std::min(queued, kSendChunk), false);
  const int sent = Send(chunk, static_cast<int>(peeked));
  if (sent > 0) {
    // Only a positive count may get here, because a purge of 0 empties the ring. If 200 of 512
    // were taken, the other 312 stay at the front for the next step.
    m_outputRing.Purge(static_cast<std::uint32_t>(sent));
    if (m_outputRing.GetQueuedByteCount() == 0) m_drainReport = true;
    return static_cast<std::uint32_t>(sent) < peeked ? StepResult::Blocked : StepResult::Sent;
  }
  if (sent == SOCKET_ERROR && !IsTransient(GetLastError())) {
    ConnectionLost();
    return StepResult::Failed;
  }
  return StepResult::Blocked;
}

int CConnSocket::SendDirect(const void* data, int length) {
  const int sent = Send(data, length);
  if (sent != SOCKET_ERROR) return sent;
  if (IsTransient(GetLastError())) return 0;
  ConnectionLost();
  return -1;
}

int CConnSocket::Write(const void* data, int length) {
  if (!m_connected || data == nullptr || length <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Waiting bytes must leave first, so new data goes behind them and never straight to the socket.
  if (m_outputRing.GetQueuedByteCount() > 0) {
    const std::uint32_t appended = m_outputRing.Write(bytes, static_cast<std::uint32_t>(length));
    SendStep();
    UpdateSendWatch();
    return m_connected ? static_cast<int>(appended) : 0;
  }
  const int sent = SendDirect(bytes, length);
  if (sent <= 0) return 0;
  if (sent < length) {
    // For 10000 bytes of which the socket takes 3000, an empty ring of size 4096 takes 4095 more
    // and the result is 7095.
    const std::uint32_t appended = m_outputRing.Write(bytes + sent, static_cast<std::uint32_t>(length - sent));
    UpdateSendWatch();
    return sent + static_cast<int>(appended);
  }
  // Nothing went through the ring, so no send step would report this write.
  PostNotify(CONN_EVENT_SENT, 0);
  return length;
}

int CConnSocket::WriteUnit(const void* data, int length) {
  if (!m_connected || data == nullptr || length <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const auto unit = static_cast<std::uint32_t>(length);
  if (m_outputRing.GetQueuedByteCount() > 0) {
    // Up to five send steps to make room.
    for (int step = 0; step < 5 && m_outputRing.GetFreeByteCount() < unit; ++step) {
      // Busy means another step is already running, so repeating the call makes no room. Five full
      // steps free at most 2560 bytes.
      if (SendStep() == StepResult::Busy) break;
      if (!m_connected) return 0;
    }
    if (m_outputRing.GetFreeByteCount() < unit || !m_connected) {
      UpdateSendWatch();
      return 0;
    }
    m_outputRing.Write(bytes, unit);
    SendStep();
    UpdateSendWatch();
    return m_connected ? length : 0;
  }
  // Tested before sending, because the socket may take only part and the rest must then fit. With
  // 4095 bytes free, a unit of 5000 is refused even if the socket could take it whole.
  if (unit > m_outputRing.GetFreeByteCount()) return 0;
  const int sent = SendDirect(bytes, length);
  if (sent <= 0) return 0;
  if (sent < length) {
    m_outputRing.Write(bytes + sent, unit - static_cast<std::uint32_t>(sent));  // fits: checked above
    UpdateSendWatch();
    return length;
  }
  PostNotify(CONN_EVENT_SENT, 0);
  return length;
}

// A short send also counts as Blocked and leads to a wait. Each wait has its own 500 ms, so a slow
// but steady peer can keep the flush going much longer.
int CConnSocket::Flush() {
  while (m_connected && m_outputRing.GetQueuedByteCount() > 0) {
    const StepResult step = SendStep();
    if (step == StepResult::Busy || step == StepResult::Failed) break;
    if (step == StepResult::Blocked) {
      // Wait for room rather than spin; a peer that takes nothing for the
      // socket's send time-out ends the flush.
      pollfd writable{Handle(), POLLOUT, 0};
      if (::poll(&writable, 1, 500) <= 0) break;
    }
  }
  // Leftover bytes or an owed drain report are handed to the send watch.
  if (m_connected) UpdateSendWatch();
  return m_outputRing.GetQueuedByteCount() == 0 ? 1 : 0;
}

int CConnSocket::Read(void* buffer, int length, int remove) {
  if (buffer == nullptr || length <= 0) return 0;
  return static_cast<int>(m_inputRing.Read(buffer, static_cast<std::uint32_t>(length), remove != 0));
}

// Peeks into the caller's buffer and looks for the frame there, so the buffer may be overwritten
// even when the result is 0. With 41 FF 31 00 queued, one garbage byte moves `at` to 1, the 3-byte
// frame moves to the front and 4 bytes are purged.
int CConnSocket::ReadFrame(void* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  const std::uint32_t peeked = m_inputRing.Read(bytes, static_cast<std::uint32_t>(bufferSize), false);
  if (peeked == 0) return 0;
  // Garbage and frames cut short go; a frame that has not ended waits. A
  // purge of 0 would empty the ring: only positive counts are purged.
  std::size_t at = 0;
  while (at < peeked) {
    const corlette::FramePiece piece = corlette::NextFramePiece({bytes + at, peeked - at});
    if (piece.kind == corlette::PieceKind::kFrame) {
      std::memmove(bytes, bytes + at, piece.length);
      m_inputRing.Purge(static_cast<std::uint32_t>(at + piece.length));
      return static_cast<int>(piece.length);
    }
    if (piece.kind == corlette::PieceKind::kPartial) {
      if (at > 0) {
        // Purging just the garbage puts the unfinished frame first in the ring, so the next call
        // can use the whole buffer for it.
        m_inputRing.Purge(static_cast<std::uint32_t>(at));
      } else if (peeked == static_cast<std::uint32_t>(bufferSize)) {
        m_inputRing.Purge(peeked);  // a frame longer than the buffer is dropped
      }
      return 0;
    }
    at += piece.length;
  }
  m_inputRing.Purge(peeked);  // no frame start at all
  return 0;
}
