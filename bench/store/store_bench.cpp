// Live quote updates and tick appends of the store, each beside a baseline
// that only copies the same records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data_server.h"
#include "tessary/tessary.h"

namespace {

constexpr int kQuotes = 2000;
constexpr int kUpdates = 1 << 14;
constexpr std::int32_t kStart = 1709258400;

// Counts the notifications and drops their contents, so the benchmark pays for the store's sending
// but not for a receiver's work.
class CountingSink : public tessary::NotifySink {
 public:
  bool IsAlive() const override { return true; }
  void Send(std::uint32_t, std::intptr_t) override { ++m_count; }
  long m_count = 0;
};

// A running store in a temporary folder with kQuotes traded quotes.
class BenchStore {
 public:
  BenchStore() {
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/tessary-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_folder = pattern;
    // The store gets a pointer to a member of this object, so the destructor has to stop it before
    // the members go.
    if (!CDataServer::Instance().Start(&m_sink, m_folder)) std::abort();
    for (int i = 0; i < kQuotes; ++i) {
      tagQZIQuoteSymbol quote{};
      quote.kind = QZI_SYMBOL_QUOTE;
      std::string code = Code(i);
      // The code goes in as four bytes without a terminator; the extended code and the name are
      // filled with blanks first.
      std::memcpy(quote.code, code.data(), 4);
      std::memset(quote.extCode, ' ', sizeof quote.extCode);
      std::memcpy(quote.extCode, code.data(), 4);
      std::memset(quote.name, ' ', sizeof quote.name);
      std::memcpy(quote.exchange, "HKSE", 4);
      quote.quoteKind = kQuoteKindStock;
      quote.priceBase = 10;
      if (!TessaryAddQuoteSymbol(&quote)) std::abort();
      // The lookup works only once the symbol has been added; the pointers are kept so that the
      // timed loops need no lookup by code.
      m_symbols.push_back(CDataServer::Instance().FindQuote(code.c_str()));
      TessaryLockQuoteRec(&m_symbols.back()->Rec(), &m_live.emplace_back());
    }
  }
  ~BenchStore() {
    // Gives back the lock the constructor took on each record, while the store still runs; the
    // folder can go only after the stop.
    for (CQuoteSymbol* symbol : m_symbols) TessaryUnlockQuoteRec(&symbol->Rec());
    CDataServer::Instance().Stop();
    std::filesystem::remove_all(m_folder);
  }

  // Turns 0 to 1999 into "1000" to "2999": four digits each, which the four-byte copies of the
  // code rely on.
  static std::string Code(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "%04d", 1000 + i);  // "0000" is no quote code
    return code;
  }

  // Keeps the tick items at their first size: a new day now and then.
  void TrimTicks(int quote) {
    // Acts 40 ticks before the item would reach its first size, so it has to be called often: both
    // timed loops call it after every update or tick.
    if (m_symbols[static_cast<std::size_t>(quote)]->Ticks().tickCount >= CTickFile::kNewItemTicks - 40)
      CTickFile::ResetForNewDay(*m_symbols[static_cast<std::size_t>(quote)]);
  }

  std::string m_folder;
  CountingSink m_sink;
  std::vector<CQuoteSymbol*> m_symbols;
  std::vector<tagQZIQuoteRec*> m_live;
};

// A mix as the feed sends it: trades with their volume, bids and asks with
// their quantities, and both sides at once.
std::vector<tagQZIFieldUpdate> MakeUpdates() {
  // The elements start zeroed, so the pairs beyond pairCount stay 0.
  std::vector<tagQZIFieldUpdate> updates(kUpdates);
  for (int i = 0; i < kUpdates; ++i) {
    tagQZIFieldUpdate& u = updates[static_cast<std::size_t>(i)];
    std::string code = BenchStore::Code(i % kQuotes);
    std::memcpy(u.code, code.data(), 4);
    // Sixteen updates share one time: 0 to 15 carry kStart, 16 carries kStart + 1, and the last,
    // 16383, carries kStart + 1023.
    u.time = kStart + i / 16;
    // As 7 and 50 have no common factor, the price runs through all 50 values from 1000 to 1049
    // before it repeats: 1000, 1007, 1014 and so on.
    std::int32_t price = 1000 + (i * 7) % 50;
    switch (i % 3) {
      case 0:
        u.pairCount = 2;
        u.ids[0] = 0;
        u.values[0] = price;
        u.ids[1] = 18;
        u.values[1] = 100 + i % 900;
        break;
      case 1:
        u.pairCount = 2;
        // This case sees i = 1, 4, 7, 10, which are odd and even in turn, so the two sides
        // alternate: 1 uses ids 12 and 20, 4 uses 15 and 23.
        u.ids[0] = i % 2 ? 12 : 15;
        u.values[0] = price;
        u.ids[1] = i % 2 ? 20 : 23;
        u.values[1] = 5000;
        break;
      default:
        u.pairCount = 4;
        u.ids[0] = 12;
        // The two sides lie one below and one above the price, so they do not cross.
        u.values[0] = price - 1;
        u.ids[1] = 15;
        u.values[1] = price + 1;
        u.ids[2] = 20;
        u.values[2] = 3000;
        u.ids[3] = 23;
        u.values[3] = 4000;
        break;
    }
  }
  return updates;
}

