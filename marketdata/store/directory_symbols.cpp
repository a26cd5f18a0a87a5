// Pages, page groups, page templates and exchanges of the symbol directory.
#include <algorithm>
#include <cstring>

#include "symbol_directory.h"
#include "symbol_names.h"

namespace {

// Keeps the pages, page groups, page templates and exchanges, each in a table that leads from a
// code to a record address, and from there through m_symbols to the owning object. Adds create the
// symbol file's item first, then hand the object to the directory, then enter it in the table;
// removals by code drop the item first, so a file failure leaves the symbol in place. Pages have a
// second table by extended id and a page list, rebuilt after each add or removal that succeeds.
// Templates are tied to pages by the template id in the page's record, so adding or removing one
// may change pages too.
std::string_view Code(const char* code) { return {code, kSymbolCodeLength}; }

// The address of the record identifies the symbol everywhere; const is cast away only because the
// tables hold plain void pointers.
void* Key(const CQZSymbolBase& symbol) { return const_cast<void*>(symbol.RecordAddress()); }

}  // namespace

// Lookups.

const tagQZIPageSymbol* CSymbolDirectory::GetPage(const char* id) {
  CPageSymbol* page = FindLoaded<CPageSymbol>(kPages, id);
  // The result points at the symbol's own record and not at a copy, so it belongs to the directory
  // and shows later changes.
  return page ? &page->Rec() : nullptr;
}

const tagQZIPageSymbol* CSymbolDirectory::GetExtPage(const char* extId) {
  CPageSymbol* page = FindLoaded<CPageSymbol>(kPagesByExtId, extId);
  return page ? &page->Rec() : nullptr;
}

// Gives the object instead of its record, for callers that must mark the page changed or ask it
// for its frame rows.
CPageSymbol* CSymbolDirectory::FindPage(const char* id) { return FindLoaded<CPageSymbol>(kPages, id); }

const tagQZIPageGroupSymbol* CSymbolDirectory::GetPageGroup(const char* code) {
  CPageGroupSymbol* group = FindLoaded<CPageGroupSymbol>(kPageGroups, code);
  return group ? &group->Rec() : nullptr;
}

const tagQZIPageTemplateSymbol* CSymbolDirectory::GetTemplate(const char* id) {
  CPageTemplateSymbol* pageTemplate = FindLoaded<CPageTemplateSymbol>(kTemplates, id);
  return pageTemplate ? &pageTemplate->Rec() : nullptr;
}

const tagQZIExchangeSymbol* CSymbolDirectory::GetExchange(const char* code) {
  CExchangeSymbol* exchange = FindLoaded<CExchangeSymbol>(kExchanges, code);
  return exchange ? &exchange->Rec() : nullptr;
}

// Pages.

BOOL CSymbolDirectory::AddPage(const tagQZIPageSymbol& page) {
  if (!Ready(kPages)) return FALSE;
  if (!tessary::InCodeAlphabet(page.id, kSymbolCodeLength) || !tessary::InCodeAlphabet(page.extId, 4) ||
      !tessary::InCodeAlphabet(page.groupCode, kSymbolCodeLength) || tessary::IsZeroCode(page.id))
    return FALSE;
  // Held until the page list is rebuilt, so the list is made from the table as this add left it.
  std::lock_guard hold(*TableOf(kPages));
  if (CPageSymbol* existing = TableOf(kPages)->Find<CPageSymbol>(page.id)) {
    if (!existing->Load()) return FALSE;
    // Only the name of a known page is taken over.
    if (std::memcmp(&existing->Rec(), &page, sizeof page) != 0) {
      // Copying the whole record would wipe the template set by AddTemplate, because a page from
      // the feed arrives with a blank one.
      std::memcpy(existing->Rec().name, page.name, kSymbolNameLength);
      existing->SetChanged();
    }
  } else {
    auto made = std::make_unique<CPageSymbol>(&m_symbolFile, TableOf(kPages), page,
                                              tessary::PageItemKey(page));
    if (!m_symbolFile.CreateItem(tessary::kPagePrefix, made->ItemKey(), &page, sizeof page)) return FALSE;
    CPageSymbol* symbol = Adopt(std::move(made));
    // The texts part hears of the page once its item exists and the directory owns it, but before
    // a lookup by id can reach it.
    m_texts.PageAdded(*symbol);
    symbol->SetLoaded();
    if (!TableOf(kPages)->AddEntry(symbol->Rec().id, Key(*symbol))) {
      Discard(symbol);
      return FALSE;
    }
    TableOf(kPagesByExtId)->AddEntry(symbol->Rec().extId, Key(*symbol));
  }
  // RemoveTemplate walks this list to find the pages of a template, so a page missing from it
  // would keep the id of a removed template.
  RebuildPageList();
  return TRUE;
}

