// What a cell shows for live records the store took from feed records.
#include <limits>

#include "quote_fixture.h"

namespace quotetest {
namespace {

using qel::kSlotDown;
using qel::kSlotGridBack;
using qel::kSlotSteady;
using qel::kSlotUp;
using qel::QuoteMark;

// Puts a snapshot into the store, then presents one field of the resulting live record, so the
// tests cover the store's conversion together with the cell's text and colours.
class QuoteCellsTest : public ::testing::Test {
 protected:
  // The last two arguments show in the prices: with 10 and 2, 1250 reads 12.50; with 8 and 1, the
  // last digit counts eighths.
  void SetUp() override {
    m_store.AddQuote("0005", Big5("匯豐控股"), 3, 10, 2);
    m_store.AddQuote("0008", "Eighths", 3, 8, 1);
    m_store.AddQuote("EURU", "Euro", 0, 10, 2);
  }
  // Stores the snapshot before locking the record, so the cell is built from the new values, and
  // returns the cell by value after the unlock. EXPECT is used because gtest's ASSERT macros need
  // a void function.
  qel::QuoteCell Cell(const char* code, const tagQZISnapshot& snapshot, int field, bool flashing = false,
                      int alert = 0) {
    Store::Snapshot(snapshot);
    const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code);
    tagQZIQuoteRec* live = nullptr;
    EXPECT_TRUE(TessaryLockQuoteRec(symbol, &live));
    const qel::QuoteCell cell = qel::PresentQuoteCell(*symbol, live, field, flashing, alert);
    TessaryUnlockQuoteRec(symbol);
    return cell;
  }
  // Last 12.50 against a close of 12.00, so the change is +0.50 and the ratio 50/1200, or +4.17%.
  static tagQZISnapshot Base() { return Store::Quote("0005", 1250, 1200); }

