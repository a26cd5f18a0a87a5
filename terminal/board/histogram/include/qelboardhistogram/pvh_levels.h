#pragma once

// The day's volume per traded price of one quote: one level per price in
// price order, each split by the side the trades took, with the level that
// took the last tick as the current one (where the next search starts).

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "tessary/quote_record.h"

struct PVHFileRec {
  std::int32_t price;
  std::int32_t totalVolume;
  std::int32_t neutralVolume;  // trade flag 0
  std::int32_t bidVolume;      // flag 1: at or below the bid
  std::int32_t askVolume;      // flag 2: at or above the ask
  std::int32_t lastVolume;     // of the last tick at this price
  std::int32_t lastTime;
  std::uint8_t lastFlag;
  std::uint8_t unused[3];
};
static_assert(sizeof(PVHFileRec) == 32);

class QZ_EXPORT CPVHLevels {
 public:
  enum class Added { kNothing, kNewLevel, kGrown };

  void Clear();
  // A tick of no price or volume (0 or less) adds nothing. Sums hold at
  // 0x7FFFFFFF.
  Added AddTick(const Stru_TickRec& tick);

  const std::vector<PVHFileRec>& Levels() const { return m_levels; }
  bool IsEmpty() const { return m_levels.empty(); }
  // The level that took the last tick, or null.
  const PVHFileRec* Current() const;
  const PVHFileRec* Find(std::int32_t price) const;
  // The largest total, 0 when empty.
  std::int32_t LargestTotal() const;
  const PVHFileRec* Largest() const;

 private:
  std::vector<PVHFileRec> m_levels;
  int m_current = -1;
};
