/*
 * Applies feed updates to a quote's live record and checks the record, the notifications with
 * their change masks, and the stored ticks. The table holds a start record, the updates and the
 * complete expected record for each case; one parameterized test writes the start record straight
 * into the locked live record, applies the updates and compares. The tests after it cover
 * snapshots, clearing and the counting of locks. A live record is reached through a lock, so the
 * tests unlock only after they have finished looking at it.
 */
#include <climits>

#include "store_fixture.h"

namespace tessary::test {
namespace {

constexpr std::int32_t kT0 = 1709258400;  // 2024-03-01 10:00 in UTC+8
// The rollover cases add 9 hours to 10:00, which is 19:00 on the same date. The gap alone has to
// start the new day, without a change of date.
constexpr std::int32_t kHour = 3600;

// One field id with its value. In the cases id 0 sets the last price, 3 the open, 11 the nominal
// price, 12 the bid and 18 the trade volume. The second value matters for id 1, a quoted pair:
// 1000 and 1010 become bid and ask.
struct Pair {
  std::int32_t id, value, value2 = 0;
};

struct Update {
  std::int32_t time;
  std::vector<Pair> pairs;
  // An empty text copies no bytes and leaves the update's status zeroed. Cases without a text
  // expect no 0x800000 in their masks.
  const char* status = "";
  int pairCount = -1;  // -1: the number of pairs given
};

struct QuoteCase {
  const char* name;
  std::uint16_t kind;
  // Written over the live record as it stands, so a case can start from a state no update sequence
  // has to produce, such as a bid without a last price.
  tagQZIQuoteRec initial;
  // Applied in order to the same record, so a later update sees what an earlier one left. The
  // nominal price of 1005 becomes the previous close when the next trade starts a new day.
  std::vector<Update> updates;
  // The whole record after the last update. Fields not named are zero and are checked as zero, so
  // an omitted bid means that the bid was cleared. A total volume past 32 bits wraps: 0x7FFFFFF0 +
  // 0x20 is 0x80000010, which is INT_MIN + 0x10.
  tagQZIQuoteRec expected;
  std::vector<QuoteChangeMask> masks;  // one per notification
  // In the order they were stored. The direction is 2 for a trade at the ask, 1 for one at the bid
  // and 0 for a quoted pair, which is stored with volume 1.
  std::vector<Stru_TickRec> ticks;
  std::vector<std::string> statuses = {};  // the status text at each notification, when checked
};

// A case prints as its name, so test lists and failures name it.
void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

// In the first case 200 trade at 1050, the ask, so they count as volume at the ask and the
// turnover is 1050 x 200 = 210000. The high rises from 1040 to 1050, the old last of 1000 moves to
// the previous prices, and bid, ask and their quantities end at zero. In the rollover case the old
// last of 1000 becomes the previous close and the total of 5000 the previous total, while open,
// high and low restart at 1020.
const QuoteCase kCases[] = {
    {"trade with volume on a traded kind",
     3,
     {.time = kT0, .last = 1000, .bid = 1040, .ask = 1050, .open = 1000, .high = 1040, .low = 990,
      .bidQuantity = 5, .askQuantity = 7},
     {{kT0 + 60, {{0, 1050}, {18, 200}}}},
     {.time = kT0 + 60, .last = 1050, .previous = {1000}, .open = 1000, .high = 1050, .low = 990,
      .tradeVolume = 200, .totalVolume = 200, .volumeAtAsk = 200, .volumeSum = 200.0f, .turnoverSum = 210000.0f},
     {0x3F | 0x3000 | 0x200 | 0x4040 | 0x8080},
     {{kT0 + 60, 1050, 200, 2}}},
    {"trade at the bid",
     3,
     {.time = kT0, .last = 1000, .bid = 990, .ask = 1000},
     {{kT0 + 5, {{0, 990}, {18, 10}}}},
     {.time = kT0 + 5, .last = 990, .previous = {1000}, .open = 990, .high = 990, .low = 990, .tradeVolume = 10,
      .totalVolume = 10, .volumeAtBid = 10, .volumeSum = 10.0f, .turnoverSum = 9900.0f},
     {0x3F | 0x3000 | 0x700 | 0x4040 | 0x8080},
     {{kT0 + 5, 990, 10, 1}}},
    {"rollover 9 hours after the record's time",
     3,
     {.time = kT0, .last = 1000, .open = 995, .high = 1010, .low = 990, .previousClose = 950, .totalVolume = 5000},
     {{kT0 + 9 * kHour, {{0, 1020}}}},
     {.time = kT0 + 9 * kHour, .last = 1020, .open = 1020, .high = 1020, .low = 1020, .previousClose = 1000,
      .previousTotalVolume = 5000},
     {kQuoteMaskAll},
     {}},
    {"a last of 0 keeps time, previous close and volume through a rollover",
     3,
     {.time = kT0, .bid = 900, .previousClose = 950, .previousTotalVolume = 4000},
     {{kT0 + 9 * kHour, {{12, 910}}}},
     {.time = kT0, .bid = 910, .previousClose = 950, .previousTotalVolume = 4000},
     {kQuoteMaskAll},
     {}},
    {"a nominal price, then a trade that starts a new day",
     3,
     {.time = kT0, .last = 1000, .open = 1000, .high = 1000, .low = 1000},
     {{kT0 + 60, {{11, 1005}}}, {kT0 + 120, {{0, 1010}}}},
     {.time = kT0 + 120, .last = 1010, .open = 1010, .high = 1010, .low = 1010, .previousClose = 1005},
     {0x3F | 0x200, kQuoteMaskAll},
     {}},
    {"a crossed bid on an index clears the ask",
     2,
     {.time = kT0, .last = 1000, .bid = 990, .ask = 1000, .bidQuantity = 5, .askQuantity = 6},
     {{kT0 + 10, {{12, 1000}}}},
     {.time = kT0, .last = 1000, .bid = 1000, .bidQuantity = 5},
     {0x40 | 0x8080},
     {}},
    {"a quoted pair on a metal is ignored",
     1,
     {.time = kT0, .last = 990},
     {{kT0 + 10, {{1, 1000, 1010}}}},
     {.time = kT0, .last = 990},
     {},
     {}},
    {"a quoted pair on a currency sets last, bid and ask and adds a tick",
     0,
     {.time = kT0, .last = 990},
     {{kT0 + 10, {{1, 1000, 1010}}}},
     {.time = kT0 + 10, .last = 1000, .previous = {990}, .bid = 1000, .ask = 1010, .open = 1000, .high = 1000,
      .low = 1000},
     {0xC2 | 0x700},
     {{kT0 + 10, 1000, 1, 0}}},
    {"ids that no reader uses change nothing",
     3,
     {.time = kT0, .last = 1000},
     {{kT0 + 10, {{4, 5}, {5, 5}, {9, 1}, {36, 3}, {40, 1}}}},
     {.time = kT0, .last = 1000},
     {},
     {}},
    {"the status text rotates over five updates",
     0,
     {.time = kT0, .last = 1000},
     {{kT0, {}, "CIGH"}, {kT0, {}, "CIGH"}, {kT0, {}, "CIGH"}, {kT0, {}, "CIGH"}, {kT0, {}, "CIGH"}},
     {.time = kT0, .last = 1000},
     {0x800000, 0x800000, 0x800000, 0x800000, 0x800000},
     {},
     {"CIGH", "ELFT", "NEFB", "CFBR", "CIGH"}},
    {"a pair count beyond 10 reads only the 10 pairs",
     3,
     {.time = kT0, .last = 1000},
     {{kT0, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}, {3, 10}}, "", 50}},
     {.time = kT0, .last = 1000, .open = 10},
     {0x100},
     {}},
    {"the total volume wraps at 32 bits",
     3,
     {.time = kT0, .last = 1000, .totalVolume = 0x7FFFFFF0},
     {{kT0, {{18, 0x20}}}},
     {.time = kT0, .last = 1000, .tradeVolume = 0x20, .totalVolume = INT_MIN + 0x10},
     {0x3000},
     {}},
};

