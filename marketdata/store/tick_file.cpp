/*
 * Keeps the ticks of a quote in one container item: a header with the counts and the newest
 * minute, then the ticks in order. Live ticks collect in the symbol's TickState and are written a
 * buffer at a time, while history blocks go straight to their place and hold live ticks back until
 * they are complete. Throughout, tickCount includes the buffered ticks, so the item holds
 * tickCount - buffered of them, and readers join the two parts. The full list of minute records is
 * not stored but rebuilt from the ticks. Exceptions from the container are recorded and turned
 * into a failure result.
 */
#include "tick_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "cormist/da32.h"
#include "platform/paths.h"

namespace {

using tessary::TickItemHeader;
using tessary::TickState;

// Ticks are stored as the bytes of the struct, so a change to its size or layout changes the item
// format.
constexpr int kTickBytes = static_cast<int>(sizeof(Stru_TickRec));
constexpr int kReadChunkTicks = 256;
constexpr std::int64_t kStaleSeconds = 8 * 3600;

// Adds through unsigned, because signed overflow is undefined. A volume past the limit wraps:
// 2147483647 + 1 gives -2147483648.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::string ItemName(const CQuoteSymbol& symbol) { return std::string(symbol.Code()); }

// Takes a zero-based index; tick 0 follows the header directly. The sum is done in 64 bits so that
// a large index cannot overflow it.
std::int64_t TickOffset(std::int64_t index) { return CTickFile::kHeaderBytes + std::int64_t{kTickBytes} * index; }

// Items grow by room for 3000 ticks at a time rather than by each write, so
// that the container does not move a long item again and again.
void MakeRoom(CQZDFStream& stream, std::int64_t end) {
  // The length includes spare room behind the last tick, so it is only an upper bound. How many
  // ticks there are is told by tickCount alone.
  std::int64_t length = stream.GetLength();
  if (end <= length) return;
  constexpr std::int64_t kStep = std::int64_t{CTickFile::kNewItemTicks} * kTickBytes;
  stream.SetLength(static_cast<std::uint64_t>(std::max(end, length + kStep)));
}

// Grows the minute records by one tick.
class MinuteBuilder {
 public:
  explicit MinuteBuilder(std::vector<Stru_MinTickRec>& out) : m_out(out) {}

  // Ticks must come in stored order, since only the newest minute is open. Ticks at 10:00:05 and
  // 10:00:50 share a record; one at 10:01:00 starts another.
  void Add(const Stru_TickRec& tick) {
    if (!m_out.empty() && m_clock.Contains(tick.time)) {
      Stru_MinTickRec& minute = m_out.back();
      minute.price = tick.price;
      minute.volume = WrapAdd(minute.volume, tick.volume);
      ++minute.count;
      return;
    }
    m_out.push_back({tick.time, tick.price, tick.volume, 1});
    m_clock.Start(tick.time);
  }

 private:
  // Only a reference: the vector belongs to the caller and must outlive the builder. Its last
  // record and m_clock describe the same minute.
  std::vector<Stru_MinTickRec>& m_out;
  tessary::LocalMinute m_clock;
};

}  // namespace

namespace tessary {

// Fixes the minute by its first tick. For 10:00:05 the hour and minute make 600, and the window
// starts five seconds earlier, at 10:00:00.
void LocalMinute::Start(std::int32_t firstTick) {
  std::time_t when = firstTick;
  std::tm local{};
  localtime_r(&when, &local);
  m_hourMinute = local.tm_hour * 60 + local.tm_min;
  m_windowStart = std::int64_t{firstTick} - local.tm_sec;
  m_valid = true;
}

bool LocalMinute::Contains(std::int32_t time) const {
  if (!m_valid) return false;
  // Local minutes begin on whole minutes of the clock, so the 60 seconds from
  // the first tick's minute start are its minute; anything else asks the calendar.
  if (time >= m_windowStart && time < m_windowStart + 60) return true;
  // The calendar is asked only outside the window, which spares most ticks of a running minute a
  // localtime_r call. Only hour and minute are compared, not the date.
  std::time_t when = time;
  std::tm local{};
  localtime_r(&when, &local);
  return local.tm_hour * 60 + local.tm_min == m_hourMinute;
}

// Clears counts in memory only; the item keeps its bytes until the next write. Held ticks,
// historyPending and pendingVolume are left to the callers, which treat them differently.
void TickState::ResetCounts() {
  tickCount = 0;
  lastTickTime = 0;
  buffered = 0;
  header.tickCount = 0;
  header.minuteCount = 0;
  minuteCount = 0;
  minute = {};
  minuteClock.Forget();
}

}  // namespace tessary

