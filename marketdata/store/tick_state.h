#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tessary/quote_record.h"

namespace tessary {

inline constexpr int kTickBufferSize = 30;

// The first 48 bytes of a symbol's item in the tick file; tick i follows at
// 48 + 16 i.
struct TickItemHeader {
  std::int32_t tickCount;
  std::int32_t minuteCount;
  std::uint8_t unused1[12];
  std::int32_t lastTickTime;
  Stru_MinTickRec minute;
  std::uint8_t unused2[8];
};
static_assert(sizeof(TickItemHeader) == 48);

// Tells whether a time falls in the local minute of a minute record's first
// tick (the hour and minute; the date is not compared).
class LocalMinute {
 public:
  void Start(std::int32_t firstTick);
  bool Contains(std::int32_t time) const;
  void Forget() { m_valid = false; }
  bool IsSet() const { return m_valid; }

 private:
  bool m_valid = false;
  int m_hourMinute = 0;
  std::int64_t m_windowStart = 0;  // the first tick's time with its local seconds taken off
};

// A quote symbol's ticks of the day as far as they are not in its item:
// counts, the current minute record, the last 30 live ticks.
struct TickState {
  std::int32_t tickCount = 0;  // in the item plus buffered
  std::int32_t lastTickTime = 0;
  std::int32_t minuteCount = 0;
  Stru_MinTickRec minute{};
  TickItemHeader header{};
  std::array<Stru_TickRec, kTickBufferSize> buffer{};
  std::int32_t buffered = 0;
  bool pendingVolume = false;

  // A tick history that has begun but not arrived whole: live ticks wait
  // here meanwhile and are appended once it is complete.
  bool historyPending = false;
  std::vector<Stru_TickRec> held;

  LocalMinute minuteClock;

  // Counts, last tick time and the minute record to 0; the item is not touched.
  void ResetCounts();
};

}  // namespace tessary
