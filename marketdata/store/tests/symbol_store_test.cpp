/*
 * Drives the symbol store through its public functions: records go in, are looked up, counted,
 * listed, changed and removed, and a restart shows what reached the disk. The builders at the top
 * make fixed-width, blank-padded records, and the tests vary single fields of them. Where the
 * public functions show too little, a test takes the server's own page object or reads the item
 * names of the container files. Tests that touch the files themselves stop the store first.
 */
#include <algorithm>

#include "store_fixture.h"
#include "symbol_names.h"

namespace tessary::test {
namespace {

// Sorts the names, so that the expected lists do not depend on the order in which the container
// keeps its items.
std::vector<std::string> ItemNames(CQZDFFile& file) {
  std::vector<std::string> names;
  // One more character than the longest name, for the closing zero. The buffer is used again for
  // the next item, so the loop copies the name out at once.
  char name[kItemNameMax + 1];
  for (int i = 0; i < file.GetNumberOfItem(); ++i) {
    file.GetItemName(i, name);
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A record that lives to the end of the full expression that uses it.
template <class Record>
const Record* Ptr(const Record& record) {
  // The const reference lets a temporary stand where the store's functions want a pointer. Pass
  // the result straight on; kept in a variable, it would dangle after the statement.
  return &record;
}

// The name field has a fixed width and is filled with blanks instead of being closed by a zero.
tagQZISectorDef Sector(std::uint16_t number, const char* name) {
  tagQZISectorDef sector{};
  sector.sector = number;
  std::memset(sector.name, ' ', sizeof sector.name);
  // strlen leaves the closing zero out, so blanks follow the text directly. The name has to fit
  // the field, for nothing here cuts it.
  std::memcpy(sector.name, name, std::strlen(name));
  return sector;
}

// The code must be four characters long, because four bytes are copied whatever the literal holds.
tagQZIPageGroupSymbol Group(const char* code) {
  tagQZIPageGroupSymbol group{};
  group.kind = QZI_SYMBOL_PAGEGROUP;
  std::memcpy(group.code, code, 4);
  std::memset(group.name, ' ', sizeof group.name);
  group.sectorCount = 7;  // ignored: sectors come one by one
  return group;
}

// Two sessions are announced but only the first gets times; the second keeps the zeros of the
// initializer.
tagQZIExchangeSymbol Exchange(const char* code) {
  tagQZIExchangeSymbol exchange{};
  exchange.kind = QZI_SYMBOL_EXCHANGE;
  std::memcpy(exchange.code, code, 4);
  std::memset(exchange.name, ' ', sizeof exchange.name);
  exchange.sessionCount = 2;
  exchange.sessionStarts[0] = 930;
  exchange.sessionEnds[0] = 1200;
  return exchange;
}

// One region is enough for the restart test, which looks for the 79 in the region's right edge.
tagQZIPageTemplateSymbol Template(const char* id) {
  tagQZIPageTemplateSymbol pageTemplate{};
  pageTemplate.kind = QZI_SYMBOL_PAGETEMPLATE;
  std::memcpy(pageTemplate.id, id, 4);
  std::memset(pageTemplate.name, ' ', sizeof pageTemplate.name);
  pageTemplate.regionCount = 1;
  pageTemplate.regions[0] = {0, 0, 2, 79};
  return pageTemplate;
}

// Item names carry the fields that the filters use, so an item can be counted by its name. The
// helpers return the key alone, and the test puts the prefix in front.
TEST(SymbolNames, CarryTheFilterFields) {
  tagQZIPageSymbol page{};
  std::memcpy(page.id, "HK01", 4);
  std::memcpy(page.extId, "0000000001", 10);
  std::memcpy(page.groupCode, "IDX1", 4);
  page.sectors[0] = 3;
  page.sectors[1] = 12;
  EXPECT_EQ("P_" + PageItemKey(page), "P_HK010000000001IDX1,3,12");
  // Four sectors of up to two digits fit the 32 characters of a name;
  // longer ones stay out of the name only.
  page.sectors[2] = 99;
  // The name is at 28 characters once ",99" is on it. ",10000" would add six and make 34, over the
  // limit of 32, so this sector is left out of the name.
  page.sectors[3] = 10000;
  EXPECT_EQ("P_" + PageItemKey(page), "P_HK010000000001IDX1,3,12,99");

  tagQZIQuoteSymbol quote{};
  std::memcpy(quote.code, "EURU", 4);
  // The blanks that fill the code up to ten characters stay in the name, which keeps the last four
  // characters in a fixed place.
  std::memcpy(quote.extCode, "EURUSD    ", 10);
  std::memcpy(quote.exchange, "HKSE", 4);
  struct TagCase {
    std::uint16_t kind;
    const char* name;
  };
  // Kinds 0, 1 and 9 put a word of their own where the exchange would stand, although the record
  // says HKSE. Kinds 2 and 3 both keep the exchange, so a name alone cannot tell these two apart.
  for (TagCase c : {TagCase{0, "Q_EURUEURUSD    frex"}, {1, "Q_EURUEURUSD    metl"}, {9, "Q_EURUEURUSD    xrat"},
                    {2, "Q_EURUEURUSD    HKSE"}, {3, "Q_EURUEURUSD    HKSE"}}) {
    quote.quoteKind = c.kind;
    EXPECT_EQ("Q_" + QuoteItemKey(quote), c.name) << c.kind;
  }
}

// The whole list is compared, so a missing file and a stray extra one both fail the test.
TEST_F(StoreTest, FilesAreNamedExactly) {
  Server().Stop();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder)) files.push_back(entry.path().filename());
  // A directory iterator promises no order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"WqSymbol.bdf", "WqSymbol.idx", "WqSymbol.mir", "WqTick.bdf",
                                              "WqTick.idx", "WqTick.mir"}));
}

