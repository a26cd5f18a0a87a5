// Live quote updates and tick appends of the store, each beside a baseline
// that only copies the same records; and a recorded-like mix of feed records
// through the feed entry to a notification window, beside the same records
// applied straight to the store.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data_server.h"
#include "platform/window_messages.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace {

constexpr int kQuotes = 2000;
constexpr int kUpdates = 1 << 14;
constexpr std::int32_t kStart = 1709258400;

class CountingSink : public tessary::NotifySink {
 public:
  bool IsAlive() const override { return true; }
  void Send(std::uint32_t, std::intptr_t) override { ++m_count; }
  long m_count = 0;
};

// The terminal's main frame as far as the store sees it: it counts what it is told.
class CountingWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM, platform::LPARAM) override {
    if (message == WM_QUOTEINSTANT) ++m_count;
    return 0;
  }
  long m_count = 0;
};

constexpr int kPages = 40;

// A running store in a temporary folder with kQuotes traded quotes and
// kPages pages, reporting to a sink or, as the terminal runs it, to a window.
class BenchStore {
 public:
  enum class Target { sink, window };

  explicit BenchStore(Target target = Target::sink) {
    char pattern[] = "/tmp/tessary-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_folder = pattern;
    bool started = target == Target::window
                       ? TessaryInitEx1(m_window.GetSafeHwnd(), m_folder.c_str(), 5, 0) != 0
                       : CDataServer::Instance().Start(&m_sink, m_folder, 5, FALSE) != 0;
    if (!started) std::abort();
    for (int i = 0; i < kPages; ++i) {
      tagQZIPageSymbol page{};
      page.kind = QZI_SYMBOL_PAGE;
      std::string id = PageId(i);
      std::memcpy(page.id, id.data(), 4);
      std::memset(page.extId, ' ', sizeof page.extId);
      std::memcpy(page.extId, id.data(), 4);
      std::memset(page.name, ' ', sizeof page.name);
      std::memcpy(page.groupCode, "GRP1", 4);
      std::memset(page.templateId, ' ', sizeof page.templateId);
      page.pageKind = 2;
      page.rowsPerSegment = 20;
      if (!TessaryAddPageSymbol(&page)) std::abort();
    }
    for (int i = 0; i < kQuotes; ++i) {
      tagQZIQuoteSymbol quote{};
      quote.kind = QZI_SYMBOL_QUOTE;
      std::string code = Code(i);
      std::memcpy(quote.code, code.data(), 4);
      std::memset(quote.extCode, ' ', sizeof quote.extCode);
      std::memcpy(quote.extCode, code.data(), 4);
      std::memset(quote.name, ' ', sizeof quote.name);
      std::memcpy(quote.exchange, "HKSE", 4);
      quote.quoteKind = kQuoteKindStock;
      quote.priceBase = 10;
      if (!TessaryAddQuoteSymbol(&quote)) std::abort();
      m_symbols.push_back(CDataServer::Instance().Symbols().FindQuote(code.c_str()));
      TessaryLockQuoteRec(&m_symbols.back()->Rec(), &m_live.emplace_back());
    }
  }
  ~BenchStore() {
    for (CQuoteSymbol* symbol : m_symbols) TessaryUnlockQuoteRec(&symbol->Rec());
    CDataServer::Instance().Stop();
    std::filesystem::remove_all(m_folder);
  }

  static std::string PageId(int i) {
    char id[8];
    std::snprintf(id, sizeof id, "P%03d", i);
    return id;
  }

  long Notices() const { return m_sink.m_count + m_window.m_count; }

  static std::string Code(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "%04d", 1000 + i);  // "0000" is no quote code
    return code;
  }

  // Keeps the tick items at their first size: a new day now and then.
  void TrimTicks(int quote) {
    if (m_symbols[static_cast<std::size_t>(quote)]->Ticks().tickCount >= CTickFile::kNewItemTicks - 40)
      CTickFile::ResetForNewDay(*m_symbols[static_cast<std::size_t>(quote)]);
  }

  std::string m_folder;
  CountingSink m_sink;
  CountingWindow m_window;
  std::vector<CQuoteSymbol*> m_symbols;
  std::vector<tagQZIQuoteRec*> m_live;
};

