/*
 * Turns page and quote records into item keys and list entries back into provisional records. A
 * key has fixed columns: code at 0, extended code at 4, group, exchange or kind tag at 14, then
 * sectors from 18 on. The two directions must agree on these columns, since an entry is cut by
 * position alone. Small checks on codes stand beside them.
 */
#include "symbol_names.h"

#include <cstring>

namespace tessary {
namespace {

constexpr std::string_view kAlphabet = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.?@abcdefghijklmnopqrstuvwxyz";
// The fixed columns take 18 of these 30 characters, which leaves 12 for sectors.
constexpr std::size_t kNameRoom = 30;  // 32 characters less the prefix

struct KindTagEntry {
  std::uint16_t kind;
  const char* tag;
};
constexpr KindTagEntry kKindTags[] = {
    {kQuoteKindForex, "frex"}, {kQuoteKindMetal, "metl"}, {kQuoteKindIndex, "indx"}, {kQuoteKindRate, "xrat"}};

void AppendSectors(std::string& key, const std::uint16_t (&sectors)[kSymbolSectors]) {
  for (std::uint16_t sector : sectors) {
    // A zero ends the sector list, so sectors behind a zero never reach the name.
    if (sector == 0) break;
    std::string part = "," + std::to_string(sector);
    // Sectors 12, 345 and 6789 bring the key from 18 to 21, 25 and exactly 30 characters; a fourth
    // would end the loop, so the name holds the leading sectors without gaps.
    if (key.size() + part.size() > kNameRoom) break;
    key += part;
  }
}

void SectorsFromEntry(std::string_view rest, std::uint16_t (&sectors)[kSymbolSectors]) {
  std::memset(sectors, 0, sizeof sectors);
  int used = 0;
  std::size_t at = 0;
  // Parsing ends at the first character that is not a comma where one is due, such as the blank
  // fill of a list entry; ",12,7" gives 12 and 7, the rest stay zero.
  while (used < kSymbolSectors && at < rest.size() && rest[at] == ',') {
    ++at;
    unsigned value = 0;
    while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') {
      value = value * 10 + static_cast<unsigned>(rest[at] - '0');
      // Capping at each digit keeps the value from wrapping: 70000 becomes 65535, however many
      // digits follow.
      if (value > 0xFFFF) value = 0xFFFF;
      ++at;
    }
    sectors[used++] = static_cast<std::uint16_t>(value);
  }
}

void CopyField(char* to, std::string_view entry, std::size_t from, std::size_t length) {
  // Blanks go in first, so a short entry, or one that ends before the column, still gives a full
  // field without a terminator.
  std::memset(to, ' ', length);
  if (from < entry.size()) std::memcpy(to, entry.data() + from, std::min(length, entry.size() - from));
}

}  // namespace

bool InCodeAlphabet(const char* code, int length) {
  for (int i = 0; i < length; ++i)
    if (code[i] == 0 || kAlphabet.find(code[i]) == std::string_view::npos) return false;
  return true;
}

bool IsZeroCode(const char* code) { return std::memcmp(code, "0000", kSymbolCodeLength) == 0; }

bool IsAllDigits(const char* code) {
  for (int i = 0; i < kSymbolCodeLength; ++i)
    if (code[i] < '0' || code[i] > '9') return false;
  return true;
}

const char* KindTag(std::uint16_t quoteKind) {
  for (const KindTagEntry& entry : kKindTags)
    if (entry.kind == quoteKind) return entry.tag;
  return nullptr;
}

std::string PageItemKey(const tagQZIPageSymbol& page) {
  std::string key(page.id, kSymbolCodeLength);
  key.append(page.extId, kSymbolExtCodeLength);
  key.append(page.groupCode, kSymbolCodeLength);
  AppendSectors(key, page.sectors);
  return key;
}

std::string QuoteItemKey(const tagQZIQuoteSymbol& quote) {
  std::string key(quote.code, kSymbolCodeLength);
  key.append(quote.extCode, kSymbolExtCodeLength);
  // KindTag must know each kind that passes this test, as a null tag cannot be appended.
  if (IsQuotedPairKind(quote.quoteKind))
    key.append(KindTag(quote.quoteKind), kSymbolCodeLength);
  else
    key.append(quote.exchange, kSymbolCodeLength);
  AppendSectors(key, quote.sectors);
  return key;
}

void PageFromEntry(std::string_view entry, tagQZIPageSymbol& page) {
  std::memset(&page, 0, sizeof page);
  page.kind = QZI_SYMBOL_PAGE;
  CopyField(page.id, entry, 0, kSymbolCodeLength);
  CopyField(page.extId, entry, 4, kSymbolExtCodeLength);
  CopyField(page.groupCode, entry, 14, kSymbolCodeLength);
  std::memset(page.templateId, ' ', kSymbolCodeLength);
  if (entry.size() > 18) SectorsFromEntry(entry.substr(18), page.sectors);
}

void QuoteFromEntry(std::string_view entry, tagQZIQuoteSymbol& quote) {
  std::memset(&quote, 0, sizeof quote);
  quote.kind = QZI_SYMBOL_QUOTE;
  CopyField(quote.code, entry, 0, kSymbolCodeLength);
  CopyField(quote.extCode, entry, 4, kSymbolExtCodeLength);
  std::memset(quote.name, ' ', kSymbolNameLength);
  char tag[kSymbolCodeLength];
  CopyField(tag, entry, 14, kSymbolCodeLength);
  // Until the record is read, a tag that is no quoted-pair kind names the exchange.
  quote.quoteKind = kQuoteKindStock;
  std::memcpy(quote.exchange, tag, kSymbolCodeLength);
  // A matching tag, such as "frex", sets the kind and blanks the exchange, because the tag stood
  // in the exchange's column.
  for (std::uint16_t kind : {kQuoteKindForex, kQuoteKindMetal, kQuoteKindRate}) {
    if (std::memcmp(tag, KindTag(kind), kSymbolCodeLength) == 0) {
      quote.quoteKind = kind;
      std::memset(quote.exchange, ' ', kSymbolCodeLength);
    }
  }
  if (entry.size() > 18) SectorsFromEntry(entry.substr(18), quote.sectors);
}

std::string KeyFromEntry(std::string_view entry) {
  // Only trailing blanks go; blanks inside the fixed columns stay, and an all-blank entry gives an
  // empty key.
  std::size_t end = entry.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(entry.substr(0, end + 1));
}

}  // namespace tessary