// Fills the store with one of each symbol type, restarts it and checks names, counts and records
// in that order. The counts have to come before the first lookup of a quote, because a lookup
// changes what they return.
TEST_F(StoreTest, SymbolsQuotesSlotsAndTicksPersistAcrossARestart) {
  ASSERT_TRUE(TessaryAddPageGroupSymbol(Ptr(Group("IDX1"))));
  tagQZISectorDef banks = Sector(3, "Banks");
  tagQZISectorDef energy = Sector(12, "Energy");
  ASSERT_TRUE(TessaryAddPageGroupSectorDef("IDX1", &banks));
  ASSERT_TRUE(TessaryAddPageGroupSectorDef("IDX1", &energy));
  ASSERT_TRUE(TessaryAddExchangeSymbol(Ptr(Exchange("HKSE"))));
  ASSERT_TRUE(TessaryAddPageTemplateSymbol(Ptr(Template("TPL1")), nullptr));
  tagQZIPageSymbol page = Page("HK01", "0000000001", "IDX1");
  // Both sectors go into the item name as well as into the record, which is why the name expected
  // below ends in ",3,12".
  page.sectors[0] = 3;
  page.sectors[1] = 12;
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  // A forex quote belongs to no exchange, so the "CONT" given here must not survive the add.
  tagQZIQuoteSymbol forex = Quote("EURU", kQuoteKindForex, "CONT", "EURUSD");
  tagQZIQuoteSymbol index = Quote("HSI ", kQuoteKindIndex, "HKSE", "HSI");
  tagQZIQuoteSymbol stock = Quote("0005", kQuoteKindStock, "HKSE", "HSBC");
  for (tagQZIQuoteSymbol* quote : {&forex, &index, &stock}) ASSERT_TRUE(TessaryAddQuoteSymbol(quote));
  EXPECT_EQ(std::string(forex.exchange, 4), "    ");  // blanked in the caller's record too

  char slot[256];
  std::memset(slot, 'x', sizeof slot);
  // Slots 2 and 5 get the same bytes, but different results are expected of them after the
  // restart.
  ASSERT_TRUE(TessarySetRegData(2, slot));
  ASSERT_TRUE(TessarySetRegData(5, slot));

  tagQZIFieldUpdate update{};
  std::memcpy(update.code, "0005", 4);
  update.pairCount = 2;
  update.ids[0] = 0;
  update.values[0] = 8125;
  update.ids[1] = 18;
  update.values[1] = 400;
  update.time = LocalTime(10, 0, 0);
  Server().Quotes().ApplyQuoteFields(update);
  // Only the price and the time change. The second update therefore adds another 400 to make a
  // total of 800, leaves 8125 as the previous price, and falls into a second minute record.
  update.values[0] = 8130;
  update.time = LocalTime(10, 2, 0);
  Server().Quotes().ApplyQuoteFields(update);

  Restart();

  EXPECT_EQ(ItemNames(Server().Symbols().SymbolFile()),
            (std::vector<std::string>{"A_RegSymbol", "E_HKSE", "G_IDX1", "P_HK010000000001IDX1,3,12",
                                      "Q_0005HSBC      HKSE", "Q_EURUEURUSD    frex", "Q_HSI HSI       HKSE",
                                      "T_TPL1"}));
  // Here the code loses its trailing blank, "HSI " becoming "HSI", while the symbol file keeps it
  // within the longer name. EURU and HSI have items although no update came for them.
  EXPECT_EQ(ItemNames(Server().Quotes().TickFile()), (std::vector<std::string>{"0005", "EURU", "HSI"}));

  // Before it is read, the index is what its name says: kind 3 of "HKSE".
  EXPECT_EQ(TessaryGetNumberOfQuoteSymbol("indx", 0), 0);
  // The two are 0005 and the index, whose name also ends in HKSE.
  EXPECT_EQ(TessaryGetNumberOfQuoteSymbol("HKSE", 0), 2);
  // Forex is counted correctly without reading the record, since its name has a word of its own.
  EXPECT_EQ(TessaryGetNumberOfQuoteSymbol("frex", 0), 1);
  // This lookup loads the record and with it the stored kind, so the "indx" count goes from 0 to 1
  // below.
  const tagQZIQuoteSymbol* hsi = TessaryGetQuoteSymbol("HSI ");
  ASSERT_NE(hsi, nullptr);
  EXPECT_EQ(hsi->quoteKind, kQuoteKindIndex);
  EXPECT_EQ(TessaryGetNumberOfQuoteSymbol("indx", 0), 1);

  const tagQZIPageSymbol* storedPage = TessaryGetPageSymbol("HK01");
  ASSERT_NE(storedPage, nullptr);
  // Compares all bytes of the record, the blank padding included.
  EXPECT_EQ(std::memcmp(storedPage, &page, sizeof page), 0);
  // Both lookups must give the same pointer: one record is reachable by two keys, not copied for
  // each.
  EXPECT_EQ(TessaryGetExtPageSymbol("0000000001"), storedPage);
  const tagQZIPageGroupSymbol* group = TessaryGetPageGroupSymbol("IDX1");
  ASSERT_NE(group, nullptr);
  // The 7 that Group() put in is gone; the count is that of the two sectors added one by one.
  EXPECT_EQ(group->sectorCount, 2);
  // The field in the record stays zero, and the sectors are reached through SectorDefinitions()
  // instead.
  EXPECT_EQ(group->sectorDefs, 0u);
  std::span<const tagQZISectorDef> sectors = SectorDefinitions(group);
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[1].sector, 12);
  EXPECT_EQ(TessaryGetExchangeSymbol("HKSE")->sessionStarts[0], 930);
  EXPECT_EQ(TessaryGetPageTemplateSymbol("TPL1")->regions[0].right, 79);

  char read[256];
  ASSERT_TRUE(TessaryGetRegData(2, read));
  EXPECT_EQ(std::memcmp(read, slot, sizeof read), 0);
  // Slot 5 was filled like slot 2, yet it reads as blank after the restart, while slot 2 keeps its
  // 256 bytes.
  ASSERT_TRUE(TessaryGetRegData(5, read));
  EXPECT_TRUE(CRegSymbol::IsBlank(read));

  const tagQZIQuoteSymbol* hsbc = TessaryGetQuoteSymbol("0005");
  tagQZIQuoteRec* live = nullptr;
  // The live record is read between lock and unlock, and the lock has to be given back before the
  // calls that follow.
  ASSERT_TRUE(TessaryLockQuoteRec(hsbc, &live));
  EXPECT_EQ(live->last, 8130);
  EXPECT_EQ(live->totalVolume, 800);
  EXPECT_EQ(live->previous[0], 8125);
  TessaryUnlockQuoteRec(hsbc);
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("0005"), 2);
  EXPECT_EQ(TessaryGetNumberOfMinQuoteTick("0005"), 2);
}

