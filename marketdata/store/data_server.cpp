#include "data_server.h"

#include <cstring>
#include <new>

#include "cormist/da32.h"
#include "symbol_names.h"

QZ_IMPLEMENT_DYNAMIC(CDataServer, platform::CObject)

namespace tessary {

NotifySink::~NotifySink() = default;

}  // namespace tessary

namespace {

constexpr int kNameEntryBytes = 32;
constexpr int kCodeEntryBytes = 4;

}  // namespace

CDataServer::CDataServer() : m_regSymbol(&m_symbolFile) {}

CDataServer::~CDataServer() { Stop(); }

CDataServer& CDataServer::Instance() {
  static CDataServer server;
  return server;
}

void CDataServer::Notify(std::uint32_t code, std::intptr_t record) {
  if (!IsRunning()) return;
  const int depth = m_nCheckedDepth;
  m_nCheckedDepth = 0;
  m_pSink->Send(code, record);
  m_nCheckedDepth = depth;
}

void CDataServer::Discard(CQZSymbolBase* symbol) { m_symbols.erase(symbol->RecordAddress()); }

void CDataServer::Retire(CQZSymbolBase* symbol) {
  symbol->SetRemoved();
  m_removed.push_back(symbol);
}

BOOL CDataServer::MakeTables() {
  m_tables[kPages] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageSymbol, id), kSymbolCodeLength);
  m_tables[kPagesByExtId] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageSymbol, extId), kSymbolExtCodeLength);
  m_tables[kPageGroups] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageGroupSymbol, code), kSymbolCodeLength);
  m_tables[kTemplates] = std::make_unique<CSymbolTable>(offsetof(tagQZIPageTemplateSymbol, id), kSymbolCodeLength);
  m_tables[kExchanges] = std::make_unique<CSymbolTable>(offsetof(tagQZIExchangeSymbol, code), kSymbolCodeLength);
  m_tables[kQuotes] = std::make_unique<CSymbolTable>(offsetof(tagQZIQuoteSymbol, code), kSymbolCodeLength);
  m_tables[kQuotesByExtCode] =
      std::make_unique<CSymbolTable>(offsetof(tagQZIQuoteSymbol, extCode), kSymbolExtCodeLength);
  return TRUE;
}

template <class Visit>
void CDataServer::ForEachListed(std::string_view prefix, int entryBytes, Visit visit) {
  int count = m_symbolFile.CountItems(prefix);
  std::vector<char> entries = m_symbolFile.ListItems(prefix, count, entryBytes);
  const auto step = static_cast<std::size_t>(entryBytes);
  for (std::size_t at = 0; at < entries.size(); at += step) visit(std::string_view(entries.data() + at, step));
}

template <class Symbol, class Record>
Symbol* CDataServer::AdoptCoded(Table table, std::int32_t kind, char (Record::*field)[kSymbolCodeLength],
                                const char* code) {
  Record rec{};
  rec.kind = kind;
  std::memcpy(rec.*field, code, kSymbolCodeLength);
  return Adopt(std::make_unique<Symbol>(&m_symbolFile, &TableOf(table)->m_lock, rec));
}

BOOL CDataServer::LoadPagesFromNames() {
  ForEachListed(tessary::kPagePrefix, kNameEntryBytes, [&](std::string_view entry) {
    tagQZIPageSymbol page;
    tessary::PageFromEntry(entry, page);
    auto* symbol = Adopt(std::make_unique<CPageSymbol>(&m_symbolFile, &TableOf(kPages)->m_lock, page,
                                                       tessary::KeyFromEntry(entry)));
    if (!TableOf(kPages)->AddEntry(symbol->Rec().id, const_cast<void*>(symbol->RecordAddress()))) {
      Discard(symbol);
      return;
    }
    // A page whose extended id another page holds is only found by its id.
    TableOf(kPagesByExtId)->AddEntry(symbol->Rec().extId, const_cast<void*>(symbol->RecordAddress()));
  });
  return TRUE;
}

BOOL CDataServer::LoadCodesFromNames(std::string_view prefix) {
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
    if ((readNow && !symbol->Load()) || !TableOf(table)->AddEntry(key, const_cast<void*>(symbol->RecordAddress())))
      Discard(symbol);
  });
  return TRUE;
}

BOOL CDataServer::LoadQuotesFromNames() {
  ForEachListed(tessary::kQuotePrefix, kNameEntryBytes, [&](std::string_view entry) {
    tagQZIQuoteSymbol quote;
    tessary::QuoteFromEntry(entry, quote);
    auto* symbol = Adopt(std::make_unique<CQuoteSymbol>(&m_symbolFile, &TableOf(kQuotes)->m_lock, quote,
                                                        tessary::KeyFromEntry(entry)));
    if (!m_tickFile.ReadTickState(*symbol) ||
        !TableOf(kQuotes)->AddEntry(symbol->Rec().code, const_cast<void*>(symbol->RecordAddress()))) {
      Discard(symbol);
      return;
    }
    TableOf(kQuotesByExtCode)->AddEntry(symbol->Rec().extCode, const_cast<void*>(symbol->RecordAddress()));
  });
  return TRUE;
}

void CDataServer::RebuildPageList() {
  m_pageList.clear();
  if (!m_tables[kPages]) return;
  TableOf(kPages)->ForEach<tagQZIPageSymbol>([&](const tagQZIPageSymbol& page) {
    tessary::PageId id;
    std::memcpy(id.data(), page.id, kSymbolCodeLength);
    m_pageList.push_back(id);
  });
}

