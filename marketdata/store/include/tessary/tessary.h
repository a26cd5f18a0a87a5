#pragma once

// The store's functions for symbols, live quotes, ticks and data slots. Codes
// and ids are pointers to fixed-width fields (4 or 10 characters, not
// terminated); a sector is given as a 32-bit value of which the low 16 bits
// count. Every function fails with 0 or null while the store is not running.
// Record pointers handed out point into the store and stay valid until it
// stops, also after the symbol was removed. Lists go into a caller buffer
// that holds the number of entries the matching count function gave.

#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/window_messages.h"
#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"

extern "C" {

// Service. The store starts on a notification window, which receives
// WM_QUOTEINSTANT for every change, and a data folder; it runs while the
// window exists. A page cache of `cacheUnits` x 16000 bytes (0: a seventh of
// the memory); the page file "wqPage" only with `openPageFile`, else page
// texts live in memory only. 0 with an error code when the store does not
// start, also while it runs.
QZ_EXPORT int TessaryInit(platform::HWND window, const char* folder);
QZ_EXPORT int TessaryInitEx(platform::HWND window, const char* folder, int reserved);
QZ_EXPORT int TessaryInitEx1(platform::HWND window, const char* folder, int cacheUnits, int openPageFile);
QZ_EXPORT int TessaryInitEx2(platform::HWND window, const char* folder, int reserved, int cacheUnits,
                             int openPageFile);
// Saves what changed and stops; record pointers handed out are invalid after.
QZ_EXPORT void TessaryFini();
// Saves one page text that changed 20 minutes ago or earlier; 1 when it did.
QZ_EXPORT int TessaryOnIdle();
// One decoded feed record of a FrameUpdateType; read only during the call.
QZ_EXPORT void TessaryOnFrameUpdate(int type, const void* record);

// Pages.
QZ_EXPORT const tagQZIPageSymbol* TessaryGetPageSymbol(const char* id);
QZ_EXPORT const tagQZIPageSymbol* TessaryGetExtPageSymbol(const char* extId);
QZ_EXPORT int TessaryAddPageSymbol(const tagQZIPageSymbol* page);
QZ_EXPORT int TessaryDelPageSymbol(const char* id);  // 1 also for an unknown id
QZ_EXPORT int TessaryGetNumberOfPageSymbol(const char* groupCode, int sector);
QZ_EXPORT int TessaryGetPageSymbolIDList(char* buffer, const char* groupCode, int sector);
QZ_EXPORT int TessaryGetPageExtSymbolIDList(char* buffer, const char* groupCode, int sector);
// Rows per segment (all rows of a plain page); 0 for an unknown page.
QZ_EXPORT int TessaryGetPageDatabaseMaxSize(const char* id);
// Rows of 80 bytes read into `buffer` (row count x 80 bytes) from a row of a
// segment on, as far as the page goes. The segment counts only on a
// segmented page.
QZ_EXPORT int TessaryReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer);
// Blanks a segment (a plain page: the page).
QZ_EXPORT void TessaryClearPage(const char* id, int segment);
// First frame row of a segment; 0 for a plain or unknown page.
QZ_EXPORT int TessaryMapSegmentToFrameRow(const char* id, int segment);

// Page groups.
QZ_EXPORT int TessaryGetNumberOfPageGroup();
QZ_EXPORT int TessaryGetPageGroupIDList(char* buffer);
QZ_EXPORT const tagQZIPageGroupSymbol* TessaryGetPageGroupSymbol(const char* code);
QZ_EXPORT int TessaryAddPageGroupSymbol(const tagQZIPageGroupSymbol* group);
QZ_EXPORT int TessaryDelPageGroupSymbol(const char* code);
QZ_EXPORT int TessaryClearPageGroupSectorDef(const char* code);
QZ_EXPORT int TessaryAddPageGroupSectorDef(const char* code, const tagQZISectorDef* sector);

