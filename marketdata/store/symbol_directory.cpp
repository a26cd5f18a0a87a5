// The symbol directory's start and stop: the symbols made from the symbol
// file's item names, and saved and released at the stop.
#include "symbol_directory.h"

#include <cstring>

#include "symbol_names.h"

namespace tessary {

TickItemKeeper::~TickItemKeeper() = default;
PageTextKeeper::~PageTextKeeper() = default;

}  // namespace tessary

namespace {

// Page and quote entries are wide enough to fill a first record from the item name; the other
// kinds need just their 4-byte code.
constexpr int kNameEntryBytes = 32;
constexpr int kCodeEntryBytes = 4;

}  // namespace

CSymbolDirectory::CSymbolDirectory(tessary::Notifier& notifier, tessary::TickItemKeeper& ticks,
                                   tessary::PageTextKeeper& texts)
    : m_notifier(notifier), m_ticks(ticks), m_texts(texts), m_regSymbol(&m_symbolFile) {}

CSymbolDirectory::~CSymbolDirectory() = default;

// m_symbols owns the symbols, so this destroys the symbol along with its record. Table entries
// that point to it must be gone first.
void CSymbolDirectory::Discard(CQZSymbolBase* symbol) { m_symbols.erase(symbol->RecordAddress()); }

// The symbol stays in m_symbols, so record pointers already handed out remain valid until
// DiscardRemoved or CloseFile.
void CSymbolDirectory::Retire(CQZSymbolBase* symbol) {
  symbol->SetRemoved();
  m_removed.push_back(symbol);
}

BOOL CSymbolDirectory::OpenFile(std::string_view folder) { return m_symbolFile.OpenIn(folder); }

void CSymbolDirectory::LoadSlots() {
  // Load returns at once when the slots are already loaded, so they are reset first to force a new
  // read.
  m_regSymbol.Reset();
  m_regSymbol.Load();
}

void CSymbolDirectory::MakeTables() {
  // Each table is told where in a record its key lies and how long it is, so the offset must
  // belong to the record type entered there. Pages and quotes have two tables over the same
  // records, one for each code.
  m_tables[kPages] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageSymbol, id), kSymbolCodeLength);
  m_tables[kPagesByExtId] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageSymbol, extId), kSymbolExtCodeLength);
  m_tables[kPageGroups] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageGroupSymbol, code), kSymbolCodeLength);
  m_tables[kTemplates] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageTemplateSymbol, id), kSymbolCodeLength);
  m_tables[kExchanges] = std::make_unique<CSymbolTable>(offsetof(tagQZIExchangeSymbol, code), kSymbolCodeLength);
  m_tables[kQuotes] = std::make_unique<CSymbolTable>(offsetof(tagQZIQuoteSymbol, code), kSymbolCodeLength);
  m_tables[kQuotesByExtCode] =
      std::make_unique<CSymbolTable>(offsetof(tagQZIQuoteSymbol, extCode), kSymbolExtCodeLength);
}

template <class Visit>
void CSymbolDirectory::ForEachListed(std::string_view prefix, int entryBytes, Visit visit) {
  int count = m_symbolFile.CountItems(prefix);
  std::vector<char> entries = m_symbolFile.ListItems(prefix, count, entryBytes);
  const auto step = static_cast<std::size_t>(entryBytes);
  // Each view points into the local vector and is not terminated, so a visitor has to copy what it
  // keeps.
  for (std::size_t at = 0; at < entries.size(); at += step) visit(std::string_view(entries.data() + at, step));
}

template <class Symbol, class Record>
Symbol* CSymbolDirectory::AdoptCoded(Table table, std::int32_t kind, char (Record::*field)[kSymbolCodeLength],
                                     const char* code) {
  // Only the kind and the code are filled in; the rest stays zero until the symbol is loaded. The
  // member pointer is needed because the code field is called id in templates and code in the
  // others.
  Record rec{};
  rec.kind = kind;
  std::memcpy(rec.*field, code, kSymbolCodeLength);
  return Adopt(std::make_unique<Symbol>(&m_symbolFile, TableOf(table), rec));
}