TEST_F(StoreTest, SlotsStartBlankAndRefuseNumbersOutside0To15) {
  char buffer[256];
  // The two ends of the valid range; the loop below starts with their nearest neighbours outside
  // it.
  for (int slot : {0, 15}) {
    ASSERT_TRUE(TessaryGetRegData(slot, buffer));
    EXPECT_TRUE(CRegSymbol::IsBlank(buffer));
  }
  for (int slot : {-1, 16, 1000}) {
    EXPECT_FALSE(TessaryGetRegData(slot, buffer)) << slot;
    EXPECT_FALSE(TessarySetRegData(slot, buffer)) << slot;
  }
}

// A second add with a known code updates the stored record in place. Some fields follow the new
// record and others keep their first value, and the test pins down which.
TEST_F(StoreTest, AddingKnownSymbolsReplacesOnlyWhatMayChange) {
  tagQZIPageSymbol page = Page("HK01", "0000000001", "IDX1");
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  CPageSymbol* stored = Server().Symbols().FindPage("HK01");
  // The flag is cleared by hand, so that the next add shows whether an identical record would set
  // it again.
  stored->m_dwFlags &= ~CQZSymbolBase::kChanged;
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  EXPECT_FALSE(stored->IsChanged());
  tagQZIPageSymbol renamed = page;
  std::memcpy(renamed.name, "Renamed", 7);
  renamed.rowsPerSegment = 40;
  ASSERT_TRUE(TessaryAddPageSymbol(&renamed));
  EXPECT_TRUE(stored->IsChanged());
  EXPECT_EQ(std::memcmp(stored->Rec().name, renamed.name, sizeof renamed.name), 0);
  // The new name was taken over but the 40 rows were not: the page keeps the 24 it was added with.
  EXPECT_EQ(stored->Rec().rowsPerSegment, 24);

  tagQZIQuoteSymbol quote = Quote("0005", 3);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  // Differs from the stored quote in kind, exchange and external code. Only the kind is taken
  // over, along with the name, decimals and price base set below.
  tagQZIQuoteSymbol changed = Quote("0005", 2, "SHSE", "OTHER");
  std::memcpy(changed.name, "New name", 8);
  changed.decimals = 3;
  changed.priceBase = 8;
  ASSERT_TRUE(TessaryAddQuoteSymbol(&changed));
  const tagQZIQuoteSymbol* storedQuote = TessaryGetQuoteSymbol("0005");
  EXPECT_EQ(std::memcmp(storedQuote->name, changed.name, sizeof changed.name), 0);
  EXPECT_EQ(storedQuote->quoteKind, 2);
  EXPECT_EQ(storedQuote->decimals, 3);
  EXPECT_EQ(storedQuote->priceBase, 8);
  EXPECT_EQ(std::string(storedQuote->exchange, 4), "HKSE");
  EXPECT_EQ(std::string(storedQuote->extCode, 10), "0005      ");

  struct Refused {
    const char* code;
  };
  // The third code has a zero byte inside. memcpy takes all four bytes, so the zero reaches the
  // record, though the failure message would print only "AB".
  for (Refused c : {Refused{"0000"}, {"A#BC"}, {"AB\0D"}}) {
    tagQZIQuoteSymbol bad = Quote("XXXX", 3);
    std::memcpy(bad.code, c.code, 4);
    EXPECT_FALSE(TessaryAddQuoteSymbol(&bad)) << c.code;
    tagQZIPageSymbol badPage = Page("XXXX", "1", "G1");
    std::memcpy(badPage.id, c.code, 4);
    EXPECT_FALSE(TessaryAddPageSymbol(&badPage)) << c.code;
  }
  // Sector number 0 is refused even with a name, and a valid number is refused without one.
  tagQZISectorDef unnumbered = Sector(0, "None");
  tagQZISectorDef unnamed{};
  unnamed.sector = 4;
  ASSERT_TRUE(TessaryAddExchangeSymbol(Ptr(Exchange("HKSE"))));
  EXPECT_FALSE(TessaryAddExchangeSectorDef("HKSE", &unnumbered));
  EXPECT_FALSE(TessaryAddExchangeSectorDef("HKSE", &unnamed));
  // Clearing the sectors of an exchange that was not added counts as success.
  EXPECT_TRUE(TessaryClearExchangeSectorDef("NONE"));
}

