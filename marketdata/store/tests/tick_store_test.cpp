/*
 * Follows ticks from arrival to reading: live ticks pass through a buffer into the quote's item,
 * history comes in blocks, and both are condensed into minute records. The fixture adds the quote
 * T001 before each test, and its helpers build ticks and feed them in. AddLive() goes straight to
 * the tick file, while History() goes through the quote store, so that the notices can be checked
 * as well.
 */
#include "store_fixture.h"

namespace tessary::test {
namespace {

class TickStoreTest : public StoreTest {
 protected:
  // The base runs first, because adding the quote needs a running store.
  void SetUp() override {
    StoreTest::SetUp();
    tagQZIQuoteSymbol def = Quote("T001", 3);
    ASSERT_TRUE(TessaryAddQuoteSymbol(&def));
    m_quote = Server().Symbols().FindQuote("T001");
    ASSERT_NE(m_quote, nullptr);
  }

  static Stru_TickRec Tick(std::int32_t time, std::int32_t price, std::int32_t volume, std::uint8_t direction = 0) {
    Stru_TickRec tick{};
    tick.time = time;
    tick.price = price;
    tick.volume = volume;
    tick.direction = direction;
    return tick;
  }

  void AddLive(const Stru_TickRec& tick) { Server().Quotes().TickFile().AddTick(*m_quote, tick); }

  // Reads the header from the item and not from the symbol's state, so it shows what has really
  // been written. The optional length tells whether the item has grown.
  TickItemHeader ItemHeader(int* length = nullptr) {
    CQZDFStream stream;
    TickItemHeader header{};
    EXPECT_TRUE(Server().Quotes().TickFile().FindItem("T001", &stream));
    stream.Read(&header, sizeof header);
    if (length) *length = stream.GetLength();
    return header;
  }

  // Sends one block that starts at a zero-based position within a day of total ticks. The block
  // only points at the vector's data.
  void History(std::int32_t total, std::int32_t start, const std::vector<Stru_TickRec>& ticks) {
    tagQZITickBlock block{};
    std::memcpy(block.code, "T001", 4);
    block.total = total;
    block.start = start;
    block.count = static_cast<std::int32_t>(ticks.size());
    block.ticks = ticks.data();
    Server().Quotes().ApplyTickHistory(block);
  }

  // Price and volume both rise by one per tick, so a tick that is lost, doubled or misplaced shows
  // in a comparison.
  static std::vector<Stru_TickRec> Series(int count, std::int32_t firstTime, std::int32_t step, int firstPrice) {
    std::vector<Stru_TickRec> ticks;
    for (int i = 0; i < count; ++i) ticks.push_back(Tick(firstTime + i * step, firstPrice + i, 10 + i, 1));
    return ticks;
  }

  // Points into the running store, so it is not to be used after a Restart().
  CQuoteSymbol* m_quote = nullptr;
};

TEST_F(TickStoreTest, ThirtyOneLiveTicksReadBackInOrder) {
  // 31 is one full buffer of 30 and one more, so reading back has to join the item and the buffer.
  std::vector<Stru_TickRec> sent = Series(31, LocalTime(10, 0, 0), 1, 1000);
  for (const Stru_TickRec& tick : sent) AddLive(tick);

  // 30 went to the item with its header; the 31st waits.
  TickItemHeader header = ItemHeader();
  EXPECT_EQ(header.tickCount, 30);
  EXPECT_EQ(m_quote->Ticks().buffered, 1);
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 31);
  EXPECT_EQ(Ticks("T001"), sent);

  struct IndexCase {
    int index;
    int result;
  };
  // Indexes start at 1. Tick 30 comes from the item and 31 from the buffer, while 0 and 32 lie
  // just outside.
  for (IndexCase c : {IndexCase{0, 0}, {1, 1}, {30, 1}, {31, 1}, {32, 0}}) {
    Stru_TickRec tick{};
    EXPECT_EQ(TessaryGetOneRecOfQuoteTick("T001", reinterpret_cast<char*>(&tick), c.index), c.result) << c.index;
    if (c.result) {
      EXPECT_EQ(tick, sent[static_cast<std::size_t>(c.index - 1)]) << c.index;
    }
  }
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("NONE"), 0);
}