void CSymbolDirectory::LoadPagesFromNames() {
  // Pages are listed from their item names alone; the stored record is read when the symbol is
  // loaded.
  ForEachListed(tessary::kPagePrefix, kNameEntryBytes, [&](std::string_view entry) {
    tagQZIPageSymbol page;
    tessary::PageFromEntry(entry, page);
    auto* symbol =
        Adopt(std::make_unique<CPageSymbol>(&m_symbolFile, TableOf(kPages), page, tessary::KeyFromEntry(entry)));
    // The address of the adopted symbol's own record is entered, not that of the local one, which
    // ends with this call.
    if (!TableOf(kPages)->AddEntry(symbol->Rec().id, const_cast<void*>(symbol->RecordAddress()))) {
      Discard(symbol);
      return;
    }
    // A page whose extended id another page holds is only found by its id.
    TableOf(kPagesByExtId)->AddEntry(symbol->Rec().extId, const_cast<void*>(symbol->RecordAddress()));
  });
}

void CSymbolDirectory::LoadCodesFromNames(std::string_view prefix) {
  ForEachListed(prefix, kCodeEntryBytes, [&](std::string_view entry) {
    const char* code = entry.data();
    CQZSymbolBase* symbol = nullptr;
    const char* key = nullptr;
    Table table;
    if (prefix == tessary::kPageGroupPrefix) {
      table = kPageGroups;
      auto* group = AdoptCoded<CPageGroupSymbol>(table, QZI_SYMBOL_PAGEGROUP, &tagQZIPageGroupSymbol::code, code);
      symbol = group;
      key = group->Rec().code;
    } else if (prefix == tessary::kExchangePrefix) {
      table = kExchanges;
      auto* exchange = AdoptCoded<CExchangeSymbol>(table, QZI_SYMBOL_EXCHANGE, &tagQZIExchangeSymbol::code, code);
      symbol = exchange;
      key = exchange->Rec().code;
    } else {
      table = kTemplates;
      auto* pageTemplate =
          AdoptCoded<CPageTemplateSymbol>(table, QZI_SYMBOL_PAGETEMPLATE, &tagQZIPageTemplateSymbol::id, code);
      symbol = pageTemplate;
      key = pageTemplate->Rec().id;
    }
    // Page groups and exchanges are read at once; templates on first use.
    bool readNow = table != kTemplates;
    // The load comes before the entry, so a page group or exchange that cannot be read never
    // reaches its table. For a template the load is skipped and only a refused entry discards it.
    if ((readNow && !symbol->Load()) || !TableOf(table)->AddEntry(key, const_cast<void*>(symbol->RecordAddress())))
      Discard(symbol);
  });
}

void CSymbolDirectory::LoadSymbols() {
  LoadPagesFromNames();
  LoadCodesFromNames(tessary::kPageGroupPrefix);
  LoadCodesFromNames(tessary::kTemplatePrefix);
  LoadCodesFromNames(tessary::kExchangePrefix);
}

void CSymbolDirectory::LoadQuotes() {
  ForEachListed(tessary::kQuotePrefix, kNameEntryBytes, [&](std::string_view entry) {
    tagQZIQuoteSymbol quote;
    tessary::QuoteFromEntry(entry, quote);
    auto* symbol =
        Adopt(std::make_unique<CQuoteSymbol>(&m_symbolFile, TableOf(kQuotes), quote, tessary::KeyFromEntry(entry)));
    // The tick keeper is asked first; if it declines the quote, or the code is refused by the
    // table, the quote is dropped for this run while its item stays in the file.
    if (!m_ticks.QuoteListed(*symbol) ||
        !TableOf(kQuotes)->AddEntry(symbol->Rec().code, const_cast<void*>(symbol->RecordAddress()))) {
      Discard(symbol);
      return;
    }
    // A refused extended code is no failure: the quote can still be found by its code.
    TableOf(kQuotesByExtCode)->AddEntry(symbol->Rec().extCode, const_cast<void*>(symbol->RecordAddress()));
  });
}

void CSymbolDirectory::RebuildPageList() {
  // Cleared before the table test, so the list ends up empty when there are no tables. It holds
  // copies of the ids, not pointers, so a removed page leaves no dangling entry.
  m_pageList.clear();
  if (!m_tables[kPages]) return;
  TableOf(kPages)->ForEach<tagQZIPageSymbol>([&](const tagQZIPageSymbol& page) {
    tessary::PageId id;
    std::memcpy(id.data(), page.id, kSymbolCodeLength);
    m_pageList.push_back(id);
  });
}

void CSymbolDirectory::Started() {
  // The entries with code 0000 are removed before the list is built, so that page is not in it.
  RemovePage("0000");
  RemoveQuote("0000");
  RebuildPageList();
}

