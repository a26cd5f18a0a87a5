#pragma once

// The records a time-and-sales pane shows: a window of consecutive records of
// the day's list (ticks, or one-minute records as ticks without a side), run
// down the first column and on down the next. Entry 0 holds the list's first
// record, entries 1 to D the window, which always ends at record L: it holds
// records L - D + 1 to L. The pane reads the list; this decides what shows.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/bool.h"
#include "platform/export.h"
#include "tessary/quote_record.h"

class QZ_EXPORT CTSWindow {
 public:
  // What the next preparation does.
  enum PrepareMode : int {
    kPrepareNothing = 0,
    kPrepareNewest = 1,
    kPrepareColumnBack = 2,
    kPreparePageBack = 3,
    kPrepareColumnForward = 4,
    kPreparePageForward = 5,
    kPrepareEnd = 7,
  };

  // What a live update did to the window.
  enum class Live {
    kIgnored,
    kReplacedLast,  // the last line took the newest minute in place
    kAppended,      // lines m_firstNew to D are new
    kMoveColumn,    // the window grew past its capacity: the next drawing moves it one column on
    kRebuild,       // the newest window at the next drawing
  };

  // 2 x rows x columns + 1 zeroed entries, none unless both are at least 1;
  // the window is empty.
  void SetLayout(int rows, int columns);

  // The window for the mode over the whole list as the store gives it now;
  // FALSE only when a forward step has nothing to move.
  BOOL Prepare(int mode, std::span<const Stru_TickRec> records);

  // The list read again after the store reported a change; `minutes` when
  // the records are one-minute records.
  Live OnRecords(std::span<const Stru_TickRec> records, bool minutes);
  // The same from the list's length and its records by index (0 on), which
  // are read only as far as the window needs them; false for one not there.
  using RecordAt = std::function<bool(int index, Stru_TickRec* record)>;
  Live OnRecords(int count, const RecordAt& recordAt, bool minutes);

  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  int Capacity() const { return m_rows * m_columns; }
  bool HasBuffer() const { return !m_entries.empty(); }
  int Shown() const { return m_shown; }
  int Last() const { return m_last; }
  int First() const { return m_last - m_shown + 1; }
  int Count() const { return m_count; }
  void SetCount(int count) { m_count = count < 0 ? 0 : count; }
  int FirstNew() const { return m_firstNew; }
  // Entry k, 0 to 2 x capacity; a zeroed record outside.
  const Stru_TickRec& Entry(int k) const;
  // The line of entry k (1 to D).
  int RowOf(int k) const { return m_rows > 0 ? (k - 1) % m_rows : 0; }
  int ColumnOf(int k) const { return m_rows > 0 ? (k - 1) / m_rows : 0; }

 private:
  void Newest(std::span<const Stru_TickRec> records);
  void Fill(std::span<const Stru_TickRec> records, int first, int last);

  int m_rows = 0;
  int m_columns = 0;
  int m_shown = 0;   // D
  int m_last = -1;   // L
  int m_count = 0;   // N, the list's length when last read
  int m_firstNew = 0;
  std::vector<Stru_TickRec> m_entries;
};