// A mix as the feed sends it: trades with their volume, bids and asks with
// their quantities, and both sides at once.
std::vector<tagQZIFieldUpdate> MakeUpdates() {
  std::vector<tagQZIFieldUpdate> updates(kUpdates);
  for (int i = 0; i < kUpdates; ++i) {
    tagQZIFieldUpdate& u = updates[static_cast<std::size_t>(i)];
    std::string code = BenchStore::Code(i % kQuotes);
    std::memcpy(u.code, code.data(), 4);
    u.time = kStart + i / 16;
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
        u.ids[0] = i % 2 ? 12 : 15;
        u.values[0] = price;
        u.ids[1] = i % 2 ? 20 : 23;
        u.values[1] = 5000;
        break;
      default:
        u.pairCount = 4;
        u.ids[0] = 12;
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
    server.Quotes().ApplyQuoteFields(update);
    fields += update.pairCount;
    store.TrimTicks(static_cast<int>(next % kQuotes));
    next = (next + 1) % updates.size();
  }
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
    auto* slots = reinterpret_cast<std::int32_t*>(&rec);
    for (int i = 0; i < update.pairCount; ++i) slots[update.ids[i] % 25] = update.values[i];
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
  CTickFile& ticks = CDataServer::Instance().Quotes().TickFile();
  std::int64_t appended = 0;
  int quote = 0;
  for (auto _ : state) {
    Stru_TickRec tick{};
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
    buffer[static_cast<std::size_t>(appended % 30)] = tick;
    benchmark::DoNotOptimize(buffer.data());
    ++appended;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(appended), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickCopies);

// One feed record as the frame manager hands it over.
struct FeedRecord {
  int type;
  std::vector<char> bytes;
};

template <class Record>
FeedRecord Record_(int type, const Record& record) {
  const char* at = reinterpret_cast<const char*>(&record);
  return {type, std::vector<char>(at, at + sizeof record)};
}

// As a trading session sends them: mostly quote fields, page rows in
// batches of four with their batch end, now and then a snapshot and the
// server's clock.
std::vector<FeedRecord> MakeFeedMix() {
  const std::vector<tagQZIFieldUpdate> updates = MakeUpdates();
  std::vector<FeedRecord> mix;
  std::size_t nextUpdate = 0;
  for (int i = 0; i < kUpdates; ++i) {
    switch (i % 40) {
      case 5:
      case 15:
      case 25:
      case 35: {
        tagQZIPageText rows{};
        std::memcpy(rows.pageId, BenchStore::PageId(i / 40 % kPages).data(), 4);
        rows.row = (i / 10) % 20;
        rows.column = 0;
        std::snprintf(rows.text, sizeof rows.text, "%-8d %10d %10d %10d  HSI %6d", i, i * 3, i * 7, i * 11, i % 997);
        mix.push_back(Record_(FU_PAGEROWS, rows));
        if (i % 40 == 35) {
          rows.row = -1;
          rows.column = -1;
          rows.text[0] = 0;
          mix.push_back(Record_(FU_PAGEROWS, rows));
        }
        break;
      }
      case 20: {
        tagQZISnapshot snapshot{};
        std::memcpy(snapshot.code, BenchStore::Code(i % kQuotes).data(), 4);
        snapshot.time = kStart + i / 16;
        snapshot.last = 1000 + i % 50;
        mix.push_back(Record_(FU_QUOTESNAPSHOT, snapshot));
        break;
      }
      case 30:
        mix.push_back(Record_(FU_SERVERTIME, std::int32_t{kStart + i / 16}));
        break;
      default:
        mix.push_back(Record_(FU_QUOTEFIELDS, updates[nextUpdate++ % updates.size()]));
    }
  }
  return mix;
}

// The same records straight into the store's operations.
void ApplyDirectly(CDataServer& server, const FeedRecord& record) {
  switch (record.type) {
    case FU_QUOTEFIELDS:
      server.Quotes().ApplyQuoteFields(*reinterpret_cast<const tagQZIFieldUpdate*>(record.bytes.data()));
      break;
    case FU_PAGEROWS:
      server.Pages().ApplyPageRows(*reinterpret_cast<const tagQZIPageText*>(record.bytes.data()));
      break;
    case FU_QUOTESNAPSHOT:
      server.Quotes().ApplyQuoteSnapshot(*reinterpret_cast<const tagQZISnapshot*>(record.bytes.data()));
      break;
    case FU_SERVERTIME: {
      std::int32_t time;
      std::memcpy(&time, record.bytes.data(), sizeof time);
      server.Notify(QIN_SERVERTIME, time);
      server.Quotes().SetServerTime(time);
      break;
    }
    default:
      break;
  }
}

template <bool kThroughFeedEntry>
void FeedMix(benchmark::State& state) {
  BenchStore store(kThroughFeedEntry ? BenchStore::Target::window : BenchStore::Target::sink);
  const std::vector<FeedRecord> mix = MakeFeedMix();
  CDataServer& server = CDataServer::Instance();
  std::size_t next = 0;
  std::int64_t records = 0;
  for (auto _ : state) {
    const FeedRecord& record = mix[next];
    if constexpr (kThroughFeedEntry)
      TessaryOnFrameUpdate(record.type, record.bytes.data());
    else
      ApplyDirectly(server, record);
    ++records;
    store.TrimTicks(static_cast<int>(next % kQuotes));
    next = (next + 1) % mix.size();
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["notices"] = static_cast<double>(store.Notices());
}

// Aim: the feed entry and the window add less than 30% to the direct cost.
void BM_FeedMixToWindow(benchmark::State& state) { FeedMix<true>(state); }
BENCHMARK(BM_FeedMixToWindow);

void BM_FeedMixDirect(benchmark::State& state) { FeedMix<false>(state); }
BENCHMARK(BM_FeedMixDirect);

}  // namespace

// Windows need a Qt application on their thread.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
