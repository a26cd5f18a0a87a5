#pragma once

// A thread with a Qt event loop of its own, for objects (sockets, timers,
// message windows) that must live and be serviced on a thread apart from the
// user-interface thread.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/export.h"
#include "platform/sync_event.h"

class QObject;

namespace platform {

class QZ_EXPORT WorkerThread {
 public:
  using Body = std::function<void()>;

  WorkerThread();
  // Asks the loop to quit and waits for the thread.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `body` on a new thread; FALSE when one still runs or none starts.
  bool Start(Body body);
  bool IsRunning() const;
  // TRUE when the thread has ended within the time (-1 = no limit).
  bool Wait(int timeoutMs = -1);
  // Makes the loop run by RunLoopUntil return soon; from any thread.
  void Quit();
  bool IsCurrentThread() const;
  // Runs `task` on the worker's loop and waits for it (at once when called on
  // the worker). FALSE when it did not run: the thread ended first.
  bool Invoke(std::function<void()> task);

  // On the worker: services the thread's events until `stop` is set or Quit
  // is called, looking at `stop` at least every `roundMs`.
  static void RunLoopUntil(SyncEvent& stop, int roundMs);

 private:
  class Thread;
  std::unique_ptr<Thread> m_thread;
  std::mutex m_contextMutex;
  QObject* m_context = nullptr;  // lives on the worker while its body runs
};

}  // namespace platform