BOOL CSymbolDirectory::RemovePage(const char* id) {
  // Pages and quotes share RemoveNamed; the member pointer names the field that leads to the
  // second table's entry, and the lambda passes the page to the texts part.
  if (!RemoveNamed<CPageSymbol>(kPages, kPagesByExtId, &tagQZIPageSymbol::extId, tessary::kPagePrefix, id,
                                [&](CPageSymbol& page) { m_texts.PageRemoved(page); }))
    return FALSE;
  RebuildPageList();
  return TRUE;
}

int CSymbolDirectory::CountPages(const char* groupCode, int sector) {
  if (!Ready(kPages)) return 0;
  std::lock_guard hold(*TableOf(kPages));
  const auto wanted = static_cast<std::uint16_t>(sector);
  // Without a group or sector to match, the table's own entry count is the answer and no record is
  // visited.
  if (!groupCode && wanted == 0) return TableOf(kPages)->GetNumberOfEntries();
  int count = 0;
  TableOf(kPages)->ForEach<tagQZIPageSymbol>([&](const tagQZIPageSymbol& page) {
    if (groupCode && std::memcmp(page.groupCode, groupCode, kSymbolCodeLength) != 0) return;
    // A page holds several sectors and one match is enough; sector 0 asks for no particular one.
    if (wanted != 0 && std::find(std::begin(page.sectors), std::end(page.sectors), wanted) == std::end(page.sectors))
      return;
    ++count;
  });
  return count;
}

// Applies the same tests as CountPages, so the caller can size the buffer with that count. Nothing
// here checks the size: five pages in short form need 20 bytes.
BOOL CSymbolDirectory::ListPages(char* buffer, const char* groupCode, int sector, bool extended) {
  if (!Ready(kPages) || !buffer) return FALSE;
  std::lock_guard hold(*TableOf(kPages));
  const auto wanted = static_cast<std::uint16_t>(sector);
  TableOf(kPages)->ForEach<tagQZIPageSymbol>([&](const tagQZIPageSymbol& page) {
    if (groupCode && std::memcmp(page.groupCode, groupCode, kSymbolCodeLength) != 0) return;
    if (wanted != 0 && std::find(std::begin(page.sectors), std::end(page.sectors), wanted) == std::end(page.sectors))
      return;
    if (extended) {
      std::memcpy(buffer, page.extId, kSymbolExtCodeLength);
      buffer += kSymbolExtCodeLength;
    } else {
      std::memcpy(buffer, page.id, kSymbolCodeLength);
      buffer += kSymbolCodeLength;
    }
  });
  return TRUE;
}

int CSymbolDirectory::MapSegmentToFrameRow(const char* id, int segment) {
  CPageSymbol* page = FindPage(id);
  // Segments run from 0 to kPageSegments - 1. An unknown page or a segment outside that range
  // gives 0, not a separate error value.
  if (!page || segment < 0 || segment >= kPageSegments) return 0;
  return page->FirstFrameRowOfSegment(segment);
}

// Page groups and exchanges.

template <class Symbol, class Record>
BOOL CSymbolDirectory::AddSectorSymbol(Table table, std::string_view prefix, const Record& record) {
  if (!Ready(table) || !tessary::InCodeAlphabet(record.code, kSymbolCodeLength)) return FALSE;
  std::lock_guard hold(*TableOf(table));
  // A known code counts as success and nothing is taken over: adding a group again under another
  // name returns TRUE and keeps the stored name.
  if (TableOf(table)->template Find<Symbol>(record.code)) return TRUE;
  // Sector definitions come only one by one, after the symbol.
  Record rec = record;
  rec.sectorCount = 0;
  rec.sectorDefs = 0;
  // The item is written with the size of the bare record, which is why the sector count must be 0
  // by now. If the item cannot be made, the code never reaches the table.
  if (!m_symbolFile.CreateItem(prefix, Code(rec.code), &rec, sizeof rec)) return FALSE;
  Symbol* symbol = Adopt(std::make_unique<Symbol>(&m_symbolFile, TableOf(table), rec));
  symbol->SetLoaded();
  if (!TableOf(table)->AddEntry(symbol->Rec().code, Key(*symbol))) {
    Discard(symbol);
    return FALSE;
  }
  return TRUE;
}

BOOL CSymbolDirectory::AddPageGroup(const tagQZIPageGroupSymbol& group) {
  return AddSectorSymbol<CPageGroupSymbol>(kPageGroups, tessary::kPageGroupPrefix, group);
}

