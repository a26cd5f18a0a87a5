// Quotes, their live records and ticks, and the data slots of the data service.
#include <algorithm>
#include <cstring>

#include "data_server.h"
#include "symbol_names.h"
#include "tessary/notify.h"

namespace {

// The address of a symbol's record is what the tables store and also the key of m_symbols. The
// tables take a plain void pointer, hence the cast.
void* Key(const CQZSymbolBase& symbol) { return const_cast<void*>(symbol.RecordAddress()); }

constexpr char kHongKongExchange[kSymbolCodeLength] = {'H', 'K', 'S', 'E'};

// Holds a reference to a quote's live record for a scope.
class LiveReference {
 public:
  // LockQuoteRec can yield null; the destructor then releases nothing, and users of this class
  // test get() first.
  explicit LiveReference(CQuoteSymbol& quote) : m_quote(quote), m_live(quote.LockQuoteRec()) {}
  ~LiveReference() {
    if (m_live) m_quote.UnlockQuoteRec();
  }
  // A copy would release the same reference twice.
  LiveReference(const LiveReference&) = delete;
  LiveReference& operator=(const LiveReference&) = delete;
  tagQZIQuoteRec* get() const { return m_live; }

 private:
  CQuoteSymbol& m_quote;
  tagQZIQuoteRec* m_live;
};

}  // namespace

// Lookups and maintenance.

CQuoteSymbol* CDataServer::FindQuote(const char* code) {
  CQuoteSymbol* quote = FindLoaded<CQuoteSymbol>(kQuotes, code);
  // The result is not tested: a quote is returned even when its tick item could not be ensured.
  if (quote) m_tickFile.EnsureTickItem(*quote);
  return quote;
}

const tagQZIQuoteSymbol* CDataServer::GetQuote(const char* code) {
  CQuoteSymbol* quote = FindQuote(code);
  return quote ? &quote->Rec() : nullptr;
}

const tagQZIQuoteSymbol* CDataServer::GetExtQuote(const char* extCode) {
  // The table by extended code leads to the same symbols as the one by code, so the tick item is
  // ensured here as in FindQuote.
  CQuoteSymbol* quote = FindLoaded<CQuoteSymbol>(kQuotesByExtCode, extCode);
  if (!quote) return nullptr;
  m_tickFile.EnsureTickItem(*quote);
  return &quote->Rec();
}

BOOL CDataServer::AddQuote(tagQZIQuoteSymbol& quote) {
  if (!Ready(kQuotes)) return FALSE;
  if (!tessary::InCodeAlphabet(quote.code, kSymbolCodeLength) || !tessary::InCodeAlphabet(quote.extCode, 4) ||
      !tessary::InCodeAlphabet(quote.exchange, kSymbolCodeLength) || tessary::IsZeroCode(quote.code))
    return FALSE;
  // For these kinds the field holds a status text, which starts blank. This changes the caller's
  // record, as it is passed by reference.
  if (IsQuotedPairKind(quote.quoteKind)) std::memset(quote.exchange, ' ', kSymbolCodeLength);
  // Held from the search to the insertion, so no other holder of this lock can add the same code
  // in between.
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  if (CQuoteSymbol* existing = TableOf(kQuotes)->Find<CQuoteSymbol>(quote.code)) {
    if (!existing->Load()) return FALSE;
    m_tickFile.EnsureTickItem(*existing);
    tagQZIQuoteSymbol& rec = existing->Rec();
    // An existing quote takes over only the name, kind, decimals and price base; its extended
    // code, exchange and sectors stay as stored. An identical definition leaves the quote
    // unmarked, so it causes no save.
    if (std::memcmp(rec.name, quote.name, kSymbolNameLength) != 0 || rec.quoteKind != quote.quoteKind ||
        rec.decimals != quote.decimals || rec.priceBase != quote.priceBase) {
      std::memcpy(rec.name, quote.name, kSymbolNameLength);
      rec.quoteKind = quote.quoteKind;
      rec.decimals = quote.decimals;
      rec.priceBase = quote.priceBase;
      existing->SetChanged();
    }
    return TRUE;
  }
  auto made = std::make_unique<CQuoteSymbol>(&m_symbolFile, &TableOf(kQuotes)->m_lock, quote,
                                             tessary::QuoteItemKey(quote));
  // Both items are made before the symbol is adopted, so a failure of either returns with the
  // tables untouched, and the local pointer frees the symbol.
  if (!m_tickFile.EnsureTickItem(*made)) return FALSE;
  const tagQZIQuoteRec zeroed{};
  // The item is created from two parts, the symbol record followed by a live record of zeros.
  if (!m_symbolFile.CreateItemEx(tessary::kQuotePrefix, made->ItemKey(), &quote, sizeof quote, &zeroed,
                                 sizeof zeroed))
    return FALSE;
  CQuoteSymbol* symbol = Adopt(std::move(made));
  // Memory and file hold the same record at this point, so a first use need not read it back.
  symbol->SetLoaded();
  if (!TableOf(kQuotes)->AddEntry(symbol->Rec().code, Key(*symbol))) {
    Discard(symbol);
    return FALSE;
  }
  // The result is ignored: when another quote already holds the extended code, this one is found
  // by its code only.
  TableOf(kQuotesByExtCode)->AddEntry(symbol->Rec().extCode, Key(*symbol));
  return TRUE;
}

