/*
 * Implements the event as a flag under a mutex, with a condition variable to wake its waiters.
 */
#include "platform/sync_event.h"

#include <chrono>

namespace platform {

SyncEvent::SyncEvent(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void SyncEvent::Set() {
  {
    std::lock_guard lock(m_mutex);
    m_set = true;
  }
  if (m_manualReset)
    m_changed.notify_all();
  else
    m_changed.notify_one();
}

void SyncEvent::Reset() {
  std::lock_guard lock(m_mutex);
  m_set = false;
}

bool SyncEvent::Wait(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  auto isSet = [this] { return m_set; };
  if (timeoutMs < 0)
    m_changed.wait(lock, isSet);
  else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
    return false;
  // The lock is still held, so no other waiter can see the flag before it is cleared. Two Sets
  // before a Wait release one waiter.
  if (!m_manualReset) m_set = false;
  return true;
}

}  // namespace platform
