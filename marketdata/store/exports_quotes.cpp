// The store's functions for live records, data slots and ticks, by name.
#include <cstring>

#include "data_server.h"
#include "tessary/tessary.h"

namespace {

// Gives the live quotes, ticks, minute ticks and data slots plain C entry points. Each call goes
// straight to the one CDataServer instance and keeps nothing here; the data slots belong to the
// symbol directory, the rest to the live quotes.
CLiveQuotes& Quotes() { return CDataServer::Instance().Quotes(); }
CSymbolDirectory& Symbols() { return CDataServer::Instance().Symbols(); }

}  // namespace

extern "C" {

int TessaryClearQuoteRec(const char* code) { return Quotes().ClearQuoteRec(code); }
int TessaryLockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live) {
  return Quotes().LockQuoteRec(quote, live);
}
int TessaryUnlockQuoteRec(const tagQZIQuoteSymbol* quote) { return Quotes().UnlockQuoteRec(quote); }

int TessaryGetRegData(int slot, char* buffer) { return Symbols().GetRegData(slot, buffer); }
int TessarySetRegData(int slot, const char* buffer) { return Symbols().SetRegData(slot, buffer); }

int TessaryGetNumberOfQuoteTick(const char* code) { return Quotes().GetTickCount(code); }
int TessaryGetAllDataOfQuoteTick(const char* code, char* buffer) {
  // The buffer is treated as an array of Stru_TickRec, so it must be aligned for that type and
  // have room for as many records as the count function reports.
  return Quotes().GetAllTicks(code, reinterpret_cast<Stru_TickRec*>(buffer));
}
int TessaryGetOneRecOfQuoteTick(const char* code, char* buffer, int index) {
  Stru_TickRec tick;
  // The tick goes through a local, so the caller's buffer needs no alignment and stays untouched
  // when there is no such tick.
  if (!buffer || !Quotes().GetOneTick(code, tick, index)) return 0;
  std::memcpy(buffer, &tick, sizeof tick);
  return 1;
}
int TessaryGetNumberOfMinQuoteTick(const char* code) { return Quotes().GetMinuteCount(code); }
int TessaryGetAllDataOfMinQuoteTick(const char* code, char* buffer) {
  return Quotes().GetAllMinutes(code, reinterpret_cast<Stru_MinTickRec*>(buffer));
}
int TessaryGetLastRecOfMinQuoteTick(const char* code, char* buffer) {
  Stru_MinTickRec minute;
  // The null test comes first, so a missing buffer gives 0 without a lookup.
  if (!buffer || !Quotes().GetLastMinute(code, minute)) return 0;
  std::memcpy(buffer, &minute, sizeof minute);
  return 1;
}

}  // extern "C"