TEST_F(TickStoreTest, MinuteRecordsFollowTheLocalMinuteOfTheirFirstTick) {
  AddLive(Tick(LocalTime(10, 0, 5), 1000, 3));
  AddLive(Tick(LocalTime(10, 0, 50), 1010, 4));
  AddLive(Tick(LocalTime(10, 1, 0), 1020, 5));

  // The first two ticks share a minute: it keeps the time of the first, the price of the last, the
  // volume 3 + 4 = 7 and a count of 2. The tick at 10:01:00 opens the next one.
  const std::vector<Stru_MinTickRec> expected = {{LocalTime(10, 0, 5), 1010, 7, 2}, {LocalTime(10, 1, 0), 1020, 5, 1}};
  ASSERT_EQ(TessaryGetNumberOfMinQuoteTick("T001"), 2);
  std::vector<Stru_MinTickRec> minutes(2);
  EXPECT_EQ(TessaryGetAllDataOfMinQuoteTick("T001", reinterpret_cast<char*>(minutes.data())), 2);
  EXPECT_EQ(minutes, expected);
  Stru_MinTickRec last{};
  EXPECT_EQ(TessaryGetLastRecOfMinQuoteTick("T001", reinterpret_cast<char*>(&last)), 1);
  EXPECT_EQ(last, expected[1]);
  EXPECT_EQ(m_quote->Ticks().lastTickTime, LocalTime(10, 1, 0));
}

// The blocks cover ticks 0 to 99 and 200 to 249. The history counts as complete once a block ends
// at the total of 250, even though 100 to 199 never came.
TEST_F(TickStoreTest, HistoryBlocksNotifyWhenComplete) {
  std::vector<Stru_TickRec> first = Series(100, LocalTime(9, 30, 0), 20, 500);
  std::vector<Stru_TickRec> last = Series(50, LocalTime(11, 0, 0), 20, 800);
  History(250, 0, first);
  EXPECT_TRUE(m_sink.notices.empty());
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 100);
  History(250, 200, last);
  ASSERT_EQ(m_sink.notices.size(), 1u);
  EXPECT_EQ(m_sink.notices[0].code, QIN_TICKHISTORY);
  EXPECT_EQ(m_sink.notices[0].mask, kQuoteMaskAll);
  EXPECT_FALSE(m_sink.notices[0].hasLive);

  // The block that never came reads as empty ticks.
  std::vector<Stru_TickRec> ticks = Ticks("T001");
  ASSERT_EQ(ticks.size(), 250u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), ticks.begin()));
  // Index 150 lies in the middle of the gap.
  EXPECT_EQ(ticks[150], Tick(0, 0, 0));
  EXPECT_TRUE(std::equal(last.begin(), last.end(), ticks.begin() + 200));
  EXPECT_EQ(ItemHeader().tickCount, 250);
  EXPECT_EQ(m_quote->Ticks().lastTickTime, last.back().time);
}

TEST_F(TickStoreTest, AnEmptyHistoryClearsTheTicksAndNotifies) {
  for (const Stru_TickRec& tick : Series(5, LocalTime(10, 0, 0), 1, 1000)) AddLive(tick);
  // A block without ticks says that the day has none, so it clears the five live ticks and still
  // sends its notice.
  History(0, 0, {});
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 0);
  EXPECT_EQ(TessaryGetNumberOfMinQuoteTick("T001"), 0);
  ASSERT_EQ(m_sink.notices.size(), 1u);
}

