#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corlette/feed_records.h"
#include "folvane/qzdffile.h"
#include "platform/export.h"
#include "symbols.h"

// The tick file "WqTick": one item per quoted symbol, named by its code,
// holding a 48-byte header and the day's ticks in order.
class QZ_EXPORT CTickFile : public CQZDFFile {
 public:
  static constexpr const char* kFileName = "WqTick";
  static constexpr std::uint32_t kUserVersion = 1800;
  static constexpr int kHeaderBytes = 48;
  static constexpr int kNewItemTicks = 3000;
  // A day's tick history is refused beyond this many ticks (16 MB an item).
  static constexpr int kMaxDayTicks = 1 << 20;

  enum class History { ignored, partial, complete };

  BOOL OpenIn(std::string_view folder);
  // Packs the file when items were removed.
  void CloseFile();
  bool IsOpen() const { return static_cast<bool>(*this); }

  // Creates the item (header and room for 3000 ticks, all zeros) when
  // missing, zeroing the symbol's tick state.
  BOOL EnsureTickItem(CQuoteSymbol& symbol);
  // The state of the symbol's ticks from its item, at the store's start.
  BOOL ReadTickState(CQuoteSymbol& symbol);
  // A live tick: to the buffer and the minute record; written out 30 at a
  // time. While a tick history is under way it waits until the history is whole.
  void AddTick(CQuoteSymbol& symbol, const Stru_TickRec& tick);
  BOOL FlushTicks(CQuoteSymbol& symbol);
  // Everything still in memory to the item: ticks held back for a history
  // that never completed, then the buffer. At the store's stop.
  BOOL FlushAll(CQuoteSymbol& symbol);
  BOOL WriteTickBlock(CQuoteSymbol& symbol, const Stru_TickRec* ticks, int start, int count);
  BOOL WriteTickHeader(CQuoteSymbol& symbol);
  // All minute records of the item's ticks and the buffered ones, in order.
  std::vector<Stru_MinTickRec> BuildMinuteRecords(CQuoteSymbol& symbol);
  // The ticks into `out`, which holds the symbol's tick count; the count, or 0.
  int ReadAllTicks(CQuoteSymbol& symbol, Stru_TickRec* out);
  // `index` from 1 to the tick count.
  BOOL ReadOneTick(CQuoteSymbol& symbol, Stru_TickRec& out, int index);
  BOOL RemoveTickItem(CQuoteSymbol& symbol);
  // A block of the day's ticks from the server; complete when it is the last.
  History ApplyTickHistory(CQuoteSymbol& symbol, const tagQZITickBlock& block);

  // 8 hours or more after the last tick the day's ticks are gone.
  static void ResetStaleTicks(CQuoteSymbol& symbol, std::int32_t time);
  // A new trading day: the tick state and every tick held back go.
  static void ResetForNewDay(CQuoteSymbol& symbol);

 private:
  bool OpenItem(CQuoteSymbol& symbol, CQZDFStream& stream);
  void WriteHeader(CQZDFStream& stream, CQuoteSymbol& symbol);
  void AppendHeld(CQuoteSymbol& symbol);
  // Writes the buffered ticks; on failure they leave the count. The buffer is empty after.
  BOOL FlushBuffer(CQuoteSymbol& symbol);
  BOOL ZeroTicks(CQuoteSymbol& symbol, int from, int to);

  std::string m_strPath;
  bool m_bItemsRemoved = false;
};
