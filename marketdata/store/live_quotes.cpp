// Live records and ticks of the quotes.
#include "live_quotes.h"

#include <algorithm>
#include <vector>

#include "tessary/notify.h"

namespace {

// Holds a reference to a quote's live record for a scope.
class LiveReference {
 public:
  // LockQuoteRec may give null, so users test get() first; the destructor then has nothing to
  // release.
  explicit LiveReference(CQuoteSymbol& quote) : m_quote(quote), m_live(quote.LockQuoteRec()) {}
  ~LiveReference() {
    if (m_live) m_quote.UnlockQuoteRec();
  }
  LiveReference(const LiveReference&) = delete;
  LiveReference& operator=(const LiveReference&) = delete;
  tagQZIQuoteRec* get() const { return m_live; }

 private:
  CQuoteSymbol& m_quote;
  tagQZIQuoteRec* m_live;
};

}  // namespace

CLiveQuotes::CLiveQuotes(tessary::Notifier& notifier, CSymbolDirectory& symbols)
    : m_notifier(notifier), m_symbols(symbols) {}

void CLiveQuotes::CloseFile() {
  m_tickFile.CloseFile();
  // With the clock back at 0, TickQuote leaves the tick state alone until SetServerTime gives a
  // new time.
  m_rotation = {};
  m_nServerTime = 0;
}

// Live records.

void CLiveQuotes::ApplyQuoteFields(const tagQZIFieldUpdate& update) {
  m_symbols.WithQuote(update.code, true, [&](CQuoteSymbol& quote) {
    // Held to the end of the lambda, because the notice below points at the live record while the
    // sink handles it.
    LiveReference live(quote);
    if (!live.get()) return;
    QuoteChangeMask mask = tessary::ApplyFieldUpdate(quote, *live.get(), update, m_tickFile, m_rotation);
    // An update with an empty mask neither marks the quote changed nor reaches the window.
    if (mask == 0) return;
    quote.SetChanged();
    tagQZIQuoteNotify notice{&quote.Rec(), mask, live.get()};
    m_notifier.Notify(QIN_QUOTE, reinterpret_cast<std::intptr_t>(&notice));
  });
}

// Works like ApplyQuoteFields but without a change test: a snapshot that gets a live record marks
// the quote changed and reports kQuoteMaskAll, even when its values equal those already held.
void CLiveQuotes::ApplyQuoteSnapshot(const tagQZISnapshot& snapshot) {
  m_symbols.WithQuote(snapshot.code, true, [&](CQuoteSymbol& quote) {
    LiveReference live(quote);
    if (!live.get()) return;
    tessary::ApplySnapshot(*live.get(), snapshot);
    quote.SetChanged();
    tagQZIQuoteNotify notice{&quote.Rec(), kQuoteMaskAll, live.get()};
    m_notifier.Notify(QIN_QUOTE, reinterpret_cast<std::intptr_t>(&notice));
  });
}

void CLiveQuotes::ApplyTickHistory(const tagQZITickBlock& block) {
  m_symbols.WithQuote(block.code, false, [&](CQuoteSymbol& quote) {
    // Only a block for which the tick file returns complete sends a notice; other results end here
    // silently. The notice's live pointer is null, so a handler must not read prices through it.
    if (m_tickFile.ApplyTickHistory(quote, block) != CTickFile::History::complete) return;
    tagQZIQuoteNotify notice{&quote.Rec(), kQuoteMaskAll, nullptr};
    m_notifier.Notify(QIN_TICKHISTORY, reinterpret_cast<std::intptr_t>(&notice));
  });
}

// TRUE obliges the caller to one UnlockQuoteRec for the same quote. On FALSE there is nothing to
// unlock, and *live is null if live was given.
BOOL CLiveQuotes::LockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live) {
  if (!live) return FALSE;
  *live = nullptr;
  // Only records the store handed out; removed ones stay valid until it stops.
  CQuoteSymbol* symbol = m_symbols.HandedOutQuote(quote);
  if (!symbol) return FALSE;
  *live = symbol->LockQuoteRec();
  return *live != nullptr;
}

BOOL CLiveQuotes::UnlockQuoteRec(const tagQZIQuoteSymbol* quote) {
  CQuoteSymbol* symbol = m_symbols.HandedOutQuote(quote);
  if (!symbol) return FALSE;
  symbol->UnlockQuoteRec();
  return TRUE;
}

BOOL CLiveQuotes::ClearQuoteRec(const char* code) {
  CQuoteSymbol* quote = m_symbols.FindLoadedQuote(code);
  if (!quote) return FALSE;
  LiveReference live(*quote);
  if (!live.get()) return FALSE;
  // The record stays locked while it is cleared. This method itself sends no QIN_QUOTE.
  tessary::ClearLive(*quote, *live.get());
  return TRUE;
}

// Ticks.

CQuoteSymbol* CLiveQuotes::TickQuote(const char* code) {
  CQuoteSymbol* quote = m_symbols.ListedQuote(code);
  // The reset needs the feed's clock, so before the first server time the counts are returned as
  // they stand.
  if (quote && m_nServerTime != 0) CTickFile::ResetStaleTicks(*quote, m_nServerTime);
  return quote;
}

int CLiveQuotes::GetTickCount(const char* code) {
  CQuoteSymbol* quote = TickQuote(code);
  return quote ? quote->Ticks().tickCount : 0;
}

int CLiveQuotes::GetAllTicks(const char* code, Stru_TickRec* buffer) {
  CQuoteSymbol* quote = m_symbols.ListedQuote(code);
  return quote ? m_tickFile.ReadAllTicks(*quote, buffer) : 0;
}

BOOL CLiveQuotes::GetOneTick(const char* code, Stru_TickRec& tick, int index) {
  CQuoteSymbol* quote = m_symbols.ListedQuote(code);
  return quote && m_tickFile.ReadOneTick(*quote, tick, index);
}

int CLiveQuotes::GetMinuteCount(const char* code) {
  CQuoteSymbol* quote = TickQuote(code);
  return quote ? quote->Ticks().minuteCount : 0;
}

int CLiveQuotes::GetAllMinutes(const char* code, Stru_MinTickRec* buffer) {
  CQuoteSymbol* quote = m_symbols.ListedQuote(code);
  if (!quote || !buffer) return 0;
  // The list is built afresh, so its length may differ from minuteCount. With 5 built and a count
  // of 3, the first 3 are copied; with 2 built, both are; a negative count copies none.
  std::vector<Stru_MinTickRec> minutes = m_tickFile.BuildMinuteRecords(*quote);
  // The caller's buffer holds the minute count it was told.
  std::size_t written = std::min(minutes.size(), static_cast<std::size_t>(std::max(quote->Ticks().minuteCount, 0)));
  std::copy_n(minutes.begin(), written, buffer);
  return static_cast<int>(written);
}

BOOL CLiveQuotes::GetLastMinute(const char* code, Stru_MinTickRec& minute) {
  CQuoteSymbol* quote = m_symbols.ListedQuote(code);
  if (!quote || quote->Ticks().minuteCount <= 0) return FALSE;
  // Comes from the tick state held with the quote, without the stale check that GetMinuteCount
  // makes through TickQuote.
  minute = quote->Ticks().minute;
  return TRUE;
}