// Sums the pairs of one pass through the list. For the 16384 updates that is 5462 * 2 + 5461 * 2 +
// 5461 * 4 = 43690.
std::int64_t FieldCount(const std::vector<tagQZIFieldUpdate>& updates) {
  std::int64_t fields = 0;
  for (const tagQZIFieldUpdate& u : updates) fields += u.pairCount;
  return fields;
}

void BM_QuoteFieldUpdates(benchmark::State& state) {
  BenchStore store;
  const std::vector<tagQZIFieldUpdate> updates = MakeUpdates();
  CDataServer& server = CDataServer::Instance();
  std::size_t next = 0;
  std::int64_t fields = 0;
  for (auto _ : state) {
    const tagQZIFieldUpdate& update = updates[next];
    server.ApplyQuoteFields(update);
    fields += update.pairCount;
    // Update i was made for quote i % kQuotes, so this is the quote just changed. Trimming another
    // one would let this item grow.
    store.TrimTicks(static_cast<int>(next % kQuotes));
    // After the last update the list starts again, and with it the time goes back from kStart +
    // 1023 to kStart.
    next = (next + 1) % updates.size();
  }
  // kIsRate makes the library divide the total by the elapsed time.
  state.counters["fields/s"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
  state.counters["notices"] = static_cast<double>(store.m_sink.m_count);
}
BENCHMARK(BM_QuoteFieldUpdates);

// Baseline: the same updates, their values only copied into the records.
void BM_QuoteFieldCopies(benchmark::State& state) {
  const std::vector<tagQZIFieldUpdate> updates = MakeUpdates();
  std::vector<tagQZIQuoteRec> records(kQuotes);
  std::size_t next = 0;
  std::int64_t fields = 0;
  for (auto _ : state) {
    const tagQZIFieldUpdate& update = updates[next];
    tagQZIQuoteRec& rec = records[next % kQuotes];
    // Treats the record as an array of 32-bit slots. The ids in use (0, 12, 15, 18, 20, 23) are
    // below 25, so the modulo leaves them alone and only bounds the index.
    auto* slots = reinterpret_cast<std::int32_t*>(&rec);
    for (int i = 0; i < update.pairCount; ++i) slots[update.ids[i] % 25] = update.values[i];
    // Without this the compiler could drop the stores, as nothing reads the records afterwards.
    benchmark::DoNotOptimize(rec);
    fields += update.pairCount;
    next = (next + 1) % updates.size();
  }
  state.counters["fields/s"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(FieldCount(updates));
}
BENCHMARK(BM_QuoteFieldCopies);

void BM_TickAppends(benchmark::State& state) {
  BenchStore store;
  CTickFile& ticks = CDataServer::Instance().TickFile();
  std::int64_t appended = 0;
  int quote = 0;
  for (auto _ : state) {
    Stru_TickRec tick{};
    // 64 ticks in a row share one time, and the clock moves on whichever symbol is being filled.
    tick.time = kStart + static_cast<std::int32_t>(appended / 64);
    tick.price = 1000 + static_cast<std::int32_t>(appended % 50);
    tick.volume = 100;
    tick.direction = 1;
    ticks.AddTick(*store.m_symbols[static_cast<std::size_t>(quote)], tick);
    store.TrimTicks(quote);
    ++appended;
    // 60 ticks in a row per symbol: two flushes each round.
    if (appended % 60 == 0) quote = (quote + 1) % kQuotes;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(appended), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickAppends);

// Baseline: the same ticks copied into a buffer of 30.
void BM_TickCopies(benchmark::State& state) {
  std::vector<Stru_TickRec> buffer(30);
  std::int64_t appended = 0;
  for (auto _ : state) {
    Stru_TickRec tick{};
    tick.time = kStart + static_cast<std::int32_t>(appended / 64);
    tick.price = 1000 + static_cast<std::int32_t>(appended % 50);
    tick.volume = 100;
    tick.direction = 1;
    // Tick 30 overwrites slot 0, so the buffer stays small and no allocation is timed.
    buffer[static_cast<std::size_t>(appended % 30)] = tick;
    benchmark::DoNotOptimize(buffer.data());
    ++appended;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(appended), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickCopies);

}  // namespace

BENCHMARK_MAIN();