// The fixture starts a store in a new folder for each case, so the cases can share the code Q001
// without finding each other's ticks.
class QuoteUpdateTest : public StoreTest, public ::testing::WithParamInterface<QuoteCase> {};

TEST_P(QuoteUpdateTest, AppliesFieldUpdates) {
  const QuoteCase& c = GetParam();
  tagQZIQuoteSymbol def = Quote("Q001", c.kind);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&def));
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol("Q001");
  ASSERT_NE(quote, nullptr);
  tagQZIQuoteRec* live = nullptr;
  // The updates change the record in place, so this pointer shows their result later. The lock
  // must be held until the last look at it.
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &live));
  *live = c.initial;

  for (const Update& u : c.updates) {
    tagQZIFieldUpdate update{};
    std::memcpy(update.code, "Q001", 4);
    // A given count is passed on as it is. The case with 50 fills only ten pairs, and its open
    // must end at 10, the value of the tenth.
    update.pairCount = u.pairCount >= 0 ? u.pairCount : static_cast<int>(u.pairs.size());
    for (std::size_t i = 0; i < u.pairs.size(); ++i) {
      update.ids[i] = u.pairs[i].id;
      update.values[i] = u.pairs[i].value;
      update.values2[i] = u.pairs[i].value2;
    }
    update.time = u.time;
    std::memcpy(update.status, u.status, std::strlen(u.status));
    Server().Quotes().ApplyQuoteFields(update);
  }

  // Compares all bytes, floats included, so even a field no case thought of would show.
  EXPECT_EQ(std::memcmp(live, &c.expected, sizeof *live), 0);
  // Goes over the same record again in 32-bit steps, so that a failure names the position of the
  // field that differs.
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(reinterpret_cast<const std::int32_t*>(live)[i], reinterpret_cast<const std::int32_t*>(&c.expected)[i])
        << "field " << i;
  // Stops here when the counts differ, because the loop below uses one index for both lists.
  ASSERT_EQ(m_sink.notices.size(), c.masks.size());
  for (std::size_t i = 0; i < c.masks.size(); ++i) {
    EXPECT_EQ(m_sink.notices[i].code, QIN_QUOTE);
    EXPECT_EQ(m_sink.notices[i].mask, c.masks[i]) << "notification " << i;
    EXPECT_TRUE(m_sink.notices[i].hasLive);
    if (!c.statuses.empty()) {
      EXPECT_EQ(m_sink.notices[i].status, c.statuses[i]);
    }
  }
  EXPECT_EQ(Ticks("Q001"), c.ticks);
  TessaryUnlockQuoteRec(quote);
}

