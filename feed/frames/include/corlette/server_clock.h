#pragma once

// What a server time does to the manager. With clock setting off every
// time is taken; with it on, the time is checked against the computer's
// clock and the clock is set from it. This system never sets the machine's
// clock (the service refuses the mode at start), so the setter is given by
// whoever turns the mode on.

#include <cstdint>

#include "platform/export.h"

namespace corlette {

class QZ_EXPORT ServerClock {
 public:
  // Sets the computer's local time to `time`; false when it could not.
  using ClockSetter = bool (*)(void* context, std::int32_t time);

  static constexpr std::int64_t kResyncSkew = 1200;  // this far off: not synchronised any more
  static constexpr std::int64_t kStrikeSkew = 120;   // further off than this: a strike
  static constexpr int kStrikesToResync = 10;

  void SetClockSetting(bool on, ClockSetter setter = nullptr, void* context = nullptr);
  bool ClockSetting() const { return m_clockSetting; }
  int SkewStrikes() const { return m_strikes; }
  void Reset() { m_strikes = 0; }

  // Judges server time `time` against the computer's clock `now`; may clear
  // `synchronised`. True when the time is taken: the caller then marks the
  // manager synchronised and reports the time.
  bool Accept(std::int32_t time, std::int64_t now, bool& synchronised);

 private:
  bool m_clockSetting = false;
  ClockSetter m_setter = nullptr;
  void* m_setterContext = nullptr;
  int m_strikes = 0;
};

}  // namespace corlette