TEST_F(TickStoreTest, LiveTicksDuringAHistoryWaitAndFollowIt) {
  std::vector<Stru_TickRec> first = Series(100, LocalTime(9, 30, 0), 10, 500);
  std::vector<Stru_TickRec> rest = Series(150, LocalTime(9, 50, 0), 10, 600);
  std::vector<Stru_TickRec> live = Series(35, LocalTime(10, 20, 0), 1, 900);
  History(250, 0, first);
  for (const Stru_TickRec& tick : live) AddLive(tick);  // 35: more than a buffer's worth
  // The live ticks are not counted while the history is unfinished. Afterwards there are 100 + 150
  // + 35 = 285.
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 100);
  History(250, 100, rest);

  std::vector<Stru_TickRec> expected = first;
  expected.insert(expected.end(), rest.begin(), rest.end());
  expected.insert(expected.end(), live.begin(), live.end());
  EXPECT_EQ(Ticks("T001"), expected);
}

TEST_F(TickStoreTest, MalformedHistoryBlocksAreRefusedBeforeTheItemGrows) {
  int before = 0;
  ItemHeader(&before);
  std::vector<Stru_TickRec> ticks = Series(10, LocalTime(10, 0, 0), 1, 100);
  struct BlockCase {
    std::int32_t total, start, count;
  };
  // In turn: a negative start, a total smaller than the block, an end at 105 of 100, a total over
  // the daily limit, a huge start, and a negative count. The fifth lies within its own total, as
  // 0x7FFFFFF0 + 10 is 0x7FFFFFFA, so the daily limit has to stop it.
  for (BlockCase c : {BlockCase{100, -1, 10}, {5, 0, 10}, {100, 95, 10}, {CTickFile::kMaxDayTicks + 1, 0, 10},
                      {0x7FFFFFFF, 0x7FFFFFF0, 10}, {100, 0, -3}}) {
    tagQZITickBlock block{};
    std::memcpy(block.code, "T001", 4);
    block.total = c.total;
    block.start = c.start;
    block.count = c.count;
    block.ticks = ticks.data();
    Server().Quotes().ApplyTickHistory(block);
  }
  int after = 0;
  ItemHeader(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 0);
  EXPECT_TRUE(m_sink.notices.empty());
}

TEST_F(TickStoreTest, MoreMinutesThanADayHasAreRebuiltWhole) {
  // One tick a minute for 25 hours. The last 60 repeat clock times of the first hour but still get
  // records of their own.
  std::vector<Stru_TickRec> ticks = Series(1500, LocalTime(0, 0, 0), 60, 100);
  History(1500, 0, ticks);
  ASSERT_EQ(TessaryGetNumberOfMinQuoteTick("T001"), 1500);
  std::vector<Stru_MinTickRec> minutes(1500);
  EXPECT_EQ(TessaryGetAllDataOfMinQuoteTick("T001", reinterpret_cast<char*>(minutes.data())), 1500);
  EXPECT_EQ(minutes.back().time, ticks.back().time);
}

TEST_F(TickStoreTest, TicksGoStaleEightHoursAfterTheLastOne) {
  for (const Stru_TickRec& tick : Series(3, LocalTime(10, 0, 0), 1, 1000)) AddLive(tick);
  // Seven hours after the ticks they are kept; nine hours after, past the limit of eight, they are
  // gone.
  Server().Quotes().SetServerTime(LocalTime(17, 0, 0));
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 3);
  Server().Quotes().SetServerTime(LocalTime(19, 0, 0));
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 0);
  EXPECT_EQ(TessaryGetNumberOfMinQuoteTick("T001"), 0);
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("T001"), 0);
}

TEST_F(TickStoreTest, TicksSurviveAStopAndStart) {
  // 30 of the 45 ticks are in the item when the store stops, and the 15 in the buffer must be
  // written then. At two ticks a minute they make 22 full minutes and one half-filled one.
  std::vector<Stru_TickRec> sent = Series(45, LocalTime(10, 0, 0), 30, 1000);
  for (const Stru_TickRec& tick : sent) AddLive(tick);
  Restart();
  EXPECT_EQ(Ticks("T001"), sent);
  EXPECT_EQ(TessaryGetNumberOfMinQuoteTick("T001"), 23);
}

}  // namespace
}  // namespace tessary::test