BOOL CSymbolDirectory::AddExchange(const tagQZIExchangeSymbol& exchange) {
  return AddSectorSymbol<CExchangeSymbol>(kExchanges, tessary::kExchangePrefix, exchange);
}

BOOL CSymbolDirectory::RemoveByCode(Table table, std::string_view prefix, const char* code) {
  if (!Ready(table) || !code) return FALSE;
  std::lock_guard hold(*TableOf(table));
  void* record = nullptr;
  // Removing an unknown code is a success, since the wanted state is already there.
  if (!TableOf(table)->LookUp(code, record)) return TRUE;
  auto found = m_symbols.find(record);
  if (found == m_symbols.end()) return FALSE;
  // The file comes first: when its item cannot be removed, the table entry and the symbol are
  // still untouched.
  if (!m_symbolFile.RemoveItem(prefix, Code(code))) return FALSE;
  TableOf(table)->RemoveEntry(code);
  // The entry is gone before the symbol is retired, so no lookup by code can reach a retired
  // symbol.
  Retire(found->second.get());
  return TRUE;
}

BOOL CSymbolDirectory::RemovePageGroup(const char* code) { return RemoveByCode(kPageGroups, tessary::kPageGroupPrefix, code); }

BOOL CSymbolDirectory::RemoveExchange(const char* code) { return RemoveByCode(kExchanges, tessary::kExchangePrefix, code); }

// One routine for both edits: a definition to append, or null to clear them all. For an unknown
// code a clear returns TRUE, as there is nothing to clear, while an append returns FALSE.
template <class Symbol>
BOOL CSymbolDirectory::EditSectors(Table table, const char* code, const tagQZISectorDef* append) {
  if (!Ready(table) || !code) return FALSE;
  // Sector 0 means "any" in the count and list filters, so it cannot serve as the number of a
  // definition; a definition without a name is refused as well.
  if (append && (append->sector == 0 || append->name[0] == 0)) return FALSE;
  std::lock_guard hold(*TableOf(table));
  Symbol* symbol = TableOf(table)->template Find<Symbol>(code);
  if (!symbol || !symbol->Load()) return append ? FALSE : TRUE;
  if (append)
    symbol->AppendSector(*append);
  else
    symbol->ClearSectors();
  return TRUE;
}

BOOL CSymbolDirectory::ClearPageGroupSectors(const char* code) {
  return EditSectors<CPageGroupSymbol>(kPageGroups, code, nullptr);
}

BOOL CSymbolDirectory::AddPageGroupSector(const char* code, const tagQZISectorDef& sector) {
  return EditSectors<CPageGroupSymbol>(kPageGroups, code, &sector);
}

BOOL CSymbolDirectory::ClearExchangeSectors(const char* code) {
  return EditSectors<CExchangeSymbol>(kExchanges, code, nullptr);
}

BOOL CSymbolDirectory::AddExchangeSector(const char* code, const tagQZISectorDef& sector) {
  return EditSectors<CExchangeSymbol>(kExchanges, code, &sector);
}

// Takes the address of a stored record, as GetPageGroup and GetExchange return it, not a code.
// Another kind of symbol, an unknown address or a stopped store gives an empty span. The span is
// only a view, so it should not be kept across an edit of the sectors.
std::span<const tagQZISectorDef> CSymbolDirectory::SectorDefinitions(const void* groupOrExchange) {
  if (!m_notifier.IsRunning()) return {};
  auto found = m_symbols.find(groupOrExchange);
  if (found == m_symbols.end()) return {};
  if (auto* group = dynamic_cast<CPageGroupSymbol*>(found->second.get())) return group->Sectors();
  if (auto* exchange = dynamic_cast<CExchangeSymbol*>(found->second.get())) return exchange->Sectors();
  return {};
}

int CSymbolDirectory::CountPageGroups() { return Ready(kPageGroups) ? TableOf(kPageGroups)->GetNumberOfEntries() : 0; }

int CSymbolDirectory::CountTemplates() { return Ready(kTemplates) ? TableOf(kTemplates)->GetNumberOfEntries() : 0; }

int CSymbolDirectory::CountExchanges() { return Ready(kExchanges) ? TableOf(kExchanges)->GetNumberOfEntries() : 0; }

namespace {

// Writes the first four bytes of every record after the kind: its code.
BOOL ListCodes(CSymbolTable& table, char* buffer) {
  if (!buffer) return FALSE;
  std::lock_guard hold(table);
  // Works on raw addresses so that one routine serves three record types. It relies on each of
  // them starting with a four-byte kind followed directly by the code; a field put between the two
  // would be listed instead.
  table.ForEachRecord([&](void* record) {
    std::memcpy(buffer, static_cast<const char*>(record) + sizeof(std::int32_t), kSymbolCodeLength);
    buffer += kSymbolCodeLength;
  });
  return TRUE;
}

}  // namespace