BOOL CTickFile::OpenIn(std::string_view folder) {
  // The path is kept because CloseFile() needs it for packing after the container is closed.
  m_strPath = platform::JoinPath(folder, kFileName);
  m_bItemsRemoved = false;
  if (!Open(m_strPath.c_str(), 0, FALSE, FALSE)) {
    m_strPath.clear();
    return FALSE;
  }
  SetUserVersion(kUserVersion);
  return TRUE;
}

void CTickFile::CloseFile() {
  if (!IsOpen()) return;
  // Packing goes by path and comes after the close, so the path may be cleared only at the end.
  Close();
  if (m_bItemsRemoved) Pack(m_strPath.c_str());
  m_bItemsRemoved = false;
  m_strPath.clear();
}

// Fails on a closed file as well as on a missing item, so callers need no check of their own.
bool CTickFile::OpenItem(CQuoteSymbol& symbol, CQZDFStream& stream) {
  return IsOpen() && FindItem(ItemName(symbol).c_str(), &stream);
}

// Leaves an existing item and its state alone. A new item starts with a zero header, and the state
// is reset to match it.
BOOL CTickFile::EnsureTickItem(CQuoteSymbol& symbol) {
  if (!IsOpen()) return FALSE;
  CQZDFStream stream;
  if (OpenItem(symbol, stream)) return TRUE;
  constexpr int kNewItemBytes = kHeaderBytes + kNewItemTicks * kTickBytes;
  try {
    if (!AddItem(ItemName(symbol).c_str(), &stream, kNewItemBytes)) return FALSE;
    // A new item holds whatever its space held before.
    std::vector<char> zeros(kNewItemBytes, 0);
    stream.Write(zeros.data(), kNewItemBytes);
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  TickState& state = symbol.Ticks();
  state.ResetCounts();
  state.header = {};
  state.pendingVolume = false;
  return TRUE;
}

// Loads the state from the item, or creates the item if there is none. Header values are limited
// before use, and the minute figures are then rebuilt from the ticks themselves.
BOOL CTickFile::ReadTickState(CQuoteSymbol& symbol) {
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return EnsureTickItem(symbol);
  TickState& state = symbol.Ticks();
  TickItemHeader header{};
  try {
    // A header that cannot be read in full counts as all zeros, which means no ticks.
    if (stream.Read(&header, sizeof header) != sizeof header) header = {};
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  int length = stream.GetLength();
  // The length is taken before closing, and BuildMinuteRecords() opens the item again through a
  // stream of its own.
  stream.Close();
  state.header = header;
  // The item's own length bounds what its header may claim.
  std::int32_t room = length > kHeaderBytes ? (length - kHeaderBytes) / kTickBytes : 0;
  // With room for 3000 ticks, a header claiming 5000 gives 3000, and a negative count gives 0.
  state.tickCount = std::clamp(header.tickCount, 0, room);
  state.minuteCount = std::max(header.minuteCount, 0);
  state.lastTickTime = std::max(header.lastTickTime, 0);
  state.minute.time = std::max(header.minute.time, 0);
  state.minute.price = std::max(header.minute.price, 0);
  state.minute.volume = std::max(header.minute.volume, 0);
  state.minute.count = std::max(header.minute.count, 0);
  state.minuteClock.Forget();
  // Has to be 0 before the minutes are built, because the item's share is worked out as tickCount
  // - buffered.
  state.buffered = 0;
  if (state.tickCount > 0) {
    std::vector<Stru_MinTickRec> minutes = BuildMinuteRecords(symbol);
    state.minuteCount = static_cast<std::int32_t>(minutes.size());
    if (!minutes.empty()) state.minute = minutes.back();
  }
  return TRUE;
}

void CTickFile::AddTick(CQuoteSymbol& symbol, const Stru_TickRec& tick) {
  TickState& state = symbol.Ticks();
  if (state.historyPending) {
    // While a history is loading, live ticks wait here uncounted. Beyond kMaxDayTicks they are
    // dropped, which bounds the memory if the history never finishes.
    if (state.held.size() < static_cast<std::size_t>(kMaxDayTicks)) state.held.push_back(tick);
    return;
  }
  // There is always a free place, because the call that fills the buffer also empties it.
  state.buffer[static_cast<std::size_t>(state.buffered)] = tick;
  if (state.tickCount == 0) {
    state.minute = {tick.time, tick.price, tick.volume, 1};
    state.minuteCount = 1;
    state.lastTickTime = tick.time;
    state.minuteClock.Start(tick.time);
  } else {
    // The clock is unset after a load or a history block. It starts again from the open minute's
    // first tick, so that this tick can still join that minute.
    if (!state.minuteClock.IsSet()) state.minuteClock.Start(state.minute.time);
    if (state.minuteClock.Contains(tick.time)) {
      state.minute.price = tick.price;
      state.minute.volume = WrapAdd(state.minute.volume, tick.volume);
      ++state.minute.count;
    } else {
      state.lastTickTime = tick.time;
      state.minute = {tick.time, tick.price, tick.volume, 1};
      ++state.minuteCount;
      state.minuteClock.Start(tick.time);
    }
  }
  // Counted before the flush, since FlushTicks() finds its place from tickCount - buffered. For
  // the 30th tick of a day that is 30 - 30 = 0.
  ++state.tickCount;
  if (++state.buffered < tessary::kTickBufferSize) return;
  FlushBuffer(symbol);
}

BOOL CTickFile::FlushBuffer(CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  if (state.buffered == 0) return TRUE;
  BOOL written = FlushTicks(symbol);
  // A failed write leaves the count at what the item holds.
  if (!written) state.tickCount -= state.buffered;
  // The buffer is emptied even after a failed write; those ticks are lost, but the next one finds
  // room.
  state.buffered = 0;
  return written;
}

// Callers write the ticks first and the header last. If writing the ticks throws, the stored
// header still has the old count and does not claim ticks that are missing.
void CTickFile::WriteHeader(CQZDFStream& stream, CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  state.header.tickCount = state.tickCount;
  state.header.minuteCount = state.minuteCount;
  state.header.lastTickTime = state.lastTickTime;
  state.header.minute = state.minute;
  stream.Seek(0, CQZDFStream::begin);
  stream.Write(&state.header, sizeof state.header);
}

BOOL CTickFile::FlushTicks(CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return FALSE;
  try {
    // With 60 ticks counted and 30 of them buffered, writing starts at tick 30, right behind those
    // already in the item.
    std::int64_t at = TickOffset(state.tickCount - state.buffered);
    if (state.buffered > 0) {
      MakeRoom(stream, at + std::int64_t{state.buffered} * kTickBytes);
      stream.Seek(at, CQZDFStream::begin);
      stream.Write(state.buffer.data(), static_cast<unsigned>(state.buffered * kTickBytes));
    }
    WriteHeader(stream, symbol);
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

void CTickFile::AppendHeld(CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  // Must be cleared before the loop, or AddTick() would put the ticks back among the held ones.
  state.historyPending = false;
  // Moved out first, so that the loop runs over a list that AddTick() does not touch.
  std::vector<Stru_TickRec> held = std::move(state.held);
  state.held.clear();
  for (const Stru_TickRec& tick : held) AddTick(symbol, tick);
}

BOOL CTickFile::FlushAll(CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  // Ticks held for an unfinished history are added behind whatever part of it arrived, so that
  // they are not lost.
  if (state.historyPending) AppendHeld(symbol);
  return FlushBuffer(symbol);
}

// The start is zero-based. The header is written along with the ticks, so the caller must have set
// the new tickCount beforehand. A count of 0 writes the header alone.
BOOL CTickFile::WriteTickBlock(CQuoteSymbol& symbol, const Stru_TickRec* ticks, int start, int count) {
  if (start < 0 || count < 0 || (count > 0 && !ticks)) return FALSE;
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return FALSE;
  try {
    std::int64_t at = TickOffset(start);
    MakeRoom(stream, at + std::int64_t{count} * kTickBytes);
    stream.Seek(at, CQZDFStream::begin);
    if (count > 0) stream.Write(ticks, static_cast<unsigned>(count * kTickBytes));
    WriteHeader(stream, symbol);
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

// Clears the ticks from the first index up to but not including the second. The first must be the
// smaller, since the difference sizes the vector.
BOOL CTickFile::ZeroTicks(CQuoteSymbol& symbol, int from, int to) {
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return FALSE;
  try {
    MakeRoom(stream, TickOffset(to));
    stream.Seek(TickOffset(from), CQZDFStream::begin);
    const std::vector<Stru_TickRec> zeros(static_cast<std::size_t>(std::min(to - from, kReadChunkTicks)));
    for (int at = from; at < to;) {
      // 600 ticks go out as 256, 256 and 88 from the same zeros.
      int n = std::min(to - at, kReadChunkTicks);
      stream.Write(zeros.data(), static_cast<unsigned>(n * kTickBytes));
      at += n;
    }
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

BOOL CTickFile::WriteTickHeader(CQuoteSymbol& symbol) {
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return FALSE;
  try {
    WriteHeader(stream, symbol);
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

// Replays the ticks in order, those in the item first and then the buffered ones. An empty result
// means no ticks or a failure, and callers cannot tell which.
std::vector<Stru_MinTickRec> CTickFile::BuildMinuteRecords(CQuoteSymbol& symbol) {
  std::vector<Stru_MinTickRec> minutes;
  const TickState& state = symbol.Ticks();
  int itemTicks = state.tickCount - state.buffered;
  if (state.tickCount <= 0 || itemTicks < 0) return minutes;
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return minutes;
  MinuteBuilder builder(minutes);
  try {
    std::vector<Stru_TickRec> chunk(kReadChunkTicks);
    stream.Seek(kHeaderBytes, CQZDFStream::begin);
    for (int done = 0; done < itemTicks;) {
      int want = std::min(kReadChunkTicks, itemTicks - done);
      unsigned got = stream.Read(chunk.data(), static_cast<unsigned>(want * kTickBytes)) / kTickBytes;
      // An item shorter than its count ends the loop here instead of letting it run forever.
      if (got == 0) break;
      for (unsigned i = 0; i < got; ++i) builder.Add(chunk[i]);
      done += static_cast<int>(got);
    }
  } catch (...) {
    cormist::RecordCurrentException();
    // Discards the minutes built so far, so a failure does not pass for a shorter day.
    return {};
  }
  for (int i = 0; i < state.buffered; ++i) builder.Add(state.buffer[static_cast<std::size_t>(i)]);
  return minutes;
}

// The caller must provide room for tickCount records. The result is that count, or 0 on failure.
int CTickFile::ReadAllTicks(CQuoteSymbol& symbol, Stru_TickRec* out) {
  const TickState& state = symbol.Ticks();
  if (!out || state.tickCount <= 0 || state.tickCount < state.buffered) return 0;
  int itemTicks = state.tickCount - state.buffered;
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return 0;
  try {
    stream.Seek(kHeaderBytes, CQZDFStream::begin);
    unsigned want = static_cast<unsigned>(itemTicks * kTickBytes);
    unsigned got = stream.Read(out, want);
    // Whatever a short read did not deliver becomes empty ticks, so the caller does not see
    // leftovers of its own buffer.
    std::memset(reinterpret_cast<char*>(out) + got, 0, want - got);
  } catch (...) {
    cormist::RecordCurrentException();
    return 0;
  }
  std::copy_n(state.buffer.begin(), state.buffered, out + itemTicks);
  return state.tickCount;
}

BOOL CTickFile::ReadOneTick(CQuoteSymbol& symbol, Stru_TickRec& out, int index) {
  const TickState& state = symbol.Ticks();
  if (index < 1 || index > state.tickCount) return FALSE;
  int itemTicks = state.tickCount - state.buffered;
  // Indexes start at 1. With 30 ticks in the item, index 31 is buffer place 31 - 1 - 30 = 0.
  if (index > itemTicks) {
    out = state.buffer[static_cast<std::size_t>(index - 1 - itemTicks)];
    return TRUE;
  }
  CQZDFStream stream;
  if (!OpenItem(symbol, stream)) return FALSE;
  try {
    stream.Seek(TickOffset(index - 1), CQZDFStream::begin);
    if (stream.Read(&out, sizeof out) != sizeof out) return FALSE;
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

BOOL CTickFile::RemoveTickItem(CQuoteSymbol& symbol) {
  // The state is cleared even if the item cannot be removed afterwards.
  ResetForNewDay(symbol);
  symbol.Ticks().header = {};
  if (!IsOpen() || !RemoveItem(ItemName(symbol).c_str())) return FALSE;
  m_bItemsRemoved = true;
  return TRUE;
}

void CTickFile::ResetStaleTicks(CQuoteSymbol& symbol, std::int32_t time) {
  TickState& state = symbol.Ticks();
  // Exactly eight hours already counts as stale: 10:00 to 18:00 is 28800 seconds. A time before
  // the last tick clears nothing.
  if (time < state.lastTickTime || (std::int64_t{time} - state.lastTickTime) < kStaleSeconds) return;
  state.ResetCounts();
  state.historyPending = false;
  state.held.clear();
}

void CTickFile::ResetForNewDay(CQuoteSymbol& symbol) {
  TickState& state = symbol.Ticks();
  state.ResetCounts();
  // Unlike the stale reset, a new day also drops the pending volume.
  state.pendingVolume = false;
  state.historyPending = false;
  state.held.clear();
}

// Puts one block at its place in the item and rebuilds the minutes. The result tells the caller
// whether the block was ignored, more is to come, or the history is complete.
CTickFile::History CTickFile::ApplyTickHistory(CQuoteSymbol& symbol, const tagQZITickBlock& block) {
  TickState& state = symbol.Ticks();
  // The block comes from the feed: it must lie inside its day before the item grows.
  std::int64_t end = std::int64_t{block.start} + block.count;
  // The end is computed in 64 bits, so start + count cannot wrap around and slip past the
  // comparison with the total.
  if (block.count < 0 || block.start < 0 || block.total < 0 || block.total > kMaxDayTicks || end > block.total ||
      (block.count > 0 && !block.ticks))
    return History::ignored;
  if (block.count == 0) {
    // No ticks in the block means an empty day. Live ticks that were waiting are then added as its
    // first ones.
    state.ResetCounts();
    AppendHeld(symbol);
    return History::complete;
  }
  // Live ticks still in the buffer go to the item first, so that the item
  // holds every tick counted.
  if (!FlushBuffer(symbol)) return History::ignored;
  // A block at position 0 begins the history anew, so earlier ticks no longer count.
  if (block.start == 0) state.ResetCounts();
  std::int32_t before = state.tickCount;
  // Ticks a block skips over (one that came out of order) read as zeros
  // rather than as what the item's space held before.
  if (block.start > state.tickCount && !ZeroTicks(symbol, state.tickCount, block.start)) return History::ignored;
  // The count only grows here: a block for ticks 100 to 199 leaves a count of 250 as it is. It is
  // raised before the write because the header goes out with the ticks.
  state.tickCount = static_cast<std::int32_t>(std::max<std::int64_t>(state.tickCount, end));
  state.lastTickTime = block.ticks[block.count - 1].time;
  if (!WriteTickBlock(symbol, block.ticks, block.start, block.count)) {
    // From the block's start on, the content is now uncertain. With 100 ticks before and a start
    // of 50, only the first 50 still count.
    state.tickCount = std::min(before, block.start);
    return History::ignored;
  }
  std::vector<Stru_MinTickRec> minutes = BuildMinuteRecords(symbol);
  if (minutes.empty()) return History::ignored;
  state.minuteCount = static_cast<std::int32_t>(minutes.size());
  state.minute = minutes.back();
  // The clock still belongs to the minute from before the block; the next live tick sets it from
  // the new one.
  state.minuteClock.Forget();
  // The header written with the block still had the old minute figures, so it is written once
  // more.
  WriteTickHeader(symbol);
  if (end < block.total) {
    // From here on AddTick() holds live ticks back, so that they cannot take the places of blocks
    // still to come.
    state.historyPending = true;
    return History::partial;
  }
  AppendHeld(symbol);
  return History::complete;
}