BOOL CDataServer::RemoveQuote(const char* code) {
  if (!Ready(kQuotes) || !code) return FALSE;
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(code);
  // An unknown code counts as removed, so a repeated call succeeds.
  if (!quote) return TRUE;
  // The file comes first: if the item cannot be removed, the quote stays listed and usable.
  if (!m_symbolFile.RemoveItem(tessary::kQuotePrefix, quote->ItemKey())) return FALSE;
  // The symbol's item is gone, so the quote goes even when its ticks cannot.
  m_tickFile.RemoveTickItem(*quote);
  TableOf(kQuotes)->RemoveEntry(quote->Rec().code);
  // Two quotes can share an extended code while only one of them is in this table, so the entry
  // goes only if it leads to the quote being removed.
  if (TableOf(kQuotesByExtCode)->Find<CQuoteSymbol>(quote->Rec().extCode) == quote)
    TableOf(kQuotesByExtCode)->RemoveEntry(quote->Rec().extCode);
  // Retired rather than destroyed, because callers may still hold pointers to the record.
  Retire(quote);
  return TRUE;
}

bool CDataServer::QuoteCounts(const tagQZIQuoteSymbol& quote, const char* exchange, bool allDigits,
                              std::uint16_t sector) const {
  if (exchange) {
    // A kind tag such as "frex" is compared with the quote's kind instead of its exchange field,
    // which may hold a status text. A match returns at once, so the digit and sector filters do
    // not apply to it.
    for (std::uint16_t kind : {kQuoteKindForex, kQuoteKindMetal, kQuoteKindIndex, kQuoteKindRate})
      if (quote.quoteKind == kind && std::memcmp(exchange, tessary::KindTag(kind), kSymbolCodeLength) == 0)
        return true;
    if (std::memcmp(quote.exchange, exchange, kSymbolCodeLength) != 0) return false;
  }
  // With allDigits set, codes made of digits alone are left out, but only when no exchange or HKSE
  // is asked for. A code 0005 is then skipped under HKSE and still counted under another exchange.
  if (allDigits && (!exchange || std::memcmp(exchange, kHongKongExchange, kSymbolCodeLength) == 0) &&
      tessary::IsAllDigits(quote.code))
    return false;
  // Sector 0 stands for no sector filter; any other value has to be among the quote's four
  // sectors.
  return sector == 0 || std::find(std::begin(quote.sectors), std::end(quote.sectors), sector) != std::end(quote.sectors);
}

