#pragma once

// The symbol records of the store. They are also the exchange format of the
// whole system: stored byte for byte in the symbol file, handed to the
// terminal as pointers into the store, and built by the symbol description
// reader. Character fields are blank-padded and not terminated; names are 32
// Big5 bytes. Every layout is pinned below.

#include <cstddef>
#include <cstdint>

// The first 32-bit word of every record.
enum QZISymbolKind : std::int32_t {
  QZI_SYMBOL_PAGE = 1,
  QZI_SYMBOL_PAGEGROUP = 2,
  QZI_SYMBOL_PAGETEMPLATE = 3,
  QZI_SYMBOL_EXCHANGE = 5,
  QZI_SYMBOL_QUOTE = 6,
};

inline constexpr int kSymbolCodeLength = 4;
inline constexpr int kSymbolExtCodeLength = 10;
inline constexpr int kSymbolNameLength = 32;
inline constexpr int kSymbolSectors = 4;
inline constexpr int kPageTemplateRegions = 32;

// Page kinds: 1 and 2 plain, 3 segmented into three segments of 24 rows.
inline constexpr std::uint16_t kPageKindSegmented = 3;
inline constexpr int kPageSegments = 3;
inline constexpr int kPageSegmentRows = 24;

struct tagQZIPageSymbol {
  std::int32_t kind;  // QZI_SYMBOL_PAGE
  char id[kSymbolCodeLength];
  char extId[kSymbolExtCodeLength];
  char name[kSymbolNameLength];
  char groupCode[kSymbolCodeLength];
  char templateId[kSymbolCodeLength];  // 4 blanks for none
  std::uint16_t pageKind;
  std::uint16_t rowsPerSegment;  // always 24 for a segmented page
  std::uint16_t sectors[kSymbolSectors];  // used ones first, 0 for unused
  std::uint8_t unused[2];
};
static_assert(sizeof(tagQZIPageSymbol) == 72);
static_assert(offsetof(tagQZIPageSymbol, id) == 4);
static_assert(offsetof(tagQZIPageSymbol, extId) == 8);
static_assert(offsetof(tagQZIPageSymbol, name) == 18);
static_assert(offsetof(tagQZIPageSymbol, groupCode) == 50);
static_assert(offsetof(tagQZIPageSymbol, templateId) == 54);
static_assert(offsetof(tagQZIPageSymbol, pageKind) == 58);
static_assert(offsetof(tagQZIPageSymbol, rowsPerSegment) == 60);
static_assert(offsetof(tagQZIPageSymbol, sectors) == 62);

// A sector of a page group or an exchange: 34 bytes, no padding.
struct tagQZISectorDef {
  std::uint16_t sector;  // above 0
  char name[kSymbolNameLength];
};
static_assert(sizeof(tagQZISectorDef) == 34);

// The sector-array field is 32 bits wide in files and records, so it cannot
// hold a pointer here: the store keeps it 0 and the definitions beside the
// record (tessary::SectorDefinitions).
struct tagQZIPageGroupSymbol {
  std::int32_t kind;  // QZI_SYMBOL_PAGEGROUP
  char code[kSymbolCodeLength];
  char name[kSymbolNameLength];
  std::int32_t sectorCount;
  std::uint32_t sectorDefs;
};
static_assert(sizeof(tagQZIPageGroupSymbol) == 48);
static_assert(offsetof(tagQZIPageGroupSymbol, sectorCount) == 40);
static_assert(offsetof(tagQZIPageGroupSymbol, sectorDefs) == 44);

struct tagQZIPageRegion {
  std::int32_t top;
  std::int32_t left;
  std::int32_t bottom;
  std::int32_t right;
};
static_assert(sizeof(tagQZIPageRegion) == 16);

struct tagQZIPageTemplateSymbol {
  std::int32_t kind;  // QZI_SYMBOL_PAGETEMPLATE
  char id[kSymbolCodeLength];
  char name[kSymbolNameLength];
  std::int32_t regionCount;  // 0 to 32
  tagQZIPageRegion regions[kPageTemplateRegions];
  // Bytes 0 to 2: the region's three attribute bytes; byte 3 is 0.
  std::uint32_t attributes[kPageTemplateRegions];
};
static_assert(sizeof(tagQZIPageTemplateSymbol) == 684);
static_assert(offsetof(tagQZIPageTemplateSymbol, regionCount) == 40);
static_assert(offsetof(tagQZIPageTemplateSymbol, regions) == 44);
static_assert(offsetof(tagQZIPageTemplateSymbol, attributes) == 556);

struct tagQZIExchangeSymbol {
  std::int32_t kind;  // QZI_SYMBOL_EXCHANGE
  char code[kSymbolCodeLength];
  char name[kSymbolNameLength];
  std::int32_t sessionCount;      // 0 to 2
  std::int32_t sessionStarts[2];  // hhmm
  std::int32_t sessionEnds[2];    // hhmm
  std::int32_t sectorCount;
  std::uint32_t sectorDefs;  // as in tagQZIPageGroupSymbol
};
static_assert(sizeof(tagQZIExchangeSymbol) == 68);
static_assert(offsetof(tagQZIExchangeSymbol, sessionCount) == 40);
static_assert(offsetof(tagQZIExchangeSymbol, sessionStarts) == 44);
static_assert(offsetof(tagQZIExchangeSymbol, sessionEnds) == 52);
static_assert(offsetof(tagQZIExchangeSymbol, sectorCount) == 60);
static_assert(offsetof(tagQZIExchangeSymbol, sectorDefs) == 64);

// Quote kinds that are quoted pairs with a status text in place of an
// exchange code, and their tags in item names and filters.
inline constexpr std::uint16_t kQuoteKindForex = 0;   // "frex"
inline constexpr std::uint16_t kQuoteKindMetal = 1;   // "metl"
inline constexpr std::uint16_t kQuoteKindIndex = 2;   // "indx"
inline constexpr std::uint16_t kQuoteKindStock = 3;   // until its record is read
inline constexpr std::uint16_t kQuoteKindRate = 9;    // "xrat"

struct tagQZIQuoteSymbol {
  std::int32_t kind;  // QZI_SYMBOL_QUOTE
  char code[kSymbolCodeLength];
  char extCode[kSymbolExtCodeLength];
  char name[kSymbolNameLength];
  char exchange[kSymbolCodeLength];  // the status text for quote kinds 0, 1 and 9
  std::uint16_t quoteKind;
  std::uint16_t decimals;   // note: before the price base, unlike the feed's definition
  std::uint16_t priceBase;  // 10 for decimal prices
  std::uint16_t sectors[kSymbolSectors];
};
static_assert(sizeof(tagQZIQuoteSymbol) == 68);
static_assert(offsetof(tagQZIQuoteSymbol, extCode) == 8);
static_assert(offsetof(tagQZIQuoteSymbol, name) == 18);
static_assert(offsetof(tagQZIQuoteSymbol, exchange) == 50);
static_assert(offsetof(tagQZIQuoteSymbol, quoteKind) == 54);
static_assert(offsetof(tagQZIQuoteSymbol, decimals) == 56);
static_assert(offsetof(tagQZIQuoteSymbol, priceBase) == 58);
static_assert(offsetof(tagQZIQuoteSymbol, sectors) == 60);

inline constexpr bool IsQuotedPairKind(std::uint16_t quoteKind) {
  return quoteKind == kQuoteKindForex || quoteKind == kQuoteKindMetal || quoteKind == kQuoteKindRate;
}
