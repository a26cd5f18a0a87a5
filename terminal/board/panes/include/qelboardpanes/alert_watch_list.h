#pragma once

// The price alerts a pane watches, whatever kind it shows: one watch per
// valid alert of a quote in the pane's symbol list, holding that quote's
// subscription. A watch's state changes with the quote's price; a change
// sounds the standard beep once, and the quote grid paints its rows from the
// states kept here.

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "qelboardcore/page_data.h"

struct tagQZIQuoteSymbol;

struct AlertWatch {
  enum State : int { kInside = 0, kBelow = 1, kAbove = 2 };
  const tagQZIQuoteSymbol* symbol = nullptr;  // compared only; the code is what is kept
  char code[4] = {};
  std::int32_t lower = 0;  // 0: not set
  std::int32_t upper = 0;
  int state = kInside;
};

class QZ_EXPORT CAlertWatchList {
 public:
  // A pane lists at most this many quotes; later ones have no row.
  static constexpr int kSymbolLimit = 25;

  CAlertWatchList() = default;
  ~CAlertWatchList();
  CAlertWatchList(const CAlertWatchList&) = delete;
  CAlertWatchList& operator=(const CAlertWatchList&) = delete;

  // Whether an alert can be watched: a code, no negative bound, at least one
  // bound, and an upper bound not below a lower one.
  static bool IsWatchable(const qel::AlertEntry& entry);

  // The watches of the alerts for the quotes of the pane's list that the
  // store knows; a later alert of the same quote sets its bounds again. The
  // states are taken at once, without a beep. Subscriptions of quotes that
  // stay are kept.
  void Rebuild(const qel::CQuoteData& quotes);
  // Every watch goes, and its subscription.
  void Clear();

  // The state last computed, kInside for a symbol without a watch.
  int State(const tagQZIQuoteSymbol* symbol) const;
  const AlertWatch* Find(const tagQZIQuoteSymbol* symbol) const;
  // The state computed again from the live record; a change beeps once and
  // answers true.
  bool Update(const tagQZIQuoteSymbol* symbol);
  // The quote left the pane's list: its watch goes, and so do its own
  // entries in the alerts; those of other quotes stay as they are.
  void Remove(const tagQZIQuoteSymbol* symbol, qel::CAlertEntryArray& alerts);

  const std::vector<AlertWatch>& Watches() const { return m_watches; }

 private:
  AlertWatch* Lookup(const tagQZIQuoteSymbol* symbol) const;
  static void Subscribe(const std::vector<AlertWatch>& watches, bool on);

  std::vector<AlertWatch> m_watches;
  mutable std::size_t m_last = 0;  // the watch found last: painting asks for one row's many times
};