int CDataServer::CountQuotes(const char* exchange, bool allDigits, int sector) {
  if (!Ready(kQuotes)) return 0;
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  const auto wanted = static_cast<std::uint16_t>(sector);
  int count = 0;
  TableOf(kQuotes)->ForEach<tagQZIQuoteSymbol>([&](const tagQZIQuoteSymbol& quote) {
    if (QuoteCounts(quote, exchange, allDigits, wanted)) ++count;
  });
  return count;
}

// Writes the codes back to back without terminators, 4 bytes each or 10 when extended. The buffer
// must hold as many codes as CountQuotes gives for the same filter: 3 quotes take 12 or 30 bytes.
BOOL CDataServer::ListQuotes(const char* exchange, bool allDigits, int sector, char* buffer, bool extended) {
  if (!Ready(kQuotes) || !buffer) return FALSE;
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  const auto wanted = static_cast<std::uint16_t>(sector);
  TableOf(kQuotes)->ForEach<tagQZIQuoteSymbol>([&](const tagQZIQuoteSymbol& quote) {
    if (!QuoteCounts(quote, exchange, allDigits, wanted)) return;
    const int length = extended ? kSymbolExtCodeLength : kSymbolCodeLength;
    std::memcpy(buffer, extended ? quote.extCode : quote.code, static_cast<std::size_t>(length));
    buffer += length;
  });
  return TRUE;
}

// Live records.

void CDataServer::ApplyQuoteFields(const tagQZIFieldUpdate& update) {
  if (!Ready(kQuotes)) return;
  // Held until the function returns, so the handlers of the notice run under this lock.
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(update.code);
  if (!quote || !quote->Load()) return;
  LiveReference live(*quote);
  if (!live.get()) return;
  QuoteChangeMask mask = tessary::ApplyFieldUpdate(*quote, *live.get(), update, m_tickFile, m_rotation);
  // A mask of 0 means no field changed: the quote is not marked for saving and nobody is notified.
  if (mask == 0) return;
  quote->SetChanged();
  // The live pointer is backed by this scope's reference, so a handler that wants the record for
  // longer has to take its own through LockQuoteRec.
  tagQZIQuoteNotify notice{&quote->Rec(), mask, live.get()};
  Notify(QIN_QUOTE, reinterpret_cast<std::intptr_t>(&notice));
}

void CDataServer::ApplyQuoteSnapshot(const tagQZISnapshot& snapshot) {
  if (!Ready(kQuotes)) return;
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(snapshot.code);
  if (!quote || !quote->Load()) return;
  LiveReference live(*quote);
  if (!live.get()) return;
  tessary::ApplySnapshot(*live.get(), snapshot);
  quote->SetChanged();
  // A snapshot is not compared with the old values; every field is reported as changed.
  tagQZIQuoteNotify notice{&quote->Rec(), kQuoteMaskAll, live.get()};
  Notify(QIN_QUOTE, reinterpret_cast<std::intptr_t>(&notice));
}

void CDataServer::ApplyTickHistory(const tagQZITickBlock& block) {
  if (!Ready(kQuotes)) return;
  std::lock_guard hold(TableOf(kQuotes)->m_lock);
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(block.code);
  if (!quote) return;
  // Only the block that completes the history sends a notice; earlier ones are taken in silently.
  // The notice carries no live record.
  if (m_tickFile.ApplyTickHistory(*quote, block) != CTickFile::History::complete) return;
  tagQZIQuoteNotify notice{&quote->Rec(), kQuoteMaskAll, nullptr};
  Notify(QIN_TICKHISTORY, reinterpret_cast<std::intptr_t>(&notice));
}

BOOL CDataServer::LockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live) {
  if (!live) return FALSE;
  *live = nullptr;
  // Only records the store handed out; removed ones stay valid until it stops.
  auto found = m_symbols.find(quote);
  if (found == m_symbols.end()) return FALSE;
  // The map holds symbols of each kind, so the address of a page or exchange record is found but
  // fails this cast. A successful call must be paired with UnlockQuoteRec.
  auto* symbol = dynamic_cast<CQuoteSymbol*>(found->second.get());
  if (!symbol) return FALSE;
  *live = symbol->LockQuoteRec();
  return *live != nullptr;
}

