/*
 * Watches the prices of a pane's quotes against the alert bounds and beeps when a quote crosses
 * into another state. Rebuild turns the stored alerts into watches, one per listed symbol, and
 * swaps the quote subscriptions over to them. Update then recomputes one watch from the live
 * record, and State and Find read what was last computed. The lookups share a remembered index,
 * m_last, which goes back to 0 whenever the list changes.
 */
#include "qelboardpanes/alert_watch_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "qelshellcore/session_host.h"
#include "tessary/tessary.h"

namespace {

bool IsBlank(const char (&code)[4]) {
  return std::all_of(std::begin(code), std::end(code), [](char c) { return c == ' ' || c == '\0'; });
}

// With bounds 100 and 120, a price of 99 is below, 121 is above, and 100 and 120 themselves are
// inside. A quote with no record or no positive price counts as inside.
int ComputeState(const AlertWatch& watch) {
  tagQZIQuoteRec* live = nullptr;
  if (!TessaryLockQuoteRec(watch.symbol, &live) || live == nullptr) return AlertWatch::kInside;
  // A last price of 0 falls back to the previous close. The price is copied out so that the record
  // is locked only for this read.
  const std::int32_t price = live->last != 0 ? live->last : live->previousClose;
  TessaryUnlockQuoteRec(watch.symbol);
  if (price <= 0) return AlertWatch::kInside;
  if (watch.lower > 0 && price < watch.lower) return AlertWatch::kBelow;
  if (watch.upper > 0 && price > watch.upper) return AlertWatch::kAbove;
  return AlertWatch::kInside;
}

}  // namespace

CAlertWatchList::~CAlertWatchList() { Clear(); }

// Bounds 50 and 0 pass, as do 50 and 50; 50 and 40 fail, and so do 0 and 0.
bool CAlertWatchList::IsWatchable(const qel::AlertEntry& entry) {
  if (IsBlank(entry.code) || entry.nUpper < 0 || entry.nLower < 0) return false;
  if (entry.nLower == 0) return entry.nUpper >= 1;
  return entry.nUpper == 0 || entry.nUpper >= entry.nLower;
}

void CAlertWatchList::Subscribe(const std::vector<AlertWatch>& watches, bool on) {
  qel::SessionHost* host = qel::GetSessionHost();
  if (host == nullptr || watches.empty()) return;
  // The codes are packed four characters each with no separator, so the host needs the count to
  // split them.
  std::string codes;
  for (const AlertWatch& watch : watches) codes.append(watch.code, 4);
  const int count = static_cast<int>(watches.size());
  if (on)
    host->SubscribeQuotes(codes.data(), count);
  else
    host->UnsubscribeQuotes(codes.data(), count);
}

void CAlertWatchList::Rebuild(const qel::CQuoteData& quotes) {
  qel::CSymbolPtrArray stored;
  quotes.m_symbols.GetQuoteSymbols(stored);
  std::vector<const tagQZIQuoteSymbol*> listed;
  // A symbol listed twice takes one place, so the limit counts distinct quotes.
  for (int i = 0; i < stored.GetSize() && static_cast<int>(listed.size()) < kSymbolLimit; ++i)
    if (std::find(listed.begin(), listed.end(), stored.GetAt(i)) == listed.end()) listed.push_back(stored.GetAt(i));

  std::vector<AlertWatch> watches;
  for (const qel::AlertEntry& entry : quotes.m_alerts.Items()) {
    if (!IsWatchable(entry)) continue;
    char code[5] = {};
    std::memcpy(code, entry.code, 4);
    const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code);
    if (symbol == nullptr || std::find(listed.begin(), listed.end(), symbol) == listed.end()) continue;
    auto same = std::find_if(watches.begin(), watches.end(), [&](const AlertWatch& w) { return w.symbol == symbol; });
    if (same == watches.end()) {
      AlertWatch watch;
      watch.symbol = symbol;
      std::memcpy(watch.code, symbol->code, 4);
      same = watches.insert(watches.end(), watch);
    }
    same->lower = entry.nLower;
    same->upper = entry.nUpper;
  }
  // States wait until every alert has been read, because a later entry may replace a watch's
  // bounds.
  for (AlertWatch& watch : watches) watch.state = ComputeState(watch);

  // The new quotes are taken before the old ones go, so a quote that stays
  // is never given up in between.
  qel::SessionHost* host = qel::GetSessionHost();
  if (host) host->SetQuoteBatch(TRUE);
  Subscribe(watches, true);
  Subscribe(m_watches, false);
  if (host) host->SetQuoteBatch(FALSE);
  // The old list is replaced only now, as the unsubscribe above still needed its codes.
  m_watches = std::move(watches);
  m_last = 0;
}

void CAlertWatchList::Clear() {
  Subscribe(m_watches, false);
  m_watches.clear();
  m_last = 0;
}

// Const so that State and Find can use it; the cast gives Update a watch it can change. The
// remembered index is checked against the size and the symbol before it is used.
AlertWatch* CAlertWatchList::Lookup(const tagQZIQuoteSymbol* symbol) const {
  if (symbol == nullptr || m_watches.empty()) return nullptr;
  auto& watches = const_cast<std::vector<AlertWatch>&>(m_watches);
  if (m_last < watches.size() && watches[m_last].symbol == symbol) return &watches[m_last];
  for (std::size_t i = 0; i < watches.size(); ++i)
    if (watches[i].symbol == symbol) {
      m_last = i;
      return &watches[i];
    }
  return nullptr;
}

const AlertWatch* CAlertWatchList::Find(const tagQZIQuoteSymbol* symbol) const { return Lookup(symbol); }

int CAlertWatchList::State(const tagQZIQuoteSymbol* symbol) const {
  const AlertWatch* watch = Lookup(symbol);
  return watch ? watch->state : AlertWatch::kInside;
}

// Any change of state beeps, including a return to inside. False means no watch or the same state.
bool CAlertWatchList::Update(const tagQZIQuoteSymbol* symbol) {
  AlertWatch* watch = Lookup(symbol);
  if (watch == nullptr) return false;
  const int state = ComputeState(*watch);
  if (state == watch->state) return false;
  watch->state = state;
  platform::MessageBeep(0);
  return true;
}

void CAlertWatchList::Remove(const tagQZIQuoteSymbol* symbol, qel::CAlertEntryArray& alerts) {
  if (symbol == nullptr) return;
  // Runs from the end because removing an entry shifts those after it. Entries go even when the
  // symbol has no watch.
  for (int i = alerts.GetSize() - 1; i >= 0; --i)
    if (std::memcmp(alerts[i].code, symbol->code, 4) == 0) alerts.RemoveAt(i);
  const auto gone = std::find_if(m_watches.begin(), m_watches.end(), [&](const AlertWatch& w) { return w.symbol == symbol; });
  if (gone == m_watches.end()) return;
  // The subscription is given up before the erase, while the iterator still points at the watch.
  Subscribe({*gone}, false);
  m_watches.erase(gone);
  m_last = 0;
}
