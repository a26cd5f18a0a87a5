#pragma once

// An event that threads wait on: set, it releases waiters; an auto-reset
// event lets exactly one waiter through and is reset by it, a manual-reset
// event stays set until Reset.

#include <condition_variable>
#include <mutex>

#include "platform/export.h"

namespace platform {

class QZ_EXPORT SyncEvent {
 public:
  explicit SyncEvent(bool manualReset = false, bool initiallySet = false);
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  void Set();
  void Reset();
  // TRUE when the event was set within the time (-1 = no limit; 0 = look only).
  bool Wait(int timeoutMs = -1);

 private:
  const bool m_manualReset;
  bool m_set;
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

}  // namespace platform