// The page is added with 10 rows a segment and comes back with 24. The two restarts show that the
// corrected value is first held in memory, then written.
TEST_F(StoreTest, SegmentedPagesHaveThreeSegmentsOf24Rows) {
  tagQZIPageSymbol page = Page("SEG1", "S1", "G1", kPageKindSegmented, 10);
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  Restart();
  const tagQZIPageSymbol* stored = TessaryGetPageSymbol("SEG1");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->rowsPerSegment, 24);
  CPageSymbol* symbol = Server().Symbols().FindPage("SEG1");
  // The changed flag marks that the record in memory differs from its item.
  EXPECT_TRUE(symbol->IsChanged());
  EXPECT_EQ(symbol->TotalRows(), 72);
  int segment = -1;
  int row = -1;
  // Rows count from 0 over all segments: 50 is 2 * 24 + 2, so segment 2, row 2. The last valid row
  // is 71, which is why 72 fails below.
  EXPECT_TRUE(symbol->FrameRowToSegmentRow(50, segment, row));
  EXPECT_EQ(segment, 2);
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(symbol->FrameRowToSegmentRow(72, segment, row));
  // The way back gives the first row of the segment, 2 * 24 = 48.
  EXPECT_EQ(TessaryMapSegmentToFrameRow("SEG1", 2), 48);
  Restart();  // saved again with 24
  EXPECT_FALSE(Server().Symbols().FindPage("SEG1")->IsChanged());

  tagQZIPageSymbol plain = Page("PLN1", "P1", "G1");
  ASSERT_TRUE(TessaryAddPageSymbol(&plain));
  // A page without segments maps any segment to row 0, here segment 2.
  EXPECT_EQ(TessaryMapSegmentToFrameRow("PLN1", 2), 0);
}

