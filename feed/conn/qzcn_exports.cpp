// The exported qzcn functions: each finds the connection by its handle under
// the list's lock and runs with the library's resources current.
#include <memory>
#include <new>

#include "cormist/da32.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "wirelo/conn_lib_app.h"
#include "wirelo/conn_socket.h"
#include "wirelo/qzconn.h"

namespace {

constexpr std::uint32_t kDefaultRingSize = 4096;

// A local static is built once, at the first call, even when threads race for it.
platform::ResourceModule& WireloModule() {
  static platform::ResourceModule module("Wirelo");
  return module;
}

// The library's module state and the list's lock, for one exported call.
class LibraryCall {
 public:
  // Members are built in declaration order and destroyed in reverse, so the lock is released
  // before the previous module is restored. The mutex is recursive: a qzcn call nested in another
  // on the same thread does not block itself.
  LibraryCall() : m_module(&WireloModule()), m_lock(ConnLibApp().Lock()) {}

 private:
  platform::ScopedResourceModule m_module;
  std::lock_guard<std::recursive_mutex> m_lock;
};

// The pointer is good only while the caller's LibraryCall holds the lock, since a close on another
// thread destroys the object. Entries still of type 0 are not found.
CConnSocket* Find(int handle) {
  ConnEntry* entry = ConnLibApp().FindEntry(handle);
  return entry ? entry->object.get() : nullptr;
}

}  // namespace

extern "C" {

int qzcnInit() {
  LibraryCall call;
  return 1;  // the socket layer needs no start here
}

void qzcnFini() {
  LibraryCall call;
  ConnLibApp().CloseAll();
}

// The entry comes first because the connection needs its handle for notifications. It keeps type
// 0, hidden from Find, until the open has worked; each failure after that point removes it again.
int qzcnOpen(platform::HWND notifyWindow, std::uint32_t inputSize, std::uint32_t outputSize, int type,
             const QZConnParam* param, int autoReconnect) {
  LibraryCall call;
  if (type != QZCN_MTCONNSOCKET && type != QZCN_CONNSOCKET) return 0;
  if (inputSize == 0) inputSize = kDefaultRingSize;
  if (outputSize == 0) outputSize = kDefaultRingSize;
  CConnLibApp& app = ConnLibApp();
  ConnEntry* entry = nullptr;
  try {
    entry = app.AddEntry();
  } catch (const std::exception&) {
    // An exception must not leave a C function, so it is recorded and becomes the result 0.
    cormist::RecordCurrentException();
    return 0;
  }
  if (entry == nullptr) return 0;
  const int handle = entry->handle;
  int opened = 0;
  try {
    if (type == QZCN_MTCONNSOCKET) {
      auto object = std::make_unique<CMtConnSocket>();
      // Open is not virtual. Called through the entry's CConnSocket pointer it would run the base
      // version and start no worker thread, so the derived pointer is kept.
      CMtConnSocket* socket = object.get();
      entry->object = std::move(object);
      opened = socket->Open(notifyWindow, inputSize, outputSize, param, handle, autoReconnect);
    } else {
      entry->object = std::make_unique<CConnSocket>();
      opened = entry->object->Open(notifyWindow, inputSize, outputSize, param, handle, autoReconnect);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory joins the ordinary failure path below, which closes and removes the
    // entry.
    opened = 0;
  }
  if (!opened) {
    // The object is null when its own allocation threw. Close is virtual, so the worker kind stops
    // its thread here.
    if (entry->object) entry->object->Close();
    app.RemoveEntry(handle);
    return 0;
  }
  // From here on the handle can be found. Notifications may already be posted for it, but calls
  // from other threads wait on the lock until this one returns.
  entry->type = type;
  return handle;
}

int qzcnClose(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  if (socket == nullptr) return 0;
  // Close must come before the removal, which destroys the object `socket` points to. For the
  // worker kind it returns only after the thread has ended.
  socket->Close();
  ConnLibApp().RemoveEntry(handle);
  return 1;
}

int qzcnReset(int handle, const QZConnParam* param) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->Reset(param) : 0;
}

// An unknown handle gives 0, just like an empty ring; the other three counts answer the same way.
std::uint32_t qzcnGetInputQueuedByteCount(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->GetInputQueuedByteCount() : 0;
}

std::uint32_t qzcnGetInputFreeByteCount(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->GetInputFreeByteCount() : 0;
}

std::uint32_t qzcnGetOutputQueuedByteCount(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->GetOutputQueuedByteCount() : 0;
}

std::uint32_t qzcnGetOutputFreeByteCount(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->GetOutputFreeByteCount() : 0;
}

int qzcnRead(int handle, void* buffer, int length, int remove) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->Read(buffer, length, remove) : 0;
}

// A result of 0 does not tell an unknown handle from a lost connection or a lack of room.
int qzcnWrite(int handle, const void* data, int length) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->Write(data, length) : 0;
}

int qzcnWriteUnit(int handle, const void* data, int length) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->WriteUnit(data, length) : 0;
}

// The list's lock stays held while the flush blocks, so qzcn calls from other threads wait for it,
// whatever handle they name.
int qzcnFlush(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->Flush() : 0;
}

int qzcnShowParamDB(platform::HWND, QZConnParam*, int type) {
  LibraryCall call;
  if (type == QZCN_MTCONNSOCKET || type == QZCN_CONNSOCKET)
    platform::ShowMessageBox("Not Implemented yet", platform::MB_OK);
  return 0;
}

int qzcnGetParam(int handle, QZConnParam* param) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->GetParam(param) : 0;
}

int qzcnIsConnected(int handle) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->IsConnected() : 0;
}

// The 0 for an unknown handle cannot be mistaken for a frame, which has at least its two
// delimiters.
int qzcnReadFrame(int handle, void* buffer, int bufferSize) {
  LibraryCall call;
  CConnSocket* socket = Find(handle);
  return socket ? socket->ReadFrame(buffer, bufferSize) : 0;
}

}  // extern "C"
