/*
 * Keeps a day's tick records and picks the stretch of them to show. Append and Replace change the
 * records; Advance or FollowNewest then has to fit the window to them. The position may run past
 * the start of the last full window, and First pulls it back when it is read.
 */
#include "qelboardintraday/pv_window.h"

#include <algorithm>
#include <cstdint>

#include "qelboardchart/chart_geometry.h"

namespace qel {

Stru_TickRec CPriceVolumeWindow::Empty() {
  Stru_TickRec record{};
  record.time = 1;
  return record;
}

void CPriceVolumeWindow::Reset() {
  m_records.assign(kPriceVolumeRoom, Empty());
  m_fresh = true;
  FollowNewest();
}

void CPriceVolumeWindow::Replace(std::vector<Stru_TickRec> records) {
  m_records = std::move(records);
  m_fresh = false;
  // The width can only shrink here; it takes Advance or FollowNewest to widen it.
  m_count = std::min(m_count, Total());
  m_position = std::clamp(m_position, 0, std::max(Total() - 1, 0));
}

void CPriceVolumeWindow::Append(const Stru_TickRec& record) {
  if (m_fresh) {
    m_records.clear();
    m_count = m_position = 0;
    m_fresh = false;
  }
  m_records.push_back(record);
}

void CPriceVolumeWindow::FollowNewest() {
  const int total = Total();
  m_count = std::min(total, kPriceVolumeSlots);
  // With 500 records and 330 slots the position is 499, and First gives 500 - 330 = 170.
  m_position = total >= kPriceVolumeSlots ? total - 1 : 0;
  m_atEnd = true;
}

bool CPriceVolumeWindow::Advance(int added) {
  const int total = Total();
  if (added < 0 || m_count > total) {
    FollowNewest();
    return true;
  }
  if (total < kPriceVolumeSlots) {
    m_count = total;
    m_position = 0;
    return false;
  }
  m_position = total - 1;
  // Growing by what was added keeps the left edge in place. From 310 the window takes 19 single
  // records; the 20th would fill it, so it drops back to 310 and returns true.
  if (std::int64_t{m_count} + added < kPriceVolumeSlots) {
    m_count += added;
    return false;
  }
  m_count = kPriceVolumeRefill;
  return true;
}

void CPriceVolumeWindow::ScrollBy(int delta) {
  const int total = Total();
  if (delta == kScrollToEnd) {
    m_position = std::max(total - 1, 0);
  } else {
    const std::int64_t wanted = std::int64_t{m_position} + delta;
    m_position = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, std::max(total - 1, 0)));
  }
  m_atEnd = m_position > total - m_count;
}

void CPriceVolumeWindow::Cut(int count) { m_count = std::clamp(count, 0, m_count); }

int CPriceVolumeWindow::First() const {
  const int total = Total();
  return m_position > total - m_count ? total - m_count : m_position;
}

}  // namespace qel
