// The feed's decoded records applied to the store, and each change reported
// to the notification window.
#include <cstring>

#include "data_server.h"
#include "tessary/notify.h"

namespace {

// The feed's layout values: 1 a page of kind 1, 3 a segmented page, any
// other a page of kind 2.
constexpr std::int32_t kLayoutKindOne = 1;
constexpr std::int32_t kLayoutSegmented = 3;

// Both lengths are deduced from the arrays, so a feed field and a store field of different size
// fail to build instead of being cut or overrun. The text is copied as it is, with no terminator
// added.
template <std::size_t N, std::size_t M>
void CopyField(char (&to)[N], const char (&from)[M]) {
  static_assert(N == M);
  std::memcpy(to, from, N);
}

tagQZIPageSymbol PageFromFeed(const tagQZIPageDef& def) {
  // Starts from zeros, so what the feed does not send, such as the sectors, is 0 and not left
  // undefined.
  tagQZIPageSymbol page{};
  page.kind = QZI_SYMBOL_PAGE;
  CopyField(page.id, def.pageId);
  CopyField(page.extId, def.extId);
  CopyField(page.groupCode, def.groupCode);
  CopyField(page.name, def.name);
  std::memset(page.templateId, ' ', sizeof page.templateId);
  // The row count is the 16 bits at the start of its field.
  const auto rows = static_cast<std::uint16_t>(def.rowCount);
  // Only 16 bits of the row count survive the cast above: 65560 becomes 24.
  if (def.layout == kLayoutKindOne) {
    page.pageKind = 1;
    page.rowsPerSegment = rows;
  } else if (def.layout == kLayoutSegmented) {
    page.pageKind = kPageKindSegmented;
    // A segmented page has a fixed segment height, so the feed's row count is not used for it.
    page.rowsPerSegment = kPageSegmentRows;
  } else {
    page.pageKind = 2;
    page.rowsPerSegment = rows;
  }
  return page;
}

// Sectors are not filled from the feed and stay 0. The numeric fields are narrowed to the 16 bits
// the store keeps.
tagQZIQuoteSymbol QuoteFromFeed(const tagQZIQuoteDef& def) {
  tagQZIQuoteSymbol quote{};
  quote.kind = QZI_SYMBOL_QUOTE;
  CopyField(quote.code, def.code);
  CopyField(quote.extCode, def.extCode);
  CopyField(quote.name, def.name);
  CopyField(quote.exchange, def.exchange);
  quote.quoteKind = static_cast<std::uint16_t>(def.kind);
  quote.priceBase = static_cast<std::uint16_t>(def.priceBase);
  quote.decimals = static_cast<std::uint16_t>(def.decimals);
  return quote;
}

// Exchanges and page groups arrive in the same layout, so the caller supplies the kind that tells
// them apart. The sector fields stay zero.
template <class Record>
Record NamedFromFeed(QZISymbolKind kind, const tagQZINamedCode& def) {
  Record record{};
  record.kind = kind;
  CopyField(record.code, def.code);
  CopyField(record.name, def.name);
  return record;
}

}  // namespace

// The notice and the added record it points to live on the stack, so a sink has to finish with
// them before Notify returns. The 1 marks an add, the 0 in RemoveAndReport a removal. A repeated
// add of a known symbol also returns TRUE and is reported again.
void CDataServer::ReportAdded(const void* record) {
  tagQZISymbolNotify notice{record, 1};
  Notify(QIN_SYMBOLCHANGED, reinterpret_cast<std::intptr_t>(&notice));
}

void CDataServer::RemoveAndReport(CSymbolDirectory::Table table, const char* code,
                                  BOOL (CSymbolDirectory::*remove)(const char*)) {
  // The record's address has to be fetched before the removal, because the code no longer leads to
  // it afterwards. An unknown code gives null and no notice.
  const void* record = m_symbols.LoadStored(table, code);
  if (!record || !(m_symbols.*remove)(code)) return;
  // This address is used after the symbol was removed, so a retired symbol must stay in memory at
  // least until the notice has been handled.
  tagQZISymbolNotify notice{record, 0};
  Notify(QIN_SYMBOLCHANGED, reinterpret_cast<std::intptr_t>(&notice));
}

