#pragma once

#include <cstdint>

#include "platform/export.h"

namespace tessary {

// Where the store reports its changes (WM_QUOTEINSTANT). The store runs
// while its sink is alive.
class QZ_EXPORT NotifySink {
 public:
  virtual ~NotifySink();
  virtual bool IsAlive() const = 0;
  // Synchronous: the record lives only during the call.
  virtual void Send(std::uint32_t code, std::intptr_t record) = 0;
};

// The store's running state and its reports: every part of the store asks
// it whether the store runs and tells it what changed.
class QZ_EXPORT Notifier {
 public:
  // While one feed record is applied, the window test made at its start holds.
  bool IsRunning() const { return m_pSink && (m_nCheckedDepth > 0 || m_pSink->IsAlive()); }
  // Sent only while running; a handler's own calls into the store test the window again.
  void Notify(std::uint32_t code, std::intptr_t record);

  void Attach(NotifySink* sink) { m_pSink = sink; }
  void Detach() { m_pSink = nullptr; }

  // One window test for a whole feed record: the store's own steps need no more.
  class Checked {
   public:
    explicit Checked(Notifier& notifier) : m_notifier(notifier) { ++m_notifier.m_nCheckedDepth; }
    ~Checked() { --m_notifier.m_nCheckedDepth; }
    Checked(const Checked&) = delete;
    Checked& operator=(const Checked&) = delete;

   private:
    Notifier& m_notifier;
  };

 private:
  NotifySink* m_pSink = nullptr;
  // Nesting of feed records being applied after one window test.
  int m_nCheckedDepth = 0;
};

}  // namespace tessary
