#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notifier.h"
#include "platform/export.h"
#include "reg_symbol.h"
#include "symbol_file.h"
#include "symbol_table.h"
#include "symbols.h"

namespace tessary {

using PageId = std::array<char, kSymbolCodeLength>;

// What the live quotes keep beside each quote: its item in the tick file.
class QZ_EXPORT TickItemKeeper {
 public:
  virtual ~TickItemKeeper();
  // A quote listed in the symbol file at the start; false leaves it out.
  virtual bool QuoteListed(CQuoteSymbol& quote) = 0;
  // A quote about to be handed out or stored; false when its item cannot be made.
  virtual bool QuoteInUse(CQuoteSymbol& quote) = 0;
  virtual void QuoteRemoved(CQuoteSymbol& quote) = 0;
  // The store stops: what the quote holds in memory is written out.
  virtual void QuoteClosing(CQuoteSymbol& quote) = 0;
};

// What the page texts keep beside each page: its text.
class QZ_EXPORT PageTextKeeper {
 public:
  virtual ~PageTextKeeper();
  virtual void PageAdded(CPageSymbol& page) = 0;
  virtual void PageRemoved(CPageSymbol& page) = 0;
};

}  // namespace tessary

// The symbols of the store: the symbol file, the seven tables over it, the
// page list and the data slots. Every symbol object lives here, in its
// tables or removed, until the store stops.
class QZ_EXPORT CSymbolDirectory {
 public:
  enum Table { kPages, kPagesByExtId, kPageGroups, kTemplates, kExchanges, kQuotes, kQuotesByExtCode, kTableCount };

  CSymbolDirectory(tessary::Notifier& notifier, tessary::TickItemKeeper& ticks, tessary::PageTextKeeper& texts);
  ~CSymbolDirectory();
  CSymbolDirectory(const CSymbolDirectory&) = delete;
  CSymbolDirectory& operator=(const CSymbolDirectory&) = delete;

  // The start, step by step: the symbol file, then the data slots, the
  // tables, the symbols other than quotes from the file's item names, and
  // the quotes last (their ticks need the tick file).
  BOOL OpenFile(std::string_view folder);
  void LoadSlots();
  void MakeTables();
  void LoadSymbols();
  void LoadQuotes();
  // The start's own last steps: symbols of code "0000" go, the page list is made.
  void Started();
  // Files open or tables made: a start would leave them behind.
  bool HoldsStore() const { return m_symbolFile.IsOpen() || m_tables[kPages]; }

  // The stop, step by step: removed symbols go; templates, page groups and
  // pages are saved and go; then exchanges and quotes; the tables go; the
  // data slots are saved; the symbol file closes.
  void DiscardRemoved();
  void ClosePages();
  void CloseQuotes();
  void DropTables();
  void SaveSlots();
  void CloseFile();

  bool Ready(Table table) const { return m_notifier.IsRunning() && m_tables[table]; }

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
  // Loaded, without the tick item.
  CQuoteSymbol* FindLoadedQuote(const char* code) { return FindLoaded<CQuoteSymbol>(kQuotes, code); }
  // As listed, loaded or not; null while stopped.
  CPageSymbol* ListedPage(const char* id) const;
  CQuoteSymbol* ListedQuote(const char* code) const;
  // A quote whose record the store handed out, removed or not; null for any other pointer.
  CQuoteSymbol* HandedOutQuote(const void* record) const;
  // The whole stored record of a code, read from the file; null for an unknown code.
  const void* LoadStored(Table table, const char* code);

  // Runs `use` with the quote of `code` inside the quotes' section; nothing
  // for an unknown code or, with `load`, a quote that cannot be read.
  template <class Use>
  void WithQuote(const char* code, bool load, Use&& use);
  // Every listed page, as the stop saves their texts.
  template <class Visit>
  void ForEachPage(Visit&& visit);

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

  // Data slots 0 to 15.
  BOOL GetRegData(int slot, char* buffer);
  BOOL SetRegData(int slot, const char* buffer);

  CSymbolFile& SymbolFile() { return m_symbolFile; }

 private:
  CSymbolTable* TableOf(Table table) const { return m_tables[table].get(); }
  template <class Symbol>
  Symbol* Adopt(std::unique_ptr<Symbol> symbol);
  void Discard(CQZSymbolBase* symbol);
  // Out of its tables, kept readable until the store stops.
  void Retire(CQZSymbolBase* symbol);
  template <class Symbol>
  Symbol* FindLoaded(Table table, const char* key);

