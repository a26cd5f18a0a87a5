#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corlette/feed_records.h"
#include "platform/export.h"
#include "platform/object.h"
#include "page_cache.h"
#include "page_database.h"
#include "quote_update.h"
#include "reg_symbol.h"
#include "symbol_file.h"
#include "symbol_table.h"
#include "symbols.h"
#include "tick_file.h"

namespace tessary {

// Where the store reports its changes (WM_QUOTEINSTANT). The store runs
// while its sink is alive.
class QZ_EXPORT NotifySink {
 public:
  virtual ~NotifySink();
  virtual bool IsAlive() const = 0;
  // Synchronous: the record lives only during the call.
  virtual void Send(std::uint32_t code, std::intptr_t record) = 0;
};

using PageId = std::array<char, kSymbolCodeLength>;

}  // namespace tessary

// The store's one service object: the symbol tables, the symbol, tick and
// page files, the page cache and the data slots.
class QZ_EXPORT CDataServer : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CDataServer)

 public:
  CDataServer();
  ~CDataServer() override;
  CDataServer(const CDataServer&) = delete;
  CDataServer& operator=(const CDataServer&) = delete;

  // The process-wide service.
  static CDataServer& Instance();

  // Opens the store's files in `folder` and builds the tables from the
  // symbol file's item names. The page cache holds `cacheUnits` x 16000
  // bytes (none: a seventh of the memory); the page file opens only with
  // `openPageFile`. 0 with 10512 recorded for a file that does not open,
  // 10503 for anything else, and when the store already runs.
  BOOL Start(tessary::NotifySink* sink, std::string_view folder, int cacheUnits = 0, BOOL openPageFile = FALSE);
  // The same with a sink the store keeps until it stops.
  BOOL Start(std::unique_ptr<tessary::NotifySink> sink, std::string_view folder, int cacheUnits,
             BOOL openPageFile);
  // Saves what changed and releases everything; safe when never started.
  void Stop();
  // While one feed record is applied, the window test made at its start holds.
  bool IsRunning() const { return m_pSink && (m_nCheckedDepth > 0 || m_pSink->IsAlive()); }
  // Sent only while running; a handler's own calls into the store test the window again.
  void Notify(std::uint32_t code, std::intptr_t record);

  // Lookups: the stored record, loaded on first use; null for an unknown code.
  const tagQZIPageSymbol* GetPage(const char* id);
  const tagQZIPageSymbol* GetExtPage(const char* extId);
  const tagQZIPageGroupSymbol* GetPageGroup(const char* code);
  const tagQZIPageTemplateSymbol* GetTemplate(const char* id);
  const tagQZIExchangeSymbol* GetExchange(const char* code);
  // Also makes sure of the quote's tick item.
  const tagQZIQuoteSymbol* GetQuote(const char* code);
  const tagQZIQuoteSymbol* GetExtQuote(const char* extCode);
  CPageSymbol* FindPage(const char* id);
  CQuoteSymbol* FindQuote(const char* code);

  // Maintenance: 1 on success.
  BOOL AddPage(const tagQZIPageSymbol& page);
  BOOL AddPageGroup(const tagQZIPageGroupSymbol& group);
  BOOL AddTemplate(const tagQZIPageTemplateSymbol& pageTemplate, const char* pageIds);
  BOOL AddExchange(const tagQZIExchangeSymbol& exchange);
  // Blanks the exchange field of a quoted-pair kind in the caller's record too.
  BOOL AddQuote(tagQZIQuoteSymbol& quote);
  // 1 also for an unknown code.
  BOOL RemovePage(const char* id);
  BOOL RemovePageGroup(const char* code);
  BOOL RemoveTemplate(const char* id);
  BOOL RemoveExchange(const char* code);
  BOOL RemoveQuote(const char* code);
  BOOL SetTemplateDirty(const char* id);
  BOOL ClearPageGroupSectors(const char* code);
  BOOL AddPageGroupSector(const char* code, const tagQZISectorDef& sector);
  BOOL ClearExchangeSectors(const char* code);
  BOOL AddExchangeSector(const char* code, const tagQZISectorDef& sector);
  std::span<const tagQZISectorDef> SectorDefinitions(const void* groupOrExchange);

  // Counts and lists in table order; lists write 4-byte codes, or 10-byte
  // extended codes with `extended`.
  int CountPages(const char* groupCode, int sector);
  BOOL ListPages(char* buffer, const char* groupCode, int sector, bool extended);
  int CountPageGroups();
  BOOL ListPageGroups(char* buffer);
  int CountTemplates();
  BOOL ListTemplates(char* buffer);
  int CountExchanges();
  BOOL ListExchanges(char* buffer);
  int CountQuotes(const char* exchange, bool allDigits, int sector);
  BOOL ListQuotes(const char* exchange, bool allDigits, int sector, char* buffer, bool extended);
  int MapSegmentToFrameRow(const char* id, int segment);
  const std::vector<tessary::PageId>& PageList() const { return m_pageList; }

  // Live records.
  void ApplyQuoteFields(const tagQZIFieldUpdate& update);
  void ApplyQuoteSnapshot(const tagQZISnapshot& snapshot);
  void ApplyTickHistory(const tagQZITickBlock& block);
  BOOL LockQuoteRec(const tagQZIQuoteSymbol* quote, tagQZIQuoteRec** live);
  BOOL UnlockQuoteRec(const tagQZIQuoteSymbol* quote);
  BOOL ClearQuoteRec(const char* code);

  // Data slots 0 to 15.
  BOOL GetRegData(int slot, char* buffer);
  BOOL SetRegData(int slot, const char* buffer);

  // Ticks and minute records of a quote; 0 for an unknown code.
  int GetTickCount(const char* code);
  int GetAllTicks(const char* code, Stru_TickRec* buffer);
  BOOL GetOneTick(const char* code, Stru_TickRec& tick, int index);
  int GetMinuteCount(const char* code);
  int GetAllMinutes(const char* code, Stru_MinTickRec* buffer);
  BOOL GetLastMinute(const char* code, Stru_MinTickRec& minute);

  // Page texts. Rows read into `buffer` (row count x 80 bytes) from a
  // segment's row on; segments count only on a segmented page.
  int ReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer);
  void ClearPage(const char* id, int segment);
  // Rows per segment; 0 for an unknown page.
  int GetPageRowsPerSegment(const char* id);
  // Saves one page's text that changed at least 20 minutes ago, visiting up
  // to 20 pages round the page list; 1 when it saved one.
  BOOL OnIdle();
  // Writes QIN_PAGEROWS and ends batches with QIN_PAGEBATCHEND.
  void ApplyPageRows(const tagQZIPageText& rows);
  // All blanks, then QIN_PAGECLEARED; 0 when the page's text cannot be had.
  BOOL BlankPage(CPageSymbol& page);
  void BlankPages(const tagQZIBlankPages& blank);
  CPageCache* PageCache() { return m_pageCache.get(); }
  CPageDatabase* PageDatabase() { return m_pageDatabase.get(); }
  std::int32_t GetCacheBudget() const { return m_nCacheBudget; }

  // One decoded feed record, applied and reported; ignored while stopped.
  void OnFrameUpdate(int type, const void* record);

  // The feed's clock, 0 until it sends one.
  void SetServerTime(std::int32_t time) { m_nServerTime = time; }
  std::int32_t GetServerTime() const { return m_nServerTime; }

  CSymbolFile& SymbolFile() { return m_symbolFile; }
  CTickFile& TickFile() { return m_tickFile; }

 private:
  enum Table { kPages, kPagesByExtId, kPageGroups, kTemplates, kExchanges, kQuotes, kQuotesByExtCode, kTableCount };

  CSymbolTable* TableOf(Table table) const { return m_tables[table].get(); }
  bool Ready(Table table) const { return IsRunning() && m_tables[table]; }
  template <class Symbol>
  Symbol* Adopt(std::unique_ptr<Symbol> symbol);
  void Discard(CQZSymbolBase* symbol);
  // Out of its tables, kept readable until the store stops.
  void Retire(CQZSymbolBase* symbol);
  template <class Symbol>
  Symbol* FindLoaded(Table table, const char* key);

  // Files open or tables made: a start would leave them behind.
  bool HoldsStore() const { return m_symbolFile.IsOpen() || m_tables[kPages] || m_pageCache; }
  BOOL MakeTables();
  // Each entry of the symbol file's list under `prefix`, `entryBytes` long.
  template <class Visit>
  void ForEachListed(std::string_view prefix, int entryBytes, Visit visit);
  // A new symbol whose record is only its kind and the 4-character `code`.
  template <class Symbol, class Record>
  Symbol* AdoptCoded(Table table, std::int32_t kind, char (Record::*field)[kSymbolCodeLength], const char* code);
  BOOL LoadPagesFromNames();
  BOOL LoadCodesFromNames(std::string_view prefix);
  BOOL LoadQuotesFromNames();
  void RebuildPageList();
  void DestroyTable(Table table, Table secondKey);
  template <class Symbol, class Record>
  BOOL AddSectorSymbol(Table table, std::string_view prefix, const Record& record);
  BOOL RemoveByCode(Table table, std::string_view prefix, const char* code);
  template <class Symbol>
  BOOL EditSectors(Table table, const char* code, const tagQZISectorDef* append);
  bool QuoteCounts(const tagQZIQuoteSymbol& quote, const char* exchange, bool allDigits, std::uint16_t sector) const;
  // A quote whose tick state is fresh for the server's clock.
  CQuoteSymbol* TickQuote(const char* code);

  // Hooks for the page text of the page cache.
  void PageAdded(CPageSymbol& page);
  void PageRemoved(CPageSymbol& page);
  // Every page's text saved when it changed, and the cache emptied.
  void SavePageTexts();
  // A removal by the feed, reported with the stored record when it happened.
  void RemoveAndReport(Table table, const char* code, BOOL (CDataServer::*remove)(const char*));
  void ReportAdded(const void* record);

  tessary::NotifySink* m_pSink = nullptr;
  std::unique_ptr<tessary::NotifySink> m_pOwnedSink;
  std::int32_t m_nCacheBudget = 0;
  std::unique_ptr<CPageCache> m_pageCache;
  std::unique_ptr<CPageDatabase> m_pageDatabase;
  CSymbolFile m_symbolFile;
  std::array<std::unique_ptr<CSymbolTable>, kTableCount> m_tables;
  CTickFile m_tickFile;
  std::vector<tessary::PageId> m_pageList;
  std::vector<CQZSymbolBase*> m_removed;
  CRegSymbol m_regSymbol;
  std::int32_t m_nServerTime = 0;
  tessary::StatusRotation m_rotation;
  // The segment of the last page rows since the last batch end, any page; -1 for none.
  std::int32_t m_nBatchSegment = -1;
  // Nesting of feed records being applied after one window test.
  int m_nCheckedDepth = 0;
  // Where the idle save goes on round the page list.
  std::size_t m_nIdlePosition = 0;
  // Every symbol object by its record's address, in the tables or removed.
  std::unordered_map<const void*, std::unique_ptr<CQZSymbolBase>> m_symbols;
};

template <class Symbol>
inline Symbol* CDataServer::Adopt(std::unique_ptr<Symbol> symbol) {
  Symbol* raw = symbol.get();
  m_symbols.emplace(raw->RecordAddress(), std::move(symbol));
  return raw;
}

template <class Symbol>
inline Symbol* CDataServer::FindLoaded(Table table, const char* key) {
  if (!Ready(table) || !key) return nullptr;
  std::lock_guard hold(TableOf(table)->m_lock);
  Symbol* symbol = TableOf(table)->Find<Symbol>(key);
  if (!symbol || !symbol->Load()) return nullptr;
  return symbol;
}
