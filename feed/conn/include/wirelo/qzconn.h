#pragma once

// Wirelo: TCP client connections that never block their thread. Received
// bytes wait in an input ring, bytes the socket cannot take at once wait in an
// output ring, and every change of state or arrival of data is posted to a
// window as WM_CONNNOTIFY. A connection is named by its handle, 1 to 65535.

#include <cstdint>

#include "platform/export.h"
#include "platform/window_messages.h"

// The connection parameter block, passed by pointer and copied.
struct QZConnParam {
  std::uint32_t size;  // must be 264
  char host[256];      // zero-terminated host name or dotted IPv4 address; not empty
  std::uint32_t port;  // 1 to 65535
};
static_assert(sizeof(QZConnParam) == 264, "QZConnParam is a 264-byte block");

inline constexpr std::uint32_t kQZConnParamSize = sizeof(QZConnParam);

// Posted, never sent, to the connection's notify window. wParam: the handle.
// lParam: low 16 bits the event, high 16 bits its value.
inline constexpr platform::UINT WM_CONNNOTIFY = platform::WM_USER + 311;  // 0x537

enum ConnEvent : std::uint16_t {
  CONN_EVENT_STATE = 1,  // value: the new ConnState
  CONN_EVENT_DATA = 2,   // value: bytes queued in the input ring, modulo 65536
  CONN_EVENT_SENT = 3,   // value 0: the output ring is empty
};

enum ConnState : std::uint16_t {
  CONN_STATE_CLOSED = 0,  // closed or lost
  CONN_STATE_CONNECTING = 1,
  CONN_STATE_CONNECTED = 2,
  CONN_STATE_FAILED = 3,
};

// Connection types of qzcnOpen.
inline constexpr int QZCN_MTCONNSOCKET = 2;  // the socket lives in a worker thread
inline constexpr int QZCN_CONNSOCKET = 3;    // the socket lives in the calling thread

inline constexpr std::uint16_t ConnNotifyEvent(platform::LPARAM lParam) {
  return static_cast<std::uint16_t>(lParam & 0xFFFF);
}
inline constexpr std::uint16_t ConnNotifyValue(platform::LPARAM lParam) {
  return static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF);
}

extern "C" {

// Nonzero when the socket layer is ready.
QZ_EXPORT int qzcnInit();
// Closes every connection.
QZ_EXPORT void qzcnFini();

// Opens a connection and starts connecting; the outcome arrives as
// WM_CONNNOTIFY state events. Sizes of 0 become 4096; an N-byte ring holds
// N - 1 bytes. A full input ring overwrites its oldest bytes (qzcnReadFrame
// finds the next frame again); a full output ring refuses bytes. With
// autoReconnect a lost or failed connection connects again at once. Returns
// the handle, or 0 (no free handle, unknown type, invalid parameters, the
// connect failed at once, or the worker thread did not start).
QZ_EXPORT int qzcnOpen(platform::HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize, int type,
                       const QZConnParam* param, int autoReconnect);
// Closes for good: no message is posted for the handle afterwards (messages
// already posted still arrive, and name a handle that is no longer known).
QZ_EXPORT int qzcnClose(int handle);
// New parameters, both rings emptied, connecting again.
QZ_EXPORT int qzcnReset(int handle, const QZConnParam* param);

QZ_EXPORT std::uint32_t qzcnGetInputQueuedByteCount(int handle);
QZ_EXPORT std::uint32_t qzcnGetInputFreeByteCount(int handle);
QZ_EXPORT std::uint32_t qzcnGetOutputQueuedByteCount(int handle);
QZ_EXPORT std::uint32_t qzcnGetOutputFreeByteCount(int handle);

// Copies up to `length` received bytes; with remove 0 they stay queued.
QZ_EXPORT int qzcnRead(int handle, void* buffer, int length, int remove);

// Sends or queues what it can and returns the count of bytes it took, which
// may be less than `length`:
// - 0 when not connected, when the socket takes nothing now while the output
//   ring is empty (try again later), or when the connection failed;
// - with bytes already waiting in the output ring, the data is appended as far
//   as the ring has room, so part of a frame may be taken.
// What was taken is on its way: a caller that gets less than `length` keeps
// only the bytes after the part taken, and must not send the taken part
// again. Callers that need whole frames use qzcnWriteUnit.
QZ_EXPORT int qzcnWrite(int handle, const void* data, int length);
// All or nothing: `length` when the whole unit was sent or queued, else 0
// and nothing of it was taken. A unit larger than the output ring's free room
// (size - 1 when empty) is never taken.
QZ_EXPORT int qzcnWriteUnit(int handle, const void* data, int length);
// Sends from the output ring until it is empty, the connection drops, or the
// socket takes nothing for 500 ms; blocks meanwhile. Nonzero when the ring is
// empty afterwards.
QZ_EXPORT int qzcnFlush(int handle);

// Shows "Not Implemented yet" for types 2 and 3; always 0. The window and the
// block are not used.
QZ_EXPORT int qzcnShowParamDB(platform::HWND parent, QZConnParam* param, int type);
// Copies the connection's parameter block into `param` (264 bytes); 1, or 0.
QZ_EXPORT int qzcnGetParam(int handle, QZConnParam* param);
QZ_EXPORT int qzcnIsConnected(int handle);

// Takes the next complete frame (a byte FF, bytes that are neither FF nor 00,
// a byte 00) out of the input ring into `buffer`; its length, or 0 when none
// is complete within the first `bufferSize` queued bytes. Bytes before the
// frame are dropped, and so is a frame that cannot fit the buffer.
QZ_EXPORT int qzcnReadFrame(int handle, void* buffer, int bufferSize);

}  // extern "C"