// The type alone decides how the record is read, so the caller must pass the structure that
// belongs to it; nothing in the record is checked against the type.
void CDataServer::OnFrameUpdate(int type, const void* record) {
  if (!IsRunning() || !record) return;
  const tessary::Notifier::Checked checked(m_notifier);
  switch (type) {
    case FU_QUOTEFIELDS:
      m_quotes.ApplyQuoteFields(*static_cast<const tagQZIFieldUpdate*>(record));
      break;
    case FU_PAGEROWS:
      m_pages.ApplyPageRows(*static_cast<const tagQZIPageText*>(record));
      break;
    case FU_ADDQUOTE: {
      tagQZIQuoteSymbol quote = QuoteFromFeed(*static_cast<const tagQZIQuoteDef*>(record));
      // The quote is not const because AddQuote may blank its exchange; the report then carries
      // the blanked form.
      if (m_symbols.AddQuote(quote)) ReportAdded(&quote);
      break;
    }
    case FU_DELQUOTE:
      RemoveAndReport(CSymbolDirectory::kQuotes, static_cast<const tagQZICodePair*>(record)->code,
                      &CSymbolDirectory::RemoveQuote);
      break;
    case FU_ADDPAGE: {
      const tagQZIPageSymbol page = PageFromFeed(*static_cast<const tagQZIPageDef*>(record));
      if (m_symbols.AddPage(page)) ReportAdded(&page);
      break;
    }
    case FU_DELPAGE:
      RemoveAndReport(CSymbolDirectory::kPages, static_cast<const tagQZICodePair*>(record)->code,
                      &CSymbolDirectory::RemovePage);
      break;
    case FU_ADDEXCHANGE: {
      const auto exchange = NamedFromFeed<tagQZIExchangeSymbol>(QZI_SYMBOL_EXCHANGE,
                                                                *static_cast<const tagQZINamedCode*>(record));
      if (m_symbols.AddExchange(exchange)) ReportAdded(&exchange);
      break;
    }
    case FU_ADDPAGEGROUP: {
      const auto group = NamedFromFeed<tagQZIPageGroupSymbol>(QZI_SYMBOL_PAGEGROUP,
                                                              *static_cast<const tagQZINamedCode*>(record));
      if (m_symbols.AddPageGroup(group)) ReportAdded(&group);
      break;
    }
    case FU_DELEXCHANGE:
      // Here the record is the bare code itself, unlike the code pair that quote and page removals
      // bring.
      RemoveAndReport(CSymbolDirectory::kExchanges, static_cast<const char*>(record),
                      &CSymbolDirectory::RemoveExchange);
      break;
    case FU_DELPAGEGROUP:
      RemoveAndReport(CSymbolDirectory::kPageGroups, static_cast<const char*>(record),
                      &CSymbolDirectory::RemovePageGroup);
      break;
    case FU_SERVERTIME: {
      std::int32_t time = 0;
      // Copied bytewise, so the record need not be aligned for an integer. The time then travels
      // as the notice's value itself, not as an address.
      std::memcpy(&time, record, sizeof time);
      // The handlers see the time before the store's clock takes it.
      Notify(QIN_SERVERTIME, time);
      m_quotes.SetServerTime(time);
      break;
    }
    case FU_BLANKPAGES:
      m_pages.BlankPages(*static_cast<const tagQZIBlankPages*>(record));
      break;
    case FU_QUOTESNAPSHOT:
      m_quotes.ApplyQuoteSnapshot(*static_cast<const tagQZISnapshot*>(record));
      break;
    case FU_TICKHISTORY:
      m_quotes.ApplyTickHistory(*static_cast<const tagQZITickBlock*>(record));
      break;
    default:
      break;  // other types are not the store's
  }
}
