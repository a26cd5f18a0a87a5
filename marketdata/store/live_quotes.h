#pragma once

#include <cstdint>
#include <string_view>

#include "corlette/feed_records.h"
#include "notifier.h"
#include "platform/export.h"
#include "quote_update.h"
#include "symbol_directory.h"
#include "tick_file.h"

// The quotes as they trade: live records changed by the feed, and each
// quote's ticks of the day in the tick file.
class QZ_EXPORT CLiveQuotes : public tessary::TickItemKeeper {
 public:
  CLiveQuotes(tessary::Notifier& notifier, CSymbolDirectory& symbols);
  CLiveQuotes(const CLiveQuotes&) = delete;
  CLiveQuotes& operator=(const CLiveQuotes&) = delete;

  BOOL OpenFile(std::string_view folder) { return m_tickFile.OpenIn(folder); }
  // Packs the tick file when items were removed; the clock and the rotation start again.
  void CloseFile();

  // Live records.
  void ApplyQuoteFields(const tagQZIFieldUpdate& update);
  void ApplyQuoteSnapshot(const tagQZISnapshot& snapshot);
  void ApplyTickHistory(const tagQZITickBlock& block);
  BOOL LockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live);
  BOOL UnlockQuoteRec(const tagQZIQuoteSymbol* quote);
  BOOL ClearQuoteRec(const char* code);

  // Ticks and minute records of a quote; 0 for an unknown code.
  int GetTickCount(const char* code);
  int GetAllTicks(const char* code, Stru_TickRec* buffer);
  BOOL GetOneTick(const char* code, Stru_TickRec& tick, int index);
  int GetMinuteCount(const char* code);
  int GetAllMinutes(const char* code, Stru_MinTickRec* buffer);
  BOOL GetLastMinute(const char* code, Stru_MinTickRec& minute);

  // The feed's clock, 0 until it sends one.
  void SetServerTime(std::int32_t time) { m_nServerTime = time; }
  std::int32_t GetServerTime() const { return m_nServerTime; }

  CTickFile& TickFile() { return m_tickFile; }

  // The tick items of the symbol directory's quotes.
  bool QuoteListed(CQuoteSymbol& quote) override { return m_tickFile.ReadTickState(quote); }
  bool QuoteInUse(CQuoteSymbol& quote) override { return m_tickFile.EnsureTickItem(quote); }
  void QuoteRemoved(CQuoteSymbol& quote) override { m_tickFile.RemoveTickItem(quote); }
  void QuoteClosing(CQuoteSymbol& quote) override { m_tickFile.FlushAll(quote); }

 private:
  // A quote whose tick state is fresh for the server's clock.
  CQuoteSymbol* TickQuote(const char* code);

  tessary::Notifier& m_notifier;
  CSymbolDirectory& m_symbols;
  CTickFile m_tickFile;
  tessary::StatusRotation m_rotation;
  std::int32_t m_nServerTime = 0;
};