BOOL CDataServer::Start(std::unique_ptr<tessary::NotifySink> sink, std::string_view folder, int cacheUnits,
                        BOOL openPageFile) {
  // The running store's sink stays as it is.
  if (HoldsStore() || !sink) {
    _da32SetErrCode(DA32_ERR_NO_MEMORY, __FILE__, __LINE__);
    return FALSE;
  }
  m_pOwnedSink = std::move(sink);
  if (Start(m_pOwnedSink.get(), folder, cacheUnits, openPageFile)) return TRUE;
  m_pOwnedSink.reset();
  return FALSE;
}

BOOL CDataServer::Start(tessary::NotifySink* sink, std::string_view folder, int cacheUnits, BOOL openPageFile) {
  // A second start would leave the first one's files and symbols behind.
  if (HoldsStore() || !sink || !sink->IsAlive()) {
    _da32SetErrCode(DA32_ERR_NO_MEMORY, __FILE__, __LINE__);
    return FALSE;
  }
  constexpr std::uint32_t kFileFailure = DA32_ERR_FILE_BASE + 1;
  std::uint32_t failure = 0;
  try {
    m_nCacheBudget = tessary::PageCacheBudget(cacheUnits, tessary::PhysicalMemoryBytes());
    if (!m_symbolFile.OpenIn(folder)) {
      failure = kFileFailure;
    } else {
      m_regSymbol.Reset();
      m_regSymbol.Load();
      m_pageCache = std::make_unique<CPageCache>();
      m_pageDatabase = std::make_unique<CPageDatabase>(m_pageCache.get());
      MakeTables();
      if (!m_pageCache->Init(m_nCacheBudget, m_pageDatabase.get())) {
        failure = DA32_ERR_NO_MEMORY;
      } else if (!m_pageDatabase->OpenIn(folder, openPageFile)) {
        failure = kFileFailure;
      } else {
        LoadPagesFromNames();
        LoadCodesFromNames(tessary::kPageGroupPrefix);
        LoadCodesFromNames(tessary::kTemplatePrefix);
        LoadCodesFromNames(tessary::kExchangePrefix);
        if (!m_tickFile.OpenIn(folder))
          failure = kFileFailure;
        else
          LoadQuotesFromNames();
      }
    }
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    failure = DA32_ERR_NO_MEMORY;
  }
  if (failure != 0) {
    // Nothing of a failed start stays open.
    Stop();
    _da32SetErrCode(failure, __FILE__, __LINE__);
    return FALSE;
  }
  m_pSink = sink;
  m_rotation = {};
  m_nBatchSegment = -1;
  m_nIdlePosition = 0;
  RemovePage("0000");
  RemoveQuote("0000");
  RebuildPageList();
  return TRUE;
}

void CDataServer::DestroyTable(Table table, Table secondKey) {
  CSymbolTable* symbols = TableOf(table);
  if (!symbols) return;
  std::vector<CQZSymbolBase*> owned;
  symbols->ForEachRecord([&](void* record) {
    auto found = m_symbols.find(record);
    if (found != m_symbols.end()) owned.push_back(found->second.get());
  });
  for (CQZSymbolBase* symbol : owned) {
    if (auto* quote = dynamic_cast<CQuoteSymbol*>(symbol)) m_tickFile.FlushAll(*quote);
    symbol->SaveIfDirty();
  }
  symbols->RemoveAll();
  if (secondKey != kTableCount && TableOf(secondKey)) TableOf(secondKey)->RemoveAll();
  for (CQZSymbolBase* symbol : owned) Discard(symbol);
}

void CDataServer::SavePageTexts() {
  if (!m_pageCache) return;
  if (m_tables[kPages]) {
    std::vector<CPageSymbol*> pages;
    TableOf(kPages)->ForEachRecord([&](void* record) {
      auto found = m_symbols.find(record);
      if (found != m_symbols.end()) pages.push_back(static_cast<CPageSymbol*>(found->second.get()));
    });
    for (CPageSymbol* page : pages) m_pageCache->AgePage(*page, TRUE, tessary::kIdleSaveAge);
  }
  // Nothing may stay cached for a page that is about to go.
  m_pageCache->Flush();
}

void CDataServer::Stop() {
  m_pSink = nullptr;
  SavePageTexts();
  for (CQZSymbolBase* symbol : m_removed) Discard(symbol);
  m_removed.clear();
  if (m_tables[kPages]) {
    DestroyTable(kTemplates, kTableCount);
    DestroyTable(kPageGroups, kTableCount);
    DestroyTable(kPages, kPagesByExtId);
  }
  if (m_pageDatabase) m_pageDatabase->CloseFile();
  if (m_tables[kPages]) {
    DestroyTable(kExchanges, kTableCount);
    DestroyTable(kQuotes, kQuotesByExtCode);
  }
  for (auto& table : m_tables) table.reset();
  m_pageDatabase.reset();
  m_pageCache.reset();
  if (m_symbolFile.IsOpen()) m_regSymbol.SaveIfDirty();
  m_regSymbol.Reset();
  m_tickFile.CloseFile();
  m_symbolFile.CloseFile();
  m_pageList.clear();
  m_symbols.clear();
  m_nServerTime = 0;
  m_nBatchSegment = -1;
  m_nIdlePosition = 0;
  m_pOwnedSink.reset();
}

void CDataServer::PageAdded(CPageSymbol& page) {
  if (m_pageDatabase) m_pageDatabase->CreatePageItem(page);
  // The first direct access checks the item again.
  page.SetTextChecked(false);
}

void CDataServer::PageRemoved(CPageSymbol& page) {
  if (m_pageDatabase) m_pageDatabase->RemovePageItem(page);
}