  Store m_store;
};

// Bid, ask, change and average price take the up, down or steady colour by comparison with the
// close. Other fields, such as open and high/low ratio, keep a colour of their own, and so do the
// cells that come out empty.
TEST_F(QuoteCellsTest, FieldsShowTheirValuesAndColours) {
  struct Case {
    const char* name;
    const char* code;
    tagQZISnapshot snapshot;
    int field;
    std::string text;
    int textSlot;
  };
  // Takes the snapshot by value, so each case alters its own copy and differs from the base only
  // in the fields it names.
  auto with = [](tagQZISnapshot s, auto change) {
    change(s);
    return s;
  };
  // Worked values: 10 million at bid and 30 million at ask give 25/75, the bid share first. A
  // volume of -1294967296 is read as unsigned, 3000000000, hence 3.000B and again 25/75. High/low
  // is (1260-1200)/1200, or 5.00%. The average is 245000/200 = 1225, shown as 12.25, while
  // 3e38/1e-30 is beyond a float and leaves the cell empty. In eighths, 1010 less 1004 is four
  // eighths, +0*4, not six. The spot of a pair shortens the ask 12.56 to its last two digits.
  const Case cases[] = {
      {"empty value", "0005", with(Base(), [](auto& s) { s.bid = 0; }), qel::kFieldBid, "", 86 + 4},
      {"time in local time", "0005", Base(), qel::kFieldTime, "03/01 10:00", 86},
      {"name decoded", "0005", Base(), qel::kFieldName, "匯豐控股", 87},
      {"bid above close", "0005", with(Base(), [](auto& s) { s.bid = 1210; }), qel::kFieldBid, "12.10", kSlotUp},
      {"ask below close", "0005", with(Base(), [](auto& s) { s.ask = 1190; }), qel::kFieldAsk, "11.90", kSlotDown},
      {"open in its field colour", "0005", with(Base(), [](auto& s) { s.open = 1300; }), qel::kFieldOpen, "13.00", 92},
      {"change with a plus", "0005", Base(), qel::kFieldChange, "+0.50", kSlotUp},
      {"change down", "0005", Store::Quote("0005", 1150, 1200), qel::kFieldChange, "-0.50", kSlotDown},
      {"change steady", "0005", Store::Quote("0005", 1200, 1200), qel::kFieldChange, "0.00", kSlotSteady},
      {"change in eighths", "0008", Store::Quote("0008", 1010, 1004), qel::kFieldChange, "+0*4", kSlotUp},
      {"change ratio", "0005", Base(), qel::kFieldChangeRatio, "+4.17%", kSlotUp},
      {"change ratio without close", "0005", Store::Quote("0005", 1250, 0), qel::kFieldChangeRatio, "", 86 + 16},
      {"bid/ask ratio", "0005", with(Base(), [](auto& s) { s.volumeAtAsk = 30000000; s.volumeAtBid = 10000000; }),
       qel::kFieldBARatio, "25/75", kSlotUp},
      {"bid/ask ratio of unsigned volumes", "0005",
       with(Base(), [](auto& s) { s.volumeAtAsk = -1294967296; s.volumeAtBid = 1000000000; }), qel::kFieldBARatio,
       "25/75", kSlotUp},
      {"high/low ratio", "0005", with(Base(), [](auto& s) { s.high = 1260; s.low = 1200; }), qel::kFieldHLRatio,
       "5.00%", 86 + 20},
      {"high/low ratio needs high above low", "0005", with(Base(), [](auto& s) { s.high = 1200; s.low = 1200; }),
       qel::kFieldHLRatio, "", 86 + 20},
      {"volume past 31 bits", "0005", with(Base(), [](auto& s) { s.totalVolume = -1294967296; }),
       qel::kFieldTotalVolume, "3.000B", 86 + 11},
      {"average price", "0005", with(Base(), [](auto& s) { s.volumeSum = 200; s.turnoverSum = 245000; }),
       qel::kFieldAvgPrice, "12.25", kSlotUp},
      {"average price not finite", "0005",
       with(Base(), [](auto& s) { s.volumeSum = 1e-30f; s.turnoverSum = 3e38f; }), qel::kFieldAvgPrice, "", 86 + 22},
      {"spot of a pair", "EURU", with(Store::Quote("EURU", 1200, 1200), [](auto& s) { s.bid = 1234; s.ask = 1256; }),
       qel::kFieldSpot, "12.34/56", 86 + 28},
      {"spot of a stock is the last", "0005", Base(), qel::kFieldSpot, "12.50", 86 + 28},
      {"last 1", "0005", with(Base(), [](auto& s) { s.previous1 = 1100; }), qel::kFieldLast1, "11.00", kSlotDown},
  };
  for (const Case& c : cases) {
    const qel::QuoteCell cell = Cell(c.code, c.snapshot, c.field);
    EXPECT_EQ(cell.text, c.text) << c.name;
    // The name cell is checked for its text and background only.
    if (c.field != qel::kFieldName) EXPECT_EQ(cell.textSlot, c.textSlot) << c.name;
    // No case passes an alert, so the background stays the grid's.
    EXPECT_EQ(cell.backSlot, kSlotGridBack) << c.name;
  }
}

// Mark and colour answer different questions. The mark compares last with previous1, or with the
// close when previous1 is 0; its colour compares last with the close. The text keeps slot 89 until
// it flashes, and then takes the colour against the close.
TEST_F(QuoteCellsTest, LastCarriesItsDirectionAndFlashesAgainstTheClose) {
  struct Case {
    const char* name;
    std::int32_t last, previous1, close, nominal;
    QuoteMark mark;
    int markSlot;
    int flashSlot;
  };
  // In the second case 1250 is below 1260, so the mark points down, yet it is above the close of
  // 1200, so mark and flash are in the up colour. With no close the mark falls back to the field
  // colour 89 and the flash to steady. A nominal price replaces the arrow but leaves the colours
  // alone.
  const Case cases[] = {
      {"up from last 1, above close", 1250, 1240, 1200, 0, QuoteMark::kUp, kSlotUp, kSlotUp},
      {"down from last 1, above close", 1250, 1260, 1200, 0, QuoteMark::kDown, kSlotUp, kSlotUp},
      {"no last 1: against the close", 1150, 0, 1200, 0, QuoteMark::kDown, kSlotDown, kSlotDown},
      {"unchanged", 1200, 1200, 1200, 0, QuoteMark::kNone, kSlotSteady, kSlotSteady},
      {"no close: field colour", 1250, 1240, 0, 0, QuoteMark::kUp, 89, kSlotSteady},
      {"nominal", 1250, 1240, 1200, 1, QuoteMark::kNominal, kSlotUp, kSlotUp},
  };
  for (const Case& c : cases) {
    tagQZISnapshot snapshot = Store::Quote("0005", c.last, c.close);
    snapshot.previous1 = c.previous1;
    snapshot.nominal = c.nominal;
    const qel::QuoteCell normal = Cell("0005", snapshot, qel::kFieldLast);
    EXPECT_EQ(normal.mark, c.mark) << c.name;
    EXPECT_EQ(normal.markSlot, c.markSlot) << c.name;
    EXPECT_EQ(normal.textSlot, 89) << c.name;
    EXPECT_EQ(Cell("0005", snapshot, qel::kFieldLast, true).textSlot, c.flashSlot) << c.name;
  }
}

// A bid equal to value34 and an ask equal to value35 are highlighted by swapping colours: the text
// takes the grid's background slot and the background takes up for the bid, down for the ask.
TEST_F(QuoteCellsTest, Values34And35HighlightAndAlertsColourTheRow) {
  tagQZISnapshot snapshot = Base();
  snapshot.bid = 1210;
  snapshot.ask = 1220;
  snapshot.value34 = 1210;
  snapshot.value35 = 1220;
  qel::QuoteCell bid = Cell("0005", snapshot, qel::kFieldBid);
  EXPECT_EQ(bid.textSlot, kSlotGridBack);
  EXPECT_EQ(bid.backSlot, kSlotUp);
  EXPECT_EQ(Cell("0005", snapshot, qel::kFieldAsk).backSlot, kSlotDown);
  // Both values must be set.
  snapshot.value35 = 0;
  EXPECT_EQ(Cell("0005", snapshot, qel::kFieldBid).backSlot, kSlotGridBack);
  // An alert row takes the place of every other colour, the empty cells too.
  const qel::QuoteCell above = Cell("0005", snapshot, qel::kFieldBid, false, 2);
  EXPECT_EQ(above.textSlot, kSlotGridBack);
  EXPECT_EQ(above.backSlot, qel::kSlotAlertAbove);
  EXPECT_EQ(Cell("0005", snapshot, qel::kFieldPreVolume, false, 1).backSlot, qel::kSlotAlertBelow);
  // A record that cannot be had: no text, the alert colours still.
  const qel::QuoteCell none = qel::PresentQuoteCell(*TessaryGetQuoteSymbol("0005"), nullptr, qel::kFieldLast, false, 1);
  EXPECT_EQ(none.text, "");
  EXPECT_EQ(none.backSlot, qel::kSlotAlertBelow);
}

// Compares two records field by field; the result must be exactly 1 or -1, and must change sign
// when the operands are swapped, as a sort relies on.
TEST_F(QuoteCellsTest, ComparisonsAreBySignAndByEachSymbolsDecimals) {
  // Three decimals against the two of 0005, so raw prices of the two symbols cannot be compared
  // directly.
  m_store.AddQuote("0001", "One", 3, 10, 3);
  struct Case {
    const char* name;
    int field;
    tagQZISnapshot first, second;
    int order;
  };
  auto with = [](const char* code, auto change) {
    tagQZISnapshot s = Store::Quote(code, 1000, 1000);
    change(s);
    return s;
  };
  // 1250 with two decimals is 12.50 and beats 12000 with three, 12.000, though the raw number is
  // smaller. A volume of -100 stands for 4294967196 and beats 2000000000. Equal volumes of two
  // billion give a bid share of 50, below the 75 of 3 against 1, although their sum exceeds 31
  // bits. The change ratios pair a huge rise with a fall of nearly 100%.
  const Case cases[] = {
      {"prices by their decimals", qel::kFieldLast, with("0005", [](auto& s) { s.last = 1250; }),
       with("0001", [](auto& s) { s.last = 12000; }), 1},
      {"volumes past 31 bits", qel::kFieldTotalVolume, with("0005", [](auto& s) { s.totalVolume = -100; }),
       with("0001", [](auto& s) { s.totalVolume = 2000000000; }), 1},
      {"volumes far apart", qel::kFieldVolume, with("0005", [](auto& s) { s.tradeVolume = 2000000000; }),
       with("0001", [](auto& s) { s.tradeVolume = 1; }), 1},
      {"bid/ask ratios of big volumes", qel::kFieldBARatio,
       with("0005", [](auto& s) { s.volumeAtAsk = 2000000000; s.volumeAtBid = 2000000000; }),
       with("0001", [](auto& s) { s.volumeAtAsk = 1; s.volumeAtBid = 3; }), -1},
      {"change ratios", qel::kFieldChangeRatio, with("0005", [](auto& s) { s.last = 2000000000; s.previousClose = 1; }),
       with("0001", [](auto& s) { s.last = 1; s.previousClose = 2000000000; }), 1},
      {"codes", qel::kFieldId, Store::Quote("0005", 1, 1), Store::Quote("0001", 1, 1), 1},
  };
  for (const Case& c : cases) {
    Store::Snapshot(c.first);
    Store::Snapshot(c.second);
    // The code is taken as exactly four bytes, and the temporary string supplies the terminator
    // for the lookup.
    const tagQZIQuoteSymbol* a = TessaryGetQuoteSymbol(std::string(c.first.code, 4).c_str());
    const tagQZIQuoteSymbol* b = TessaryGetQuoteSymbol(std::string(c.second.code, 4).c_str());
    tagQZIQuoteRec *liveA = nullptr, *liveB = nullptr;
    // ASSERT ends the test here, so a failed lock never leads to comparing a null record.
    ASSERT_TRUE(TessaryLockQuoteRec(a, &liveA));
    ASSERT_TRUE(TessaryLockQuoteRec(b, &liveB));
    EXPECT_EQ(qel::CompareQuoteField(*a, liveA, 0, *b, liveB, 1, c.field), c.order) << c.name;
    // The 0 and 1 travel with their symbols, so the swapped call describes the same two rows.
    EXPECT_EQ(qel::CompareQuoteField(*b, liveB, 1, *a, liveA, 0, c.field), -c.order) << c.name;
    TessaryUnlockQuoteRec(a);
    TessaryUnlockQuoteRec(b);
  }
}

}  // namespace
}  // namespace quotetest
