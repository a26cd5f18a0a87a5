#pragma once

// Which gateway host the Connect loop asks next: host 1, then host 2, and
// so on by turns; an empty host 2 is skipped. Each host gets a bounded
// number of turns, so dead gateways end the attempt.

#include <string>
#include <string_view>

#include "platform/export.h"

namespace qelsession {

inline constexpr int kTurnsPerHost = 5;

class QZ_EXPORT CHostTurns {
 public:
  CHostTurns(std::string_view host1, std::string_view host2, int turnsPerHost = kTurnsPerHost);

  // The next host to ask, 1 or 2; 0 when every host had its turns.
  int Next();
  // The host of the last Next(), 0 before it.
  int Current() const { return m_current; }
  const std::string& Host(int which) const { return which == 2 ? m_hosts[1] : m_hosts[0]; }

 private:
  std::string m_hosts[2];
  int m_turns[2] = {0, 0};
  int m_limit;
  int m_current = 0;
};

}  // namespace qelsession