TEST_F(StoreTest, RemovingATemplateClearsItFromItsPages) {
  tagQZIPageSymbol first = Page("PG01", "E1", "G1");
  tagQZIPageSymbol second = Page("PG02", "E2", "G1");
  ASSERT_TRUE(TessaryAddPageSymbol(&first));
  ASSERT_TRUE(TessaryAddPageSymbol(&second));
  // The page list is a run of four-character ids with no separator, so "PG01PG02" names two pages.
  ASSERT_TRUE(TessaryAddPageTemplateSymbol(Ptr(Template("TPL1")), "PG01PG02"));
  EXPECT_EQ(std::string(TessaryGetPageSymbol("PG02")->templateId, 4), "TPL1");
  ASSERT_TRUE(TessaryDelPageTemplateSymbol("TPL1"));
  EXPECT_EQ(TessaryGetPageTemplateSymbol("TPL1"), nullptr);
  // An unset template id is four blanks, not zeros.
  EXPECT_EQ(std::string(TessaryGetPageSymbol("PG01")->templateId, 4), "    ");
  EXPECT_EQ(std::string(TessaryGetPageSymbol("PG02")->templateId, 4), "    ");
}

TEST_F(StoreTest, CountsAndListsFilterByGroupExchangeKindAndSector) {
  tagQZIPageSymbol pages[] = {Page("PG01", "E1", "G1"), Page("PG02", "E2", "G2"), Page("PG03", "E3", "G1")};
  pages[2].sectors[0] = 7;
  for (tagQZIPageSymbol& page : pages) ASSERT_TRUE(TessaryAddPageSymbol(&page));
  EXPECT_EQ(TessaryGetNumberOfPageSymbol(nullptr, 0), 3);
  EXPECT_EQ(TessaryGetNumberOfPageSymbol("G1  ", 0), 2);
  EXPECT_EQ(TessaryGetNumberOfPageSymbol("G1  ", 0x10007), 1);  // only the low 16 bits count
  // Exactly two ids of four characters; the list has no closing zero, so the string below is built
  // with its length.
  char ids[8];
  ASSERT_TRUE(TessaryGetPageSymbolIDList(ids, "G1  ", 0));
  EXPECT_EQ(std::string(ids, 8), "PG01PG03");

  tagQZIQuoteSymbol quotes[] = {Quote("0005", 3), Quote("HSBC", 3), Quote("EURU", 0, "    "),
                                Quote("SH01", 3, "SHSE"), Quote("0700", 3, "SHSE")};
  // HSBC is the only quote with a sector, which makes it the single hit of the last case.
  quotes[1].sectors[0] = 9;
  for (tagQZIQuoteSymbol& quote : quotes) ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  struct QuoteFilter {
    const char* exchange;
    int allDigits;
    int sector;
    const char* codes;
  };
  // With allDigits set to 1, codes made of digits alone drop out for HKSE and for a null exchange:
  // 0005 and 0700 are missing there. SHSE still lists 0700.
  for (QuoteFilter c : {QuoteFilter{nullptr, 0, 0, "0005HSBCEURUSH010700"}, {"HKSE", 0, 0, "0005HSBC"},
                        {"HKSE", 1, 0, "HSBC"}, {nullptr, 1, 0, "HSBCEURUSH01"}, {"SHSE", 1, 0, "SH010700"},
                        {"frex", 0, 0, "EURU"}, {"HKSE", 0, 9, "HSBC"}}) {
    int count = TessaryGetNumberOfQuoteSymbol2(c.exchange, c.allDigits, c.sector);
    // The count sizes the list at four characters a code. Any "?" left over would show that the
    // list call wrote fewer codes than were counted.
    std::string codes(static_cast<std::size_t>(count) * 4, '?');
    ASSERT_TRUE(TessaryGetQuoteSymbolIDList2(c.exchange, c.allDigits, c.sector, codes.data()));
    EXPECT_EQ(codes, c.codes) << (c.exchange ? c.exchange : "null") << " " << c.allDigits;
    // The plain count has no digit filter, so the two functions can be compared only when the flag
    // is 0.
    if (c.allDigits == 0) {
      EXPECT_EQ(TessaryGetNumberOfQuoteSymbol(c.exchange, c.sector), count);
    }
  }
}