// The order matters: the table is dereferenced only after Ready has confirmed it.
BOOL CSymbolDirectory::ListPageGroups(char* buffer) { return Ready(kPageGroups) && ListCodes(*TableOf(kPageGroups), buffer); }

BOOL CSymbolDirectory::ListTemplates(char* buffer) { return Ready(kTemplates) && ListCodes(*TableOf(kTemplates), buffer); }

BOOL CSymbolDirectory::ListExchanges(char* buffer) { return Ready(kExchanges) && ListCodes(*TableOf(kExchanges), buffer); }

// Page templates.

BOOL CSymbolDirectory::AddTemplate(const tagQZIPageTemplateSymbol& pageTemplate, const char* pageIds) {
  if (!Ready(kTemplates) || !tessary::InCodeAlphabet(pageTemplate.id, kSymbolCodeLength)) return FALSE;
  {
    std::lock_guard hold(*TableOf(kTemplates));
    // A known template is left as stored, but the pages named in `pageIds` are still assigned to
    // it below.
    if (!TableOf(kTemplates)->Find<CPageTemplateSymbol>(pageTemplate.id)) {
      if (!m_symbolFile.CreateItem(tessary::kTemplatePrefix, Code(pageTemplate.id), &pageTemplate,
                                   sizeof pageTemplate))
        return FALSE;
      auto* symbol =
          Adopt(std::make_unique<CPageTemplateSymbol>(&m_symbolFile, TableOf(kTemplates), pageTemplate));
      symbol->SetLoaded();
      if (!TableOf(kTemplates)->AddEntry(symbol->Rec().id, Key(*symbol))) {
        Discard(symbol);
        return FALSE;
      }
    }
  }
  // The templates' section is left before the pages' is taken.
  if (pageIds && Ready(kPages)) {
    std::lock_guard hold(*TableOf(kPages));
    // The ids stand back to back and a zero byte ends the list. After "P001P002" the third pass
    // sees the zero in its first place and stops without reading on, so one closing zero is
    // enough.
    for (const char* id = pageIds; id[0] && id[1] && id[2] && id[3]; id += kSymbolCodeLength) {
      CPageSymbol* page = FindPage(id);
      // Unknown pages are skipped, and a page that already has this template is not marked
      // changed.
      if (!page || std::memcmp(page->Rec().templateId, pageTemplate.id, kSymbolCodeLength) == 0) continue;
      std::memcpy(page->Rec().templateId, pageTemplate.id, kSymbolCodeLength);
      page->SetChanged();
    }
  }
  return TRUE;
}

BOOL CSymbolDirectory::RemoveTemplate(const char* id) {
  if (!Ready(kTemplates) || !id) return FALSE;
  char removed[kSymbolCodeLength];
  // Copied before the removal, because the caller's pointer may lead into the very record that is
  // being removed.
  std::memcpy(removed, id, sizeof removed);
  {
    std::lock_guard hold(*TableOf(kTemplates));
    void* record = nullptr;
    // RemoveByCode would also accept an unknown id; asking here first saves the walk over the
    // pages.
    if (!TableOf(kTemplates)->LookUp(id, record)) return TRUE;
    // RemoveByCode takes the same table's lock again, so that lock must be one a thread can enter
    // twice.
    if (!RemoveByCode(kTemplates, tessary::kTemplatePrefix, id)) return FALSE;
  }
  if (!Ready(kPages)) return TRUE;
  std::lock_guard hold(*TableOf(kPages));
  // Like AddTemplate, this starts after the templates' lock is released, so the two locks are not
  // held together here.
  for (const tessary::PageId& pageId : m_pageList) {
    CPageSymbol* page = FindPage(pageId.data());
    if (!page || std::memcmp(page->Rec().templateId, removed, sizeof removed) != 0) continue;
    // Blanks mean "no template"; PageFromFeed writes the same for a new page.
    std::memset(page->Rec().templateId, ' ', kSymbolCodeLength);
    page->SetChanged();
  }
  return TRUE;
}

BOOL CSymbolDirectory::SetTemplateDirty(const char* id) {
  CPageTemplateSymbol* pageTemplate = FindLoaded<CPageTemplateSymbol>(kTemplates, id);
  if (!pageTemplate) return FALSE;
  // Nothing is compared: the template counts as changed even when its bytes are the same.
  pageTemplate->SetChanged();
  return TRUE;
}
