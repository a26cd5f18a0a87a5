#pragma once

// The day's records of the tick chart and the window of at most 330 of them
// that the chart shows. While the window follows the newest records its
// position is the newest index (total - 1); any position above
// total - window count means the newest records. Scrolling back to a
// position at or below that freezes the window where it is.

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "tessary/quote_record.h"

namespace qel {

inline constexpr int kPriceVolumeSlots = 330;     // record slots across the plot
inline constexpr int kPriceVolumeRefill = 310;    // a full window starts again with these
inline constexpr int kPriceVolumeRoom = 60000;    // records held after a load

class QZ_EXPORT CPriceVolumeWindow {
 public:
  CPriceVolumeWindow() { Reset(); }

  // The state of a load: room of empty records that count as held until the
  // first read replaces them; the window shows the last 330 of them.
  void Reset();
  // Whether the records are still those of a load.
  bool IsFresh() const { return m_fresh; }
  // The day's records anew, the window left as it is (an update's reread).
  void Replace(std::vector<Stru_TickRec> records);
  void Append(const Stru_TickRec& record);
  // The window holds the newest 330 records, or all of them when fewer.
  void FollowNewest();
  // After an update that added `added` records (negative when fewer are
  // held than before) while the window follows the newest ones: true when
  // the window had to start again (all must be drawn anew).
  bool Advance(int added);
  // Scroll by `delta` records (kScrollToEnd for the newest); the window
  // follows the newest records again when it reaches them.
  void ScrollBy(int delta);
  // The records from the one without a price on leave the window.
  void Cut(int count);

  int Total() const { return static_cast<int>(m_records.size()); }
  int Count() const { return m_count; }
  int Position() const { return m_position; }
  bool AtEnd() const { return m_atEnd; }
  // The index of the window's first record.
  int First() const;
  // Window record i (0 to Count() - 1).
  const Stru_TickRec& At(int i) const { return m_records[static_cast<std::size_t>(First() + i)]; }
  const Stru_TickRec* Records() const { return m_records.empty() ? nullptr : m_records.data() + First(); }
  const std::vector<Stru_TickRec>& All() const { return m_records; }
  // What a slot without a record shows: time 1, no price, no volume.
  static Stru_TickRec Empty();

 private:
  std::vector<Stru_TickRec> m_records;
  bool m_fresh = true;
  int m_count = 0;
  int m_position = 0;
  bool m_atEnd = true;
};

}  // namespace qel