TEST_F(StoreTest, RemovedRecordsStayReadableUntilTheStoreStops) {
  tagQZIQuoteSymbol quote = Quote("0005", 3);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  tagQZIPageSymbol page = Page("HK01", "E1", "G1");
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  // Both pointers are taken before the removal and used after it: a caller may still hold a record
  // when someone deletes its symbol.
  const tagQZIQuoteSymbol* storedQuote = TessaryGetQuoteSymbol("0005");
  const tagQZIPageSymbol* storedPage = TessaryGetPageSymbol("HK01");

  ASSERT_TRUE(TessaryDelQuoteSymbol("0005"));
  ASSERT_TRUE(TessaryDelPageSymbol("HK01"));
  EXPECT_TRUE(TessaryDelQuoteSymbol("0005"));  // unknown now: nothing to do
  EXPECT_EQ(TessaryGetQuoteSymbol("0005"), nullptr);
  EXPECT_EQ(TessaryGetPageSymbol("HK01"), nullptr);
  EXPECT_EQ(std::string(storedQuote->code, 4), "0005");
  EXPECT_EQ(std::string(storedPage->id, 4), "HK01");
  tagQZIQuoteRec* live = nullptr;
  // Locking works through the old pointer too, although a lookup by code finds nothing any more.
  EXPECT_TRUE(TessaryLockQuoteRec(storedQuote, &live));
  TessaryUnlockQuoteRec(storedQuote);

  Restart();
  EXPECT_EQ(TessaryGetQuoteSymbol("0005"), nullptr);
  EXPECT_EQ(TessaryGetNumberOfPageSymbol(nullptr, 0), 0);
  // Removing the quote took its tick item with it.
  EXPECT_TRUE(ItemNames(Server().Quotes().TickFile()).empty());
}