// Test names may hold only letters, digits and underscores, and must be unique. Each run of other
// characters becomes one underscore: "the record's time" gives "the_record_s_time". Two cases that
// differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteUpdateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             if (std::isalnum(static_cast<unsigned char>(*p)))
                               name += *p;
                             else if (!name.empty() && name.back() != '_')
                               name += '_';
                           }
                           return name;
                         });

TEST_F(StoreTest, SnapshotReplacesTheLiveRecordAndKeepsTheTicks) {
  tagQZIQuoteSymbol def = Quote("Q002", 3);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&def));
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol("Q002");
  tagQZIQuoteRec* live = nullptr;
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &live));
  // A leftover the snapshot does not supply. It must read 0 afterwards, which shows that the
  // record is replaced and not merged.
  live->previous[2] = 77;
  tagQZISnapshot snapshot{};
  std::memcpy(snapshot.code, "Q002", 4);
  snapshot.time = kT0;
  snapshot.last = 1000;
  snapshot.previous1 = 990;
  snapshot.bid = 995;
  snapshot.value34 = 34;
  snapshot.previousTotalVolume = 12345;
  snapshot.turnoverSum = 1.5f;
  snapshot.nominal = 1;
  Server().Quotes().ApplyQuoteSnapshot(snapshot);
  EXPECT_EQ(live->time, kT0);
  EXPECT_EQ(live->previous[0], 990);
  EXPECT_EQ(live->previous[2], 0);
  EXPECT_EQ(live->bid, 995);
  EXPECT_EQ(live->value34, 34);
  EXPECT_EQ(live->previousTotalVolume, 12345);
  EXPECT_EQ(live->turnoverSum, 1.5f);
  EXPECT_EQ(live->nominal, 1);
  ASSERT_EQ(m_sink.notices.size(), 1u);
  // A snapshot reports the full mask, whichever fields really differ.
  EXPECT_EQ(m_sink.notices[0].mask, kQuoteMaskAll);
  TessaryUnlockQuoteRec(quote);
}

