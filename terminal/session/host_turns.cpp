/*
 * Alternates between two gateway hosts, counting the turns each has used.
 */
#include "qelsession/host_turns.h"

namespace qelsession {

CHostTurns::CHostTurns(std::string_view host1, std::string_view host2, int turnsPerHost)
    : m_hosts{std::string(host1), std::string(host2)}, m_limit(turnsPerHost) {}

// With both hosts set and a limit of 5, ten calls give 1, 2, 1, 2 and so on, then 0. With host 2
// empty, five calls give 1, then 0. A 0 leaves m_current unchanged.
int CHostTurns::Next() {
  for (int step = 1; step <= 2; ++step) {
    const int which = (m_current + step - 1) % 2 + 1;  // the other host first, then the same one
    const int index = which - 1;
    if (m_hosts[index].empty() || m_turns[index] >= m_limit) continue;
    ++m_turns[index];
    m_current = which;
    return which;
  }
  return 0;
}

}  // namespace qelsession