// Writes groups straight into the symbol file, with counts that do not match the sectors behind
// them, then lets the store load them.
TEST_F(StoreTest, StoredSectorCountsAreBoundedByTheItem) {
  Server().Stop();
  {
    CSymbolFile file;
    ASSERT_TRUE(file.OpenIn(m_folder));
    struct Stored {
      const char* code;
      std::int32_t count;
      int sectorsWritten;
    };
    for (Stored c : {Stored{"HUGE", 1000000, 1}, {"NEGA", -5, 1}, {"GOOD", 2, 2}}) {
      tagQZIPageGroupSymbol group = Group(c.code);
      group.sectorCount = c.count;
      group.sectorDefs = 0xDEADBEEF;  // a pointer from another process: ignored
      std::vector<tagQZISectorDef> sectors(static_cast<std::size_t>(c.sectorsWritten), Sector(1, "One"));
      // The item is the group record followed directly by its sectors, so its size tells how many
      // sectors are really there.
      ASSERT_TRUE(file.CreateItemEx(kPageGroupPrefix, c.code, &group, sizeof group, sectors.data(),
                                    static_cast<int>(sectors.size() * sizeof(tagQZISectorDef))));
    }
    // The file has to be closed before the store starts and opens it again.
    file.CloseFile();
  }
  ASSERT_TRUE(Start());
  struct Expected {
    const char* code;
    std::int32_t count;
  };
  // A count that does not fit the item becomes 0. HUGE is not cut down to the one sector it has.
  for (Expected c : {Expected{"HUGE", 0}, {"NEGA", 0}, {"GOOD", 2}}) {
    const tagQZIPageGroupSymbol* group = TessaryGetPageGroupSymbol(c.code);
    ASSERT_NE(group, nullptr) << c.code;
    EXPECT_EQ(group->sectorCount, c.count) << c.code;
    EXPECT_EQ(group->sectorDefs, 0u);
    EXPECT_EQ(SectorDefinitions(group).size(), static_cast<std::size_t>(c.count));
  }
}

TEST_F(StoreTest, AStoppedStoreRefusesEverything) {
  tagQZIQuoteSymbol quote = Quote("0005", 3);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  const tagQZIQuoteSymbol* stored = TessaryGetQuoteSymbol("0005");
  // A second start fails while the store runs.
  EXPECT_FALSE(Server().Start(&m_sink, m_folder));  // already running
  Server().Stop();
  char buffer[256];
  tagQZIQuoteRec* live = nullptr;
  // Once stopped, lookups give null, adds, reads and locks give false, and counts give 0, so a
  // count alone does not tell a stopped store from an empty one.
  EXPECT_EQ(TessaryGetQuoteSymbol("0005"), nullptr);
  EXPECT_FALSE(TessaryAddQuoteSymbol(&quote));
  EXPECT_FALSE(TessaryGetRegData(0, buffer));
  // The pointer dates from before the stop, and the lock must be refused all the same.
  EXPECT_FALSE(TessaryLockQuoteRec(stored, &live));
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("0005"), 0);
  EXPECT_EQ(TessaryGetNumberOfPageGroup(), 0);
}

}  // namespace
}  // namespace tessary::test