// Works in three steps: save the symbols, empty the tables, then destroy the symbols. The tables
// point into the records, so destroying first would leave them dangling. A secondKey of
// kTableCount means there is no second table.
void CSymbolDirectory::DestroyTable(Table table, Table secondKey) {
  CSymbolTable* symbols = TableOf(table);
  if (!symbols) return;
  // The symbols are collected first, so the saving below does not run inside the walk over the
  // table.
  std::vector<CQZSymbolBase*> owned;
  symbols->ForEachRecord([&](void* record) {
    auto found = m_symbols.find(record);
    if (found != m_symbols.end()) owned.push_back(found->second.get());
  });
  for (CQZSymbolBase* symbol : owned) {
    // The tick keeper goes before the save, so that a change it makes to the symbol is still
    // written.
    if (table == kQuotes) m_ticks.QuoteClosing(*static_cast<CQuoteSymbol*>(symbol));
    symbol->SaveIfDirty();
  }
  symbols->RemoveAll();
  if (secondKey != kTableCount && TableOf(secondKey)) TableOf(secondKey)->RemoveAll();
  for (CQZSymbolBase* symbol : owned) Discard(symbol);
}

void CSymbolDirectory::DiscardRemoved() {
  // Retired symbols are in no table, so DestroyTable does not reach them; they are freed here
  // without a save. This must run before CloseFile, which destroys the symbols that m_removed
  // points to.
  for (CQZSymbolBase* symbol : m_removed) Discard(symbol);
  m_removed.clear();
}

void CSymbolDirectory::ClosePages() {
  if (!m_tables[kPages]) return;
  DestroyTable(kTemplates, kTableCount);
  DestroyTable(kPageGroups, kTableCount);
  DestroyTable(kPages, kPagesByExtId);
}

void CSymbolDirectory::CloseQuotes() {
  // MakeTables creates all tables together and DropTables drops them together, so the page table
  // stands for the quote tables too.
  if (!m_tables[kPages]) return;
  DestroyTable(kExchanges, kTableCount);
  DestroyTable(kQuotes, kQuotesByExtCode);
}

void CSymbolDirectory::DropTables() {
  for (auto& table : m_tables) table.reset();
}

void CSymbolDirectory::SaveSlots() {
  // Saving needs an open file, but the reset happens either way, so the next start does not see
  // old slots.
  if (m_symbolFile.IsOpen()) m_regSymbol.SaveIfDirty();
  m_regSymbol.Reset();
}

void CSymbolDirectory::CloseFile() {
  // The tables have to be closed and the slots saved before this, since their saves go through the
  // file.
  m_symbolFile.CloseFile();
  m_pageList.clear();
  // Destroys every symbol still owned, which ends the validity of all record pointers handed out.
  m_symbols.clear();
}

// Lookups that the other parts of the store need.

CPageSymbol* CSymbolDirectory::ListedPage(const char* id) const {
  return m_notifier.IsRunning() && m_tables[kPages] ? TableOf(kPages)->Find<CPageSymbol>(id) : nullptr;
}

CQuoteSymbol* CSymbolDirectory::ListedQuote(const char* code) const {
  return m_notifier.IsRunning() && m_tables[kQuotes] ? TableOf(kQuotes)->Find<CQuoteSymbol>(code) : nullptr;
}

CQuoteSymbol* CSymbolDirectory::HandedOutQuote(const void* record) const {
  // The pointer is only compared as a key and never followed, so an unknown address simply gives
  // null, as does the record of another kind.
  auto found = m_symbols.find(record);
  return found == m_symbols.end() ? nullptr : dynamic_cast<CQuoteSymbol*>(found->second.get());
}

const void* CSymbolDirectory::LoadStored(Table table, const char* code) {
  if (!Ready(table)) return nullptr;
  std::lock_guard hold(*TableOf(table));
  void* record = nullptr;
  if (!TableOf(table)->LookUp(code, record)) return nullptr;
  // The message shows the whole stored record, not only what its item name holds.
  auto found = m_symbols.find(record);
  // The result of Load is not tested, so the record is returned even when the read fails.
  if (found != m_symbols.end()) found->second->Load();
  return record;
}

// Data slots.

BOOL CSymbolDirectory::GetRegData(int slot, char* buffer) {
  // Once the store has stopped, the slots are not touched; a call would load them again after
  // SaveSlots reset them.
  return m_notifier.IsRunning() && m_regSymbol.GetData(slot, buffer);
}

BOOL CSymbolDirectory::SetRegData(int slot, const char* buffer) {
  return m_notifier.IsRunning() && m_regSymbol.SetData(slot, buffer);
}