  // Each entry of the symbol file's list under `prefix`, `entryBytes` long.
  template <class Visit>
  void ForEachListed(std::string_view prefix, int entryBytes, Visit visit);
  // A new symbol whose record is only its kind and the 4-character `code`.
  template <class Symbol, class Record>
  Symbol* AdoptCoded(Table table, std::int32_t kind, char (Record::*field)[kSymbolCodeLength], const char* code);
  void LoadPagesFromNames();
  void LoadCodesFromNames(std::string_view prefix);
  void RebuildPageList();
  void DestroyTable(Table table, Table secondKey);
  template <class Symbol, class Record>
  BOOL AddSectorSymbol(Table table, std::string_view prefix, const Record& record);
  BOOL RemoveByCode(Table table, std::string_view prefix, const char* code);
  // A page or quote out of its item and both its tables; `gone` runs once
  // its item is gone. 1 also for an unknown code.
  template <class Symbol, class Record, class Gone>
  BOOL RemoveNamed(Table table, Table byExtCode, char (Record::*extCode)[kSymbolExtCodeLength],
                   std::string_view prefix, const char* code, Gone&& gone);
  template <class Symbol>
  BOOL EditSectors(Table table, const char* code, const tagQZISectorDef* append);
  bool QuoteCounts(const tagQZIQuoteSymbol& quote, const char* exchange, bool allDigits, std::uint16_t sector) const;

  tessary::Notifier& m_notifier;
  tessary::TickItemKeeper& m_ticks;
  tessary::PageTextKeeper& m_texts;
  CSymbolFile m_symbolFile;
  std::array<std::unique_ptr<CSymbolTable>, kTableCount> m_tables;
  std::vector<tessary::PageId> m_pageList;
  std::vector<CQZSymbolBase*> m_removed;
  CRegSymbol m_regSymbol;
  // Every symbol object by its record's address, in the tables or removed.
  std::unordered_map<const void*, std::unique_ptr<CQZSymbolBase>> m_symbols;
};

template <class Symbol>
inline Symbol* CSymbolDirectory::Adopt(std::unique_ptr<Symbol> symbol) {
  Symbol* raw = symbol.get();
  m_symbols.emplace(raw->RecordAddress(), std::move(symbol));
  return raw;
}

template <class Symbol>
inline Symbol* CSymbolDirectory::FindLoaded(Table table, const char* key) {
  if (!Ready(table) || !key) return nullptr;
  std::lock_guard hold(*TableOf(table));
  Symbol* symbol = TableOf(table)->Find<Symbol>(key);
  if (!symbol || !symbol->Load()) return nullptr;
  return symbol;
}

template <class Symbol, class Record, class Gone>
inline BOOL CSymbolDirectory::RemoveNamed(Table table, Table byExtCode, char (Record::*extCode)[kSymbolExtCodeLength],
                                          std::string_view prefix, const char* code, Gone&& gone) {
  if (!Ready(table) || !code) return FALSE;
  std::lock_guard hold(*TableOf(table));
  Symbol* symbol = TableOf(table)->template Find<Symbol>(code);
  if (!symbol) return TRUE;
  if (!m_symbolFile.RemoveItem(prefix, symbol->ItemKey())) return FALSE;
  gone(*symbol);
  TableOf(table)->RemoveEntry(code);
  const char* ext = symbol->Rec().*extCode;
  if (TableOf(byExtCode)->template Find<Symbol>(ext) == symbol) TableOf(byExtCode)->RemoveEntry(ext);
  Retire(symbol);
  return TRUE;
}

template <class Use>
inline void CSymbolDirectory::WithQuote(const char* code, bool load, Use&& use) {
  if (!Ready(kQuotes)) return;
  std::lock_guard hold(*TableOf(kQuotes));
  CQuoteSymbol* quote = TableOf(kQuotes)->Find<CQuoteSymbol>(code);
  if (!quote || (load && !quote->Load())) return;
  use(*quote);
}

template <class Visit>
inline void CSymbolDirectory::ForEachPage(Visit&& visit) {
  if (!m_tables[kPages]) return;
  std::vector<CPageSymbol*> pages;
  TableOf(kPages)->ForEachRecord([&](void* record) {
    auto found = m_symbols.find(record);
    if (found != m_symbols.end()) pages.push_back(static_cast<CPageSymbol*>(found->second.get()));
  });
  for (CPageSymbol* page : pages) visit(*page);
}
