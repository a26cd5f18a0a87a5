/*
 * Sends reports synchronously while running, with the checked depth set aside during the handler.
 */
#include "notifier.h"

namespace tessary {

NotifySink::~NotifySink() = default;

void Notifier::Notify(std::uint32_t code, std::intptr_t record) {
  if (!IsRunning()) return;
  const int depth = m_nCheckedDepth;
  m_nCheckedDepth = 0;
  m_pSink->Send(code, record);
  m_nCheckedDepth = depth;
}

}  // namespace tessary