TEST_F(StoreTest, ClearQuoteRecKeepsTheTimeAndBlanksTheStatus) {
  tagQZIQuoteSymbol def = Quote("Q003", 0);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&def));
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol("Q003");
  tagQZIQuoteRec* live = nullptr;
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &live));
  *live = {.time = kT0, .last = 5, .bid = 4};
  // Puts a status text into the store's own symbol record, which callers get as const, so that
  // there is something to blank.
  std::memcpy(const_cast<char*>(quote->exchange), "ABCD", 4);
  EXPECT_TRUE(TessaryClearQuoteRec("Q003"));
  EXPECT_EQ(live->time, kT0);
  EXPECT_EQ(live->last, 0);
  // The field has a fixed width and is blanked with spaces, not with zero bytes.
  EXPECT_EQ(std::string(quote->exchange, 4), "    ");
  // Clearing is silent, and an unknown code is answered with false.
  EXPECT_TRUE(m_sink.notices.empty());
  EXPECT_FALSE(TessaryClearQuoteRec("NONE"));
  TessaryUnlockQuoteRec(quote);
}

TEST_F(StoreTest, LockCountsReferencesAndRefusesForeignRecords) {
  tagQZIQuoteSymbol def = Quote("Q004", 3);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&def));
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol("Q004");
  tagQZIQuoteRec* first = nullptr;
  tagQZIQuoteRec* second = nullptr;
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &first));
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &second));
  EXPECT_EQ(first, second);
  first->last = 4321;
  // The value was written directly through the pointer, so the change is marked by hand for the
  // save at the last unlock.
  Server().Symbols().FindQuote("Q004")->SetChanged();
  TessaryUnlockQuoteRec(quote);
  EXPECT_EQ(Server().Symbols().FindQuote("Q004")->LockCount(), 1);
  TessaryUnlockQuoteRec(quote);  // the last reference saves and frees the record
  EXPECT_EQ(Server().Symbols().FindQuote("Q004")->Live(), nullptr);
  // The earlier pointers are stale once the last lock is gone. Locking again supplies a new one,
  // and finding 4321 there proves that the record was saved.
  ASSERT_TRUE(TessaryLockQuoteRec(quote, &first));
  EXPECT_EQ(first->last, 4321);
  TessaryUnlockQuoteRec(quote);

  // A copy carrying the code of a stored quote. It is refused all the same, so matching contents
  // do not make a record the store's own, and the output pointer stays null.
  tagQZIQuoteSymbol foreign = def;
  tagQZIQuoteRec* none = nullptr;
  EXPECT_FALSE(TessaryLockQuoteRec(&foreign, &none));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(TessaryUnlockQuoteRec(&foreign));
}

}  // namespace
}  // namespace tessary::test