BOOL CDataServer::UnlockQuoteRec(const tagQZIQuoteSymbol* quote) {
  auto found = m_symbols.find(quote);
  if (found == m_symbols.end()) return FALSE;
  auto* symbol = dynamic_cast<CQuoteSymbol*>(found->second.get());
  if (!symbol) return FALSE;
  symbol->UnlockQuoteRec();
  return TRUE;
}

BOOL CDataServer::ClearQuoteRec(const char* code) {
  CQuoteSymbol* quote = FindLoaded<CQuoteSymbol>(kQuotes, code);
  if (!quote) return FALSE;
  LiveReference live(*quote);
  if (!live.get()) return FALSE;
  tessary::ClearLive(*quote, *live.get());
  return TRUE;
}

// Data slots.

BOOL CDataServer::GetRegData(int slot, char* buffer) {
  // The running test comes first, because GetData would otherwise load the slots again after a
  // stop.
  return IsRunning() && m_regSymbol.GetData(slot, buffer);
}

BOOL CDataServer::SetRegData(int slot, const char* buffer) {
  return IsRunning() && m_regSymbol.SetData(slot, buffer);
}

// Ticks.

CQuoteSymbol* CDataServer::TickQuote(const char* code) {
  if (!Ready(kQuotes) || !code) return nullptr;
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(code);
  // A server time of 0 means there is nothing to judge age by, so the ticks are left alone.
  // GetTickCount and GetMinuteCount come through here and so count after stale ticks are reset.
  if (quote && m_nServerTime != 0) CTickFile::ResetStaleTicks(*quote, m_nServerTime);
  return quote;
}

int CDataServer::GetTickCount(const char* code) {
  CQuoteSymbol* quote = TickQuote(code);
  return quote ? quote->Ticks().tickCount : 0;
}

int CDataServer::GetAllTicks(const char* code, Stru_TickRec* buffer) {
  // Looks the quote up directly, without the reset step in TickQuote.
  CQuoteSymbol* quote = Ready(kQuotes) && code ? TableOf(kQuotes)->Find<CQuoteSymbol>(code) : nullptr;
  return quote ? m_tickFile.ReadAllTicks(*quote, buffer) : 0;
}

BOOL CDataServer::GetOneTick(const char* code, Stru_TickRec& tick, int index) {
  CQuoteSymbol* quote = Ready(kQuotes) && code ? TableOf(kQuotes)->Find<CQuoteSymbol>(code) : nullptr;
  return quote && m_tickFile.ReadOneTick(*quote, tick, index);
}

int CDataServer::GetMinuteCount(const char* code) {
  CQuoteSymbol* quote = TickQuote(code);
  return quote ? quote->Ticks().minuteCount : 0;
}

int CDataServer::GetAllMinutes(const char* code, Stru_MinTickRec* buffer) {
  CQuoteSymbol* quote = Ready(kQuotes) && code ? TableOf(kQuotes)->Find<CQuoteSymbol>(code) : nullptr;
  if (!quote || !buffer) return 0;
  std::vector<Stru_MinTickRec> minutes = m_tickFile.BuildMinuteRecords(*quote);
  // The caller's buffer holds the minute count it was told.
  std::size_t written = std::min(minutes.size(), static_cast<std::size_t>(std::max(quote->Ticks().minuteCount, 0)));
  // With 240 records built and a count of 200, 200 are copied and returned. A negative count
  // becomes 0 before the cast, which would otherwise turn it into a huge size.
  std::copy_n(minutes.begin(), written, buffer);
  return static_cast<int>(written);
}

BOOL CDataServer::GetLastMinute(const char* code, Stru_MinTickRec& minute) {
  CQuoteSymbol* quote = Ready(kQuotes) && code ? TableOf(kQuotes)->Find<CQuoteSymbol>(code) : nullptr;
  // Without any minute the caller's record is left untouched.
  if (!quote || quote->Ticks().minuteCount <= 0) return FALSE;
  minute = quote->Ticks().minute;
  return TRUE;
}
