// The store's functions for symbols, by name.
#include "data_server.h"
#include "tessary/tessary.h"

namespace {

CDataServer& Server() { return CDataServer::Instance(); }

}  // namespace

extern "C" {

const tagQZIPageSymbol* TessaryGetPageSymbol(const char* id) { return Server().GetPage(id); }
const tagQZIPageSymbol* TessaryGetExtPageSymbol(const char* extId) { return Server().GetExtPage(extId); }
int TessaryAddPageSymbol(const tagQZIPageSymbol* page) { return page && Server().AddPage(*page); }
int TessaryDelPageSymbol(const char* id) { return Server().RemovePage(id); }
int TessaryGetNumberOfPageSymbol(const char* groupCode, int sector) { return Server().CountPages(groupCode, sector); }
int TessaryGetPageSymbolIDList(char* buffer, const char* groupCode, int sector) {
  return Server().ListPages(buffer, groupCode, sector, false);
}
int TessaryGetPageExtSymbolIDList(char* buffer, const char* groupCode, int sector) {
  return Server().ListPages(buffer, groupCode, sector, true);
}
int TessaryMapSegmentToFrameRow(const char* id, int segment) { return Server().MapSegmentToFrameRow(id, segment); }

int TessaryGetNumberOfPageGroup() { return Server().CountPageGroups(); }
int TessaryGetPageGroupIDList(char* buffer) { return Server().ListPageGroups(buffer); }
const tagQZIPageGroupSymbol* TessaryGetPageGroupSymbol(const char* code) { return Server().GetPageGroup(code); }
int TessaryAddPageGroupSymbol(const tagQZIPageGroupSymbol* group) { return group && Server().AddPageGroup(*group); }
int TessaryDelPageGroupSymbol(const char* code) { return Server().RemovePageGroup(code); }
int TessaryClearPageGroupSectorDef(const char* code) { return Server().ClearPageGroupSectors(code); }
int TessaryAddPageGroupSectorDef(const char* code, const tagQZISectorDef* sector) {
  return sector && Server().AddPageGroupSector(code, *sector);
}

int TessaryGetNumberOfPageTemplate() { return Server().CountTemplates(); }
int TessaryGetPageTemplateIDList(char* buffer) { return Server().ListTemplates(buffer); }
const tagQZIPageTemplateSymbol* TessaryGetPageTemplateSymbol(const char* id) { return Server().GetTemplate(id); }
int TessarySetPageTemplateDirty(const char* id) { return Server().SetTemplateDirty(id); }
int TessaryAddPageTemplateSymbol(const tagQZIPageTemplateSymbol* pageTemplate, const char* pageIds) {
  return pageTemplate && Server().AddTemplate(*pageTemplate, pageIds);
}
int TessaryDelPageTemplateSymbol(const char* id) { return Server().RemoveTemplate(id); }

int TessaryGetNumberOfExchange() { return Server().CountExchanges(); }
int TessaryGetExchangeIDList(char* buffer) { return Server().ListExchanges(buffer); }
const tagQZIExchangeSymbol* TessaryGetExchangeSymbol(const char* code) { return Server().GetExchange(code); }
int TessaryAddExchangeSymbol(const tagQZIExchangeSymbol* exchange) {
  return exchange && Server().AddExchange(*exchange);
}
int TessaryDelExchangeSymbol(const char* code) { return Server().RemoveExchange(code); }
int TessaryClearExchangeSectorDef(const char* code) { return Server().ClearExchangeSectors(code); }
int TessaryAddExchangeSectorDef(const char* code, const tagQZISectorDef* sector) {
  return sector && Server().AddExchangeSector(code, *sector);
}

const tagQZIQuoteSymbol* TessaryGetQuoteSymbol(const char* code) { return Server().GetQuote(code); }
const tagQZIQuoteSymbol* TessaryGetExtQuoteSymbol(const char* extCode) { return Server().GetExtQuote(extCode); }
int TessaryAddQuoteSymbol(tagQZIQuoteSymbol* quote) { return quote && Server().AddQuote(*quote); }
int TessaryDelQuoteSymbol(const char* code) { return Server().RemoveQuote(code); }
int TessaryGetNumberOfQuoteSymbol(const char* exchange, int sector) {
  return Server().CountQuotes(exchange, false, sector);
}
int TessaryGetQuoteSymbolIDList(const char* exchange, int sector, char* buffer) {
  return Server().ListQuotes(exchange, false, sector, buffer, false);
}
int TessaryGetQuoteExtSymbolIDList(const char* exchange, int sector, char* buffer) {
  return Server().ListQuotes(exchange, false, sector, buffer, true);
}
int TessaryGetNumberOfQuoteSymbol2(const char* exchange, int allDigits, int sector) {
  return Server().CountQuotes(exchange, allDigits != 0, sector);
}
int TessaryGetQuoteSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer) {
  return Server().ListQuotes(exchange, allDigits != 0, sector, buffer, false);
}
int TessaryGetQuoteExtSymbolIDList2(const char* exchange, int allDigits, int sector, char* buffer) {
  return Server().ListQuotes(exchange, allDigits != 0, sector, buffer, true);
}

}  // extern "C"

namespace tessary {

std::span<const tagQZISectorDef> SectorDefinitions(const void* groupOrExchange) {
  return Server().SectorDefinitions(groupOrExchange);
}

}  // namespace tessary