// Page templates. `pageIds` is a run of 4-character page ids ended by a zero
// byte, or null: those pages take the new template.
QZ_EXPORT int TessaryGetNumberOfPageTemplate();
QZ_EXPORT int TessaryGetPageTemplateIDList(char* buffer);
QZ_EXPORT const tagQZIPageTemplateSymbol* TessaryGetPageTemplateSymbol(const char* id);
QZ_EXPORT int TessarySetPageTemplateDirty(const char* id);
QZ_EXPORT int TessaryAddPageTemplateSymbol(const tagQZIPageTemplateSymbol* pageTemplate, const char* pageIds);
QZ_EXPORT int TessaryDelPageTemplateSymbol(const char* id);

// Exchanges.
QZ_EXPORT int TessaryGetNumberOfExchange();
QZ_EXPORT int TessaryGetExchangeIDList(char* buffer);
QZ_EXPORT const tagQZIExchangeSymbol* TessaryGetExchangeSymbol(const char* code);
QZ_EXPORT int TessaryAddExchangeSymbol(const tagQZIExchangeSymbol* exchange);
QZ_EXPORT int TessaryDelExchangeSymbol(const char* code);
QZ_EXPORT int TessaryClearExchangeSectorDef(const char* code);
QZ_EXPORT int TessaryAddExchangeSectorDef(const char* code, const tagQZISectorDef* sector);

// Quotes. The exchange filter may also be one of the kind tags "frex",
// "metl", "indx", "xrat". The add blanks the exchange field of a quote of
// kind 0, 1 or 9 in the caller's record too.
QZ_EXPORT const tagQZIQuoteSymbol* TessaryGetQuoteSymbol(const char* code);
QZ_EXPORT const tagQZIQuoteSymbol* TessaryGetExtQuoteSymbol(const char* extCode);
QZ_EXPORT int TessaryAddQuoteSymbol(tagQZIQuoteSymbol* quote);
QZ_EXPORT int TessaryDelQuoteSymbol(const char* code);  // 1 also for an unknown code
QZ_EXPORT int TessaryGetNumberOfQuoteSymbol(const char* exchange, int sector);
QZ_EXPORT int TessaryGetQuoteSymbolIDList(const char* exchange, int sector, char* buffer);
QZ_EXPORT int TessaryGetQuoteExtSymbolIDList(const char* exchange, int sector, char* buffer);
// With `allDigits`, a null exchange or "HKSE" leaves out codes of four digits.
QZ_EXPORT int TessaryGetNumberOfQuoteSymbol2(const char* exchange, int allDigits, int sector);
QZ_EXPORT int TessaryGetQuoteSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer);
QZ_EXPORT int TessaryGetQuoteExtSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer);

// Live records. Read a live record only between a lock and its unlock; the
// pointer must be one that a quote lookup returned.
QZ_EXPORT int TessaryClearQuoteRec(const char* code);
QZ_EXPORT int TessaryLockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live);
QZ_EXPORT int TessaryUnlockQuoteRec(const tagQZIQuoteSymbol* quote);

// Data slots 0 to 15 of 256 bytes; slots 0 to 3 persist in the symbol file.
QZ_EXPORT int TessaryGetRegData(int slot, char* buffer);
QZ_EXPORT int TessarySetRegData(int slot, const char* buffer);

// Ticks of the day (16-byte Stru_TickRec) and their minute records
// (16-byte Stru_MinTickRec). Tick indexes run from 1.
QZ_EXPORT int TessaryGetNumberOfQuoteTick(const char* code);
QZ_EXPORT int TessaryGetAllDataOfQuoteTick(const char* code, char* buffer);
QZ_EXPORT int TessaryGetOneRecOfQuoteTick(const char* code, char* buffer, int index);
QZ_EXPORT int TessaryGetNumberOfMinQuoteTick(const char* code);
QZ_EXPORT int TessaryGetAllDataOfMinQuoteTick(const char* code, char* buffer);
QZ_EXPORT int TessaryGetLastRecOfMinQuoteTick(const char* code, char* buffer);

}  // extern "C"

namespace tessary {

// The sector definitions of a page group or exchange record that the store
// handed out (their array lives beside the record); empty otherwise.
QZ_EXPORT std::span<const tagQZISectorDef> SectorDefinitions(const void* groupOrExchange);

}  // namespace tessary
