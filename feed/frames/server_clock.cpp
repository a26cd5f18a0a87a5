/*
 * Judges a received time against the local one: a large skew ends synchronisation at once, a
 * smaller one adds a strike. Strikes are cleared by a successful set or by SetClockSetting.
 * Without synchronisation the skew is not tested and the setter alone decides.
 */
#include "corlette/server_clock.h"

#include <cstdlib>

namespace corlette {

void ServerClock::SetClockSetting(bool on, ClockSetter setter, void* context) {
  m_clockSetting = on;
  m_setter = setter;
  m_setterContext = context;
  m_strikes = 0;
}

bool ServerClock::Accept(std::int32_t time, std::int64_t now, bool& synchronised) {
  if (!m_clockSetting) return true;
  if (synchronised) {
    const std::int64_t skew = std::llabs(static_cast<std::int64_t>(time) - now);
    if (skew >= kResyncSkew) {
      synchronised = false;
      return false;
    }
    if (skew > kStrikeSkew) {
      if (++m_strikes >= kStrikesToResync) synchronised = false;
      return false;
    }
  }
  if (m_setter == nullptr || !m_setter(m_setterContext, time)) return false;
  m_strikes = 0;
  return true;
}

}  // namespace corlette
