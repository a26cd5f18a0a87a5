// The store's functions for symbols, by name.
#include "data_server.h"
#include "tessary/tessary.h"

namespace {

// Gives the symbol directory plain C entry points for pages, groups, templates, exchanges and
// quotes. Records passed by pointer are tested for null here, because the directory takes them by
// reference; codes and buffers go through as they come. Lists are filled into a buffer the caller
// has sized with the matching count function.
CSymbolDirectory& Symbols() { return CDataServer::Instance().Symbols(); }

}  // namespace

extern "C" {

// The record belongs to the store: the caller reads it but does not free it.
const tagQZIPageSymbol* TessaryGetPageSymbol(const char* id) { return Symbols().GetPage(id); }
const tagQZIPageSymbol* TessaryGetExtPageSymbol(const char* extId) { return Symbols().GetExtPage(extId); }
// The null test short-circuits, so a missing record gives 0 before it is dereferenced.
int TessaryAddPageSymbol(const tagQZIPageSymbol* page) { return page && Symbols().AddPage(*page); }
int TessaryDelPageSymbol(const char* id) { return Symbols().RemovePage(id); }
int TessaryGetNumberOfPageSymbol(const char* groupCode, int sector) { return Symbols().CountPages(groupCode, sector); }
// Needs four bytes for each page that TessaryGetNumberOfPageSymbol counts with the same group and
// sector.
int TessaryGetPageSymbolIDList(char* buffer, const char* groupCode, int sector) {
  return Symbols().ListPages(buffer, groupCode, sector, false);
}
// The same pages in extended form, so each takes kSymbolExtCodeLength bytes; a buffer sized for
// short ids does not fit.
int TessaryGetPageExtSymbolIDList(char* buffer, const char* groupCode, int sector) {
  return Symbols().ListPages(buffer, groupCode, sector, true);
}
int TessaryMapSegmentToFrameRow(const char* id, int segment) { return Symbols().MapSegmentToFrameRow(id, segment); }

int TessaryGetNumberOfPageGroup() { return Symbols().CountPageGroups(); }
int TessaryGetPageGroupIDList(char* buffer) { return Symbols().ListPageGroups(buffer); }
const tagQZIPageGroupSymbol* TessaryGetPageGroupSymbol(const char* code) { return Symbols().GetPageGroup(code); }
int TessaryAddPageGroupSymbol(const tagQZIPageGroupSymbol* group) { return group && Symbols().AddPageGroup(*group); }
// Returns success for a group that does not exist, so the result does not tell whether something
// was removed.
int TessaryDelPageGroupSymbol(const char* code) { return Symbols().RemovePageGroup(code); }
int TessaryClearPageGroupSectorDef(const char* code) { return Symbols().ClearPageGroupSectors(code); }
// A sector number of 0 or an empty name is refused further down, and so is an unknown group;
// clearing an unknown group succeeds instead.
int TessaryAddPageGroupSectorDef(const char* code, const tagQZISectorDef* sector) {
  return sector && Symbols().AddPageGroupSector(code, *sector);
}

int TessaryGetNumberOfPageTemplate() { return Symbols().CountTemplates(); }
int TessaryGetPageTemplateIDList(char* buffer) { return Symbols().ListTemplates(buffer); }
const tagQZIPageTemplateSymbol* TessaryGetPageTemplateSymbol(const char* id) { return Symbols().GetTemplate(id); }
int TessarySetPageTemplateDirty(const char* id) { return Symbols().SetTemplateDirty(id); }
// With null `pageIds` only the template is added and no page is touched. Calling it again for a
// known template is a way to assign more pages to it.
int TessaryAddPageTemplateSymbol(const tagQZIPageTemplateSymbol* pageTemplate, const char* pageIds) {
  return pageTemplate && Symbols().AddTemplate(*pageTemplate, pageIds);
}
int TessaryDelPageTemplateSymbol(const char* id) { return Symbols().RemoveTemplate(id); }

int TessaryGetNumberOfExchange() { return Symbols().CountExchanges(); }
int TessaryGetExchangeIDList(char* buffer) { return Symbols().ListExchanges(buffer); }
const tagQZIExchangeSymbol* TessaryGetExchangeSymbol(const char* code) { return Symbols().GetExchange(code); }
int TessaryAddExchangeSymbol(const tagQZIExchangeSymbol* exchange) {
  return exchange && Symbols().AddExchange(*exchange);
}
int TessaryDelExchangeSymbol(const char* code) { return Symbols().RemoveExchange(code); }
int TessaryClearExchangeSectorDef(const char* code) { return Symbols().ClearExchangeSectors(code); }
int TessaryAddExchangeSectorDef(const char* code, const tagQZISectorDef* sector) {
  return sector && Symbols().AddExchangeSector(code, *sector);
}

const tagQZIQuoteSymbol* TessaryGetQuoteSymbol(const char* code) { return Symbols().GetQuote(code); }
const tagQZIQuoteSymbol* TessaryGetExtQuoteSymbol(const char* extCode) { return Symbols().GetExtQuote(extCode); }
// The record is not const: for some quote kinds the add overwrites its exchange with blanks.
int TessaryAddQuoteSymbol(tagQZIQuoteSymbol* quote) { return quote && Symbols().AddQuote(*quote); }
int TessaryDelQuoteSymbol(const char* code) { return Symbols().RemoveQuote(code); }
// Passes false for the digit filter, so codes made only of digits are counted as well.
int TessaryGetNumberOfQuoteSymbol(const char* exchange, int sector) {
  return Symbols().CountQuotes(exchange, false, sector);
}
// The buffer comes last here, while the page lists take it first.
int TessaryGetQuoteSymbolIDList(const char* exchange, int sector, char* buffer) {
  return Symbols().ListQuotes(exchange, false, sector, buffer, false);
}
int TessaryGetQuoteExtSymbolIDList(const char* exchange, int sector, char* buffer) {
  return Symbols().ListQuotes(exchange, false, sector, buffer, true);
}
// A nonzero `allDigits` leaves digit-only codes out, and only for a null or the Hong Kong
// exchange. With the codes 1234 and ABCD, a null exchange and sector 0, the count is 1.
int TessaryGetNumberOfQuoteSymbol2(const char* exchange, int allDigits, int sector) {
  return Symbols().CountQuotes(exchange, allDigits != 0, sector);
}
// Size the buffer with TessaryGetNumberOfQuoteSymbol2 and the same three filters; the count
// without the digit filter may be larger.
int TessaryGetQuoteSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer) {
  return Symbols().ListQuotes(exchange, allDigits != 0, sector, buffer, false);
}
int TessaryGetQuoteExtSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer) {
  return Symbols().ListQuotes(exchange, allDigits != 0, sector, buffer, true);
}

}  // extern "C"

namespace tessary {

// Stands outside the C block because it returns a C++ span. The argument must be the pointer that
// TessaryGetPageGroupSymbol or TessaryGetExchangeSymbol returned: the lookup goes by address, so a
// copy of the record gives an empty span.
std::span<const tagQZISectorDef> SectorDefinitions(const void* groupOrExchange) {
  return Symbols().SectorDefinitions(groupOrExchange);
}

}  // namespace tessary
