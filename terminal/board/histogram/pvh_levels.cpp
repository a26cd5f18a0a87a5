/*
 * Sums traded volume by price, split into neutral, bid and ask parts, in a vector kept in
 * ascending price order. AddTick finds or inserts the level of a tick and remembers its index as
 * the current one, and the lookups rely on that order. The pointers they return lead into the
 * vector, so an AddTick that inserts a level, or a Clear, ends their use.
 */
#include "qelboardhistogram/pvh_levels.h"

#include <algorithm>
#include <limits>

namespace {

// Checks the upper bound only, which is enough because AddTick lets in positive volumes alone.
std::int32_t SaturatedAdd(std::int32_t sum, std::int32_t volume) {
  const std::int64_t total = std::int64_t{sum} + volume;
  return total > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(total);
}

}  // namespace

void CPVHLevels::Clear() {
  m_levels.clear();
  m_current = -1;
}

// Searches outward from the current level, so a trade near the last one takes few steps. Both
// walks end at the first level whose price is not below the tick's. With levels 1240 and 1250, a
// tick at 1245 stops at index 1 and is inserted there, which keeps the order.
CPVHLevels::Added CPVHLevels::AddTick(const Stru_TickRec& tick) {
  if (tick.price <= 0 || tick.volume <= 0) return Added::kNothing;
  // From the current level up for a higher price, down for a lower one.
  int at = m_current < 0 ? 0 : m_current;
  const int count = static_cast<int>(m_levels.size());
  if (count > 0 && at < count && m_levels[static_cast<std::size_t>(at)].price < tick.price) {
    while (at < count && m_levels[static_cast<std::size_t>(at)].price < tick.price) ++at;
  } else {
    while (at > 0 && m_levels[static_cast<std::size_t>(at - 1)].price >= tick.price) --at;
  }
  const bool exists = at < count && m_levels[static_cast<std::size_t>(at)].price == tick.price;
  if (!exists) {
    PVHFileRec level{};
    level.price = tick.price;
    m_levels.insert(m_levels.begin() + at, level);
  }
  // Taken after the insert, which may move the whole vector.
  PVHFileRec& level = m_levels[static_cast<std::size_t>(at)];
  level.totalVolume = SaturatedAdd(level.totalVolume, tick.volume);
  // A direction other than 0, 1 or 2 counts in the total alone.
  if (tick.direction == 0) level.neutralVolume = SaturatedAdd(level.neutralVolume, tick.volume);
  if (tick.direction == 1) level.bidVolume = SaturatedAdd(level.bidVolume, tick.volume);
  if (tick.direction == 2) level.askVolume = SaturatedAdd(level.askVolume, tick.volume);
  level.lastVolume = tick.volume;
  level.lastTime = tick.time;
  level.lastFlag = tick.direction;
  m_current = at;
  return exists ? Added::kGrown : Added::kNewLevel;
}

const PVHFileRec* CPVHLevels::Current() const {
  return m_current >= 0 && m_current < static_cast<int>(m_levels.size()) ? &m_levels[static_cast<std::size_t>(m_current)]
                                                                          : nullptr;
}

const PVHFileRec* CPVHLevels::Find(std::int32_t price) const {
  const auto it = std::lower_bound(m_levels.begin(), m_levels.end(), price,
                                   [](const PVHFileRec& level, std::int32_t p) { return level.price < p; });
  return it != m_levels.end() && it->price == price ? &*it : nullptr;
}

// Among equal totals the lowest price wins, as max_element returns the first.
const PVHFileRec* CPVHLevels::Largest() const {
  const auto it = std::max_element(m_levels.begin(), m_levels.end(), [](const PVHFileRec& a, const PVHFileRec& b) {
    return a.totalVolume < b.totalVolume;
  });
  return it != m_levels.end() ? &*it : nullptr;
}

std::int32_t CPVHLevels::LargestTotal() const {
  const PVHFileRec* largest = Largest();
  return largest ? largest->totalVolume : 0;
}
