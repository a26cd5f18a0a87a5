/*
 * Keeps the slice of a record list that is on show and decides how it moves. Prepare copies a
 * slice from the whole list for a given mode; OnRecords takes live growth and returns what the
 * caller must do, leaving larger moves to a later Prepare. Entries count from 1, with the list's
 * first record in slot 0, while m_last is a 0-based index into the list. SetLayout must run first,
 * as without a buffer both leave the window alone.
 */
#include "qelboardtimesale/ts_window.h"

#include <algorithm>

#include "qelboardcore/tick_records.h"

using qel::SameDayOfMonth;

void CTSWindow::SetLayout(int rows, int columns) {
  m_rows = std::max(rows, 0);
  m_columns = std::max(columns, 0);
  m_entries.clear();
  if (m_rows >= 1 && m_columns >= 1)
    m_entries.assign(2 * static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns) + 1, Stru_TickRec{});
  m_shown = 0;
  m_firstNew = 0;
}

const Stru_TickRec& CTSWindow::Entry(int k) const {
  static const Stru_TickRec kNone{};
  return k >= 0 && static_cast<std::size_t>(k) < m_entries.size() ? m_entries[static_cast<std::size_t>(k)] : kNone;
}

// Needs first and last inside the list, which the callers ensure by clamping. With first 100 and
// last 179, entry 1 is record 100 and entry 80 is record 179; last below first leaves the window
// empty.
void CTSWindow::Fill(std::span<const Stru_TickRec> records, int first, int last) {
  const std::size_t used = std::min(m_entries.size(), 2 * static_cast<std::size_t>(Capacity()) + 1);
  std::fill_n(m_entries.begin(), used, Stru_TickRec{});
  if (!records.empty() && !m_entries.empty()) m_entries[0] = records[0];
  m_shown = last >= first ? last - first + 1 : 0;
  m_last = last;
  for (int k = 1; k <= m_shown; ++k) m_entries[static_cast<std::size_t>(k)] = records[static_cast<std::size_t>(first + k - 1)];
}

void CTSWindow::Newest(std::span<const Stru_TickRec> records) {
  const int n = static_cast<int>(records.size());
  const int shown = std::min(n, Capacity());
  Fill(records, n - shown, n - 1);
}

BOOL CTSWindow::Prepare(int mode, std::span<const Stru_TickRec> records) {
  if (m_entries.empty()) return TRUE;
  const int n = static_cast<int>(records.size());
  const int capacity = Capacity();
  m_firstNew = 0;
  switch (mode) {
    case kPrepareNewest:
    case kPrepareEnd:
      Newest(records);
      break;
    case kPrepareColumnBack:
    case kPreparePageBack: {
      if (m_shown == 0) {
        Newest(records);
        break;
      }
      const int first = First();
      if (first <= 0) return TRUE;
      const int step = mode == kPrepareColumnBack ? m_rows : capacity;
      // With room for 80 lines in 20 rows and records 100 to 179 shown, a column back shows 80 to
      // 159 and a page back 20 to 99.
      const int newFirst = std::max(0, first - step);
      const int newLast = std::min({m_last, newFirst + capacity - 1, n - 1});
      Fill(records, newFirst, newLast);
      break;
    }
    case kPrepareColumnForward:
    case kPreparePageForward: {
      if (m_shown == 0) {
        Newest(records);
        break;
      }
      // OnRecords may have left the count one above the capacity.
      m_shown = std::min(m_shown, capacity + 1);
      int step = mode == kPrepareColumnForward ? m_rows : capacity;
      // A forward page on a full window repeats the old page's last line first.
      if (step >= m_shown) step = m_shown - 1;
      if (step <= 0) return FALSE;
      const int newFirst = First() + step;
      const int newLast = std::min({m_last + step, n - 1, newFirst + capacity - 1});
      if (newLast < newFirst) return FALSE;
      Fill(records, newFirst, newLast);
      break;
    }
    default:
      return TRUE;
  }
  m_count = n;
  return TRUE;
}

CTSWindow::Live CTSWindow::OnRecords(std::span<const Stru_TickRec> records, bool minutes) {
  return OnRecords(
      static_cast<int>(records.size()),
      [records](int index, Stru_TickRec* record) {
        if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return false;
        *record = records[static_cast<std::size_t>(index)];
        return true;
      },
      minutes);
}

CTSWindow::Live CTSWindow::OnRecords(int count, const RecordAt& recordAt, bool minutes) {
  const int capacity = Capacity();
  // More than the capacity means that a column move is still waiting for its Prepare.
  if (m_rows < 1 || m_entries.empty() || m_shown > capacity) return Live::kIgnored;
  if (m_shown == capacity && m_last != m_count - 1) return Live::kIgnored;  // scrolled back
  const int m = std::max(count, 0);
  const int added = m - m_count;
  // With the count unchanged only the running minute can differ, and its line is rewritten in
  // place.
  if (added == 0) {
    Stru_TickRec minute{};
    if (!minutes || m_shown < 1 || m_last < 0 || m_last >= m || !recordAt(m_last, &minute)) return Live::kIgnored;
    Stru_TickRec& line = m_entries[static_cast<std::size_t>(m_shown)];
    if (!SameDayOfMonth(minute.time, line.time)) return Live::kIgnored;
    line.time = minute.time;
    line.price = minute.price;
    line.volume = minute.volume;
    line.direction = 0;
    return Live::kReplacedLast;
  }
  if (added < 0) return Live::kRebuild;
  m_count = m;
  // Strictly less: records that would exactly fill the window go to the column move below.
  if (m_shown + added < capacity) {
    if (m_last + added >= m) return Live::kRebuild;
    if (m_shown == 0 && !recordAt(0, &m_entries[0])) return Live::kRebuild;
    const int shown = m_shown, last = m_last;
    m_firstNew = m_shown + 1;
    for (int i = 0; i < added; ++i) {
      Stru_TickRec entry{};
      if (!recordAt(m_last + 1, &entry)) {
        // A failed read puts the counters back before the rebuild.
        m_shown = shown;
        m_last = last;
        return Live::kRebuild;
      }
      ++m_shown;
      ++m_last;
      if (minutes) entry.direction = 0;
      m_entries[static_cast<std::size_t>(m_shown)] = entry;
    }
    return Live::kAppended;
  }
  // A full window (or one that fills): one record more than it holds, moved
  // on by a column at the next drawing.
  if (m_shown == capacity) {
    // With 80 lines up to record 179, this counts 81 up to 180; the forward column then shows 120
    // to 180, and the new record starts the fourth column of 20.
    m_shown = capacity + 1;
    ++m_last;
  } else {
    ++m_shown;
    ++m_last;
  }
  return Live::kMoveColumn;
}
