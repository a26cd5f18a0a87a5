// Quotes of the symbol directory: lookups, adds and removals, counts and lists.
#include <algorithm>
#include <cstring>

#include "symbol_directory.h"
#include "symbol_names.h"

namespace {

// Keeps the quote symbols: a lookup turns a code into a loaded symbol, an add writes the symbol
// file before the tables, and a removal takes the quote out again. Two tables, by code and by
// extended code, lead to the address of the same record, and that address is the key to the object
// behind it. Lookups and adds also tell the ticks part that a quote is in use. Counting and
// listing share one filter, so a count taken with the same arguments sizes the list's buffer while
// the table stays unchanged.
void* Key(const CQZSymbolBase& symbol) { return const_cast<void*>(symbol.RecordAddress()); }

constexpr char kHongKongExchange[kSymbolCodeLength] = {'H', 'K', 'S', 'E'};

}  // namespace

// The answer of QuoteInUse is ignored here, so a quote is found even when its ticks are not
// available; AddQuote is stricter for a new one.
CQuoteSymbol* CSymbolDirectory::FindQuote(const char* code) {
  CQuoteSymbol* quote = FindLoaded<CQuoteSymbol>(kQuotes, code);
  if (quote) m_ticks.QuoteInUse(*quote);
  return quote;
}

const tagQZIQuoteSymbol* CSymbolDirectory::GetQuote(const char* code) {
  CQuoteSymbol* quote = FindQuote(code);
  return quote ? &quote->Rec() : nullptr;
}

const tagQZIQuoteSymbol* CSymbolDirectory::GetExtQuote(const char* extCode) {
  CQuoteSymbol* quote = FindLoaded<CQuoteSymbol>(kQuotesByExtCode, extCode);
  if (!quote) return nullptr;
  // This path does not pass through FindQuote, so the ticks have to be told here too.
  m_ticks.QuoteInUse(*quote);
  return &quote->Rec();
}

BOOL CSymbolDirectory::AddQuote(tagQZIQuoteSymbol& quote) {
  if (!Ready(kQuotes)) return FALSE;
  if (!tessary::InCodeAlphabet(quote.code, kSymbolCodeLength) || !tessary::InCodeAlphabet(quote.extCode, 4) ||
      !tessary::InCodeAlphabet(quote.exchange, kSymbolCodeLength) || tessary::IsZeroCode(quote.code))
    return FALSE;
  // This writes to the caller's record, so a caller that reports the quote after the add, as the
  // feed dispatch does, sends the blank exchange too.
  if (IsQuotedPairKind(quote.quoteKind)) std::memset(quote.exchange, ' ', kSymbolCodeLength);
  // Held from the lookup to the last table entry, so two adds of one new code cannot both miss it.
  std::lock_guard hold(*TableOf(kQuotes));
  if (CQuoteSymbol* existing = TableOf(kQuotes)->Find<CQuoteSymbol>(quote.code)) {
    if (!existing->Load()) return FALSE;
    m_ticks.QuoteInUse(*existing);
    tagQZIQuoteSymbol& rec = existing->Rec();
    // A known quote takes over these four fields only; its extended code, exchange and sectors
    // stay as stored. Comparing first keeps an identical repeat from marking the symbol changed.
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
  auto made = std::make_unique<CQuoteSymbol>(&m_symbolFile, TableOf(kQuotes), quote,
                                             tessary::QuoteItemKey(quote));
  // The symbol is still owned by `made` here and no table knows it, so a failure just lets it go.
  if (!m_ticks.QuoteInUse(*made)) return FALSE;
  const tagQZIQuoteRec zeroed{};
  if (!m_symbolFile.CreateItemEx(tessary::kQuotePrefix, made->ItemKey(), &quote, sizeof quote, &zeroed,
                                 sizeof zeroed))
    return FALSE;
  CQuoteSymbol* symbol = Adopt(std::move(made));
  // The record in memory is what was just written to the file, so there is nothing to read back.
  symbol->SetLoaded();
  if (!TableOf(kQuotes)->AddEntry(symbol->Rec().code, Key(*symbol))) {
    Discard(symbol);
    return FALSE;
  }
  TableOf(kQuotesByExtCode)->AddEntry(symbol->Rec().extCode, Key(*symbol));
  return TRUE;
}

BOOL CSymbolDirectory::RemoveQuote(const char* code) {
  // The symbol's item is gone, so the quote goes even when its ticks cannot.
  return RemoveNamed<CQuoteSymbol>(kQuotes, kQuotesByExtCode, &tagQZIQuoteSymbol::extCode, tessary::kQuotePrefix,
                                   code, [&](CQuoteSymbol& quote) { m_ticks.QuoteRemoved(quote); });
}

// A null exchange and sector 0 each mean no restriction. Quotes of the four listed kinds also
// count under the tag of their kind, whatever their exchange field holds, and such a match returns
// before the digit and sector tests.
bool CSymbolDirectory::QuoteCounts(const tagQZIQuoteSymbol& quote, const char* exchange, bool allDigits,
                              std::uint16_t sector) const {
  if (exchange) {
    for (std::uint16_t kind : {kQuoteKindForex, kQuoteKindMetal, kQuoteKindIndex, kQuoteKindRate})
      if (quote.quoteKind == kind && std::memcmp(exchange, tessary::KindTag(kind), kSymbolCodeLength) == 0)
        return true;
    if (std::memcmp(quote.exchange, exchange, kSymbolCodeLength) != 0) return false;
  }
  // With `allDigits` set, codes made of digits are left out, not picked: 1234 is dropped when the
  // exchange is null or the Hong Kong one, and goes on to the sector test for another exchange.
  if (allDigits && (!exchange || std::memcmp(exchange, kHongKongExchange, kSymbolCodeLength) == 0) &&
      tessary::IsAllDigits(quote.code))
    return false;
  return sector == 0 || std::find(std::begin(quote.sectors), std::end(quote.sectors), sector) != std::end(quote.sectors);
}

int CSymbolDirectory::CountQuotes(const char* exchange, bool allDigits, int sector) {
  if (!Ready(kQuotes)) return 0;
  std::lock_guard hold(*TableOf(kQuotes));
  const auto wanted = static_cast<std::uint16_t>(sector);
  int count = 0;
  TableOf(kQuotes)->ForEach<tagQZIQuoteSymbol>([&](const tagQZIQuoteSymbol& quote) {
    if (QuoteCounts(quote, exchange, allDigits, wanted)) ++count;
  });
  return count;
}

BOOL CSymbolDirectory::ListQuotes(const char* exchange, bool allDigits, int sector, char* buffer, bool extended) {
  if (!Ready(kQuotes) || !buffer) return FALSE;
  std::lock_guard hold(*TableOf(kQuotes));
  const auto wanted = static_cast<std::uint16_t>(sector);
  // Codes are written back to back with no terminator and no size check: three quotes in short
  // form fill 12 bytes.
  TableOf(kQuotes)->ForEach<tagQZIQuoteSymbol>([&](const tagQZIQuoteSymbol& quote) {
    if (!QuoteCounts(quote, exchange, allDigits, wanted)) return;
    const int length = extended ? kSymbolExtCodeLength : kSymbolCodeLength;
    std::memcpy(buffer, extended ? quote.extCode : quote.code, static_cast<std::size_t>(length));
    buffer += length;
  });
  return TRUE;
}
