/*
 * Builds feedsim scenarios, either from a seed with DemoScenario or from text with ParseScenario,
 * and checks both the parsed definitions and a Market run on them. The scenario holds the fixed
 * side of a quote, such as its previous close and limits, while the Market holds the moving side,
 * such as last price, ticks and volume. Step, Trade and Retick change that state, and State reads
 * it back. A quote's position in scenario.quotes is also its number in the Market, which ties the
 * two together. Prices are scaled integers, so 585.00 is 58500.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "feedsim/market.h"
#include "feedsim/prices.h"
#include "feedsim/scenario.h"
#include "feedsim/texts.h"

namespace {

TEST(Scenario, DemoMarketIsTheSameForTheSameSeed) {
  const feedsim::Scenario a = feedsim::DemoScenario(5);
  const feedsim::Scenario b = feedsim::DemoScenario(5);
  ASSERT_GE(a.quotes.size(), 300u);
  std::set<std::string> codes;
  for (std::size_t i = 0; i < a.quotes.size(); ++i) {
    EXPECT_EQ(a.quotes[i].previousClose, b.quotes[i].previousClose);
    EXPECT_EQ(a.quotes[i].code.size(), 4u);
    // The size counts bytes, not characters: names have a fixed width of 32 bytes, and a Chinese
    // character in Big5 takes two of them.
    EXPECT_EQ(a.quotes[i].name.size(), 32u);
    codes.insert(a.quotes[i].code);
  }
  // A set drops duplicates, so equal sizes mean that no two quotes share a code.
  EXPECT_EQ(codes.size(), a.quotes.size());
  EXPECT_EQ(a.FindQuote("HSKI")->name.substr(0, 4), "\xF9\xDA\xAB\xFC") << "Big5";
  const feedsim::PageDef* futures = a.FindPage("0785");
  ASSERT_NE(futures, nullptr);
  EXPECT_EQ(futures->rows.size(), 24u);
  for (const feedsim::PageDef& page : a.pages) {
    // Rows must be filled for the whole page, all segments included, so that any row below
    // TotalRows() can be indexed.
    ASSERT_EQ(page.rows.size(), static_cast<std::size_t>(page.TotalRows())) << page.id;
    for (const std::string& row : page.rows) EXPECT_EQ(row.size(), 80u) << page.id;
  }
  EXPECT_EQ(a.FindPage("N001")->TotalRows(), 72);
}

TEST(Scenario, PricesWalkOnTheGridWithinTheLimits) {
  const feedsim::Scenario scenario = feedsim::DemoScenario(8);
  feedsim::Market market(scenario, 8, 1709256900);
  for (int round = 0; round < 2000; ++round) {
    // 2000 rounds over the first 40 quotes give each of them 50 steps, enough for a walk to build
    // up.
    const std::size_t quote = static_cast<std::size_t>(round) % 40;
    market.Step(quote);
    const feedsim::QuoteDef& def = scenario.quotes[quote];
    const std::int32_t last = market.State(quote).last;
    // The tick size depends on the price, so it is looked up at the price reached and not at the
    // previous close.
    ASSERT_EQ(last % feedsim::TickSize(def, last), 0) << def.code;
    // The slack allows for rounding: a close of 65300 gives a ceiling of 71830 plus 1, while the
    // floor below gets one whole tick.
    ASSERT_LE(last, def.previousClose * 1.1 + 1) << def.code;
    ASSERT_GE(last, def.previousClose * 0.9 - feedsim::TickSize(def, last)) << def.code;
  }
}

TEST(Scenario, TaiwanStocksTradeOnTheirGridWithinTheirDailyLimits) {
  const feedsim::Scenario scenario = feedsim::DemoScenario(8);
  const feedsim::QuoteDef* chips = scenario.FindQuote("2330");
  ASSERT_NE(chips, nullptr);
  EXPECT_EQ(chips->exchange, "TWSE");
  // 585.00 moves 58.50 either way: 643.50 and 526.50, inside on the 1.00 step.
  EXPECT_EQ(chips->upperLimit, 64300);
  EXPECT_EQ(chips->lowerLimit, 52700);
  feedsim::Market market(scenario, 8, 1709256900);
  std::set<std::size_t> taiwan;
  for (const feedsim::QuoteDef& def : scenario.quotes) {
    if (def.exchange != "TWSE") continue;
    // The subtraction yields the quote's index only because def is a reference into the vector; a
    // copy would have an unrelated address.
    taiwan.insert(static_cast<std::size_t>(&def - scenario.quotes.data()));
    EXPECT_EQ(def.upperLimit % feedsim::TickSize(def, def.upperLimit), 0) << def.code;
    EXPECT_EQ(def.lowerLimit % feedsim::TickSize(def, def.lowerLimit), 0) << def.code;
    // Multiplying before dividing keeps the integer result exact enough: 58500 * 11 / 10 is 64350,
    // and the limit of 64300 lies inside it.
    EXPECT_LE(def.upperLimit, def.previousClose * 11 / 10) << def.code;
    EXPECT_GE(def.lowerLimit, def.previousClose * 9 / 10) << def.code;
  }
  // Without this check the loops below would pass with nothing tested if no quote matched the
  // exchange.
  ASSERT_GE(taiwan.size(), 2u);
  for (int round = 0; round < 2000; ++round) {
    for (const std::size_t quote : taiwan) {
      market.Step(quote);
      const feedsim::QuoteDef& def = scenario.quotes[quote];
      const feedsim::QuoteState& state = market.State(quote);
      ASSERT_EQ(state.last % feedsim::TickSize(def, state.last), 0) << def.code << " " << state.last;
      ASSERT_LE(state.last, def.upperLimit) << def.code;
      ASSERT_GE(state.last, def.lowerLimit) << def.code;
    }
  }
  // The limits go out as values 34 and 35: the 10th and 11th numbers of
  // the snapshot, after its time.
  const std::size_t index = static_cast<std::size_t>(chips - scenario.quotes.data());
  const std::string snapshot = feedsim::SnapshotText(market.State(index), market.Time());
  std::vector<std::string> words;
  for (std::size_t at = 0, end; at < snapshot.size(); at = end + 1) {
    // For the last word find returns npos, which min turns into the text's size; at then moves
    // past the end and the loop stops. Two spaces in a row would yield an empty word and shift the
    // later positions.
    end = std::min(snapshot.find(' ', at), snapshot.size());
    words.push_back(snapshot.substr(at, end - at));
  }
  ASSERT_GE(words.size(), 12u);
  EXPECT_EQ(words[9], "64300");
  EXPECT_EQ(words[10], "52700");
}

TEST(Scenario, TypedTradesTakeTheirSideAndReticksStartADayAfresh) {
  std::string error;
  // The order of the quote lines sets the numbers used below: 0005 is 0 and HSKI is 1. With zero
  // ticks, 0005 starts without trades, so its first one sets both high and low.
  const auto scenario = feedsim::ParseScenario(
      "user A b\nquote 0005 HKSE 3 3 65300 400 x\nticks 0005 0\nquote HSKI HKSE 2 2 1800000 1 y\n", &error);
  ASSERT_TRUE(scenario) << error;
  feedsim::Market market(*scenario, 3, 1709256900);
  EXPECT_TRUE(market.State(0).ticks.empty());
  EXPECT_GT(market.State(0).bid, 0) << "a book to trade at";

  // The cases share one market, so their order matters. For quote 0, 65400 and then 65300 set the
  // high and the low; 65350 lies between them and the second 65400 only equals the high, so
  // neither reports kHighLow.
  struct Case {
    std::size_t quote;
    std::int32_t price;
    std::uint8_t side;
    // The side expected on the stored tick, which differs from the requested side for the index.
    std::uint8_t flag;
    // Compared in order, so a kQuote has to come before its kTrade.
    std::vector<feedsim::UpdateKind> kinds;
  } const cases[] = {
      {0, 65400, 1, 1, {feedsim::UpdateKind::kQuote, feedsim::UpdateKind::kTrade, feedsim::UpdateKind::kHighLow}},
      {0, 65300, 2, 2, {feedsim::UpdateKind::kQuote, feedsim::UpdateKind::kTrade, feedsim::UpdateKind::kHighLow}},
      {0, 65350, 1, 1, {feedsim::UpdateKind::kQuote, feedsim::UpdateKind::kTrade}},
      // No book first: at neither side, whatever the book held.
      {0, 65400, 0, 0, {feedsim::UpdateKind::kTrade}},
      // An index has no book: the side changes nothing.
      {1, 1800500, 2, 0, {feedsim::UpdateKind::kTrade, feedsim::UpdateKind::kHighLow}},
  };
  for (const Case& c : cases) {
    const std::size_t before = market.State(c.quote).ticks.size();
    const std::vector<feedsim::Update> updates = market.Trade(c.quote, c.price, 800, c.side);
    std::vector<feedsim::UpdateKind> kinds;
    for (const feedsim::Update& update : updates) kinds.push_back(update.kind);
    EXPECT_EQ(kinds, c.kinds) << c.price;
    const feedsim::QuoteState& state = market.State(c.quote);
    ASSERT_EQ(state.ticks.size(), before + 1) << c.price;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(state.ticks.back(), (feedsim::Tick{market.Time(), c.price, 800, c.flag})) << c.price;
    EXPECT_EQ(state.last, c.price);
  }

  // Quote 0 has four ticks by now; 25 afterwards, not 29, shows that the old ones are replaced.
  market.Retick(0, 25);
  const feedsim::QuoteState& fresh = market.State(0);
  ASSERT_EQ(fresh.ticks.size(), 25u);
  EXPECT_LT(fresh.ticks.back().time, market.Time()) << "up to the minute before the clock";
  std::int32_t volume = 0;
  for (const feedsim::Tick& tick : fresh.ticks) volume += tick.volume;
  EXPECT_EQ(fresh.totalVolume, volume) << "the day's sums start again with the ticks";
  market.Retick(0, 0);
  EXPECT_TRUE(market.State(0).ticks.empty());
  EXPECT_EQ(market.State(0).totalVolume, 0);
}

TEST(Scenario, FileLinesAndTheirFaults) {
  const std::string good =
      "# a small market\n"
      "user TRADER secret\n"
      "user OLD secret expired\n"
      "exchange HKSE 香港聯合交易所\n"
      "group NEWS 新聞\n"
      "quote 0005 HKSE 3 3 65300 400 東方銀行\n"
      "ticks 0005 12\n"
      "limits 0005 71800 58800\n"
      "page N001 NEWS 3 24 新聞\n"
      "row N001 30 Third row of the second segment\n"
      "page 123A HKBK 5 24 Broker\n"
      "template TP01 0 0 0 79 7 40 16 59 2 70 2 95\n"
      "page-template N001 TP01\n"
      "symbols 127.0.0.9 20240301\n";
  std::string error;
  const auto scenario = feedsim::ParseScenario(good, &error);
  ASSERT_TRUE(scenario) << error;
  EXPECT_EQ(scenario->users[1].result, '3');
  EXPECT_EQ(scenario->quotes[0].previousClose, 65300);
  EXPECT_EQ(scenario->quotes[0].tickCount, 12);
  EXPECT_EQ(scenario->quotes[0].upperLimit, 71800);
  EXPECT_EQ(scenario->quotes[0].lowerLimit, 58800);
  // Row numbers start at 0 and run on across segments: with 24 rows in each, row 30 falls in the
  // second.
  EXPECT_EQ(scenario->pages[0].rows[30].substr(0, 10), "Third row ");
  EXPECT_EQ(scenario->symbolDate, "20240301");
  EXPECT_EQ(scenario->pages[1].pageKind, 5);
  ASSERT_EQ(scenario->templates.size(), 1u);
  // Every four numbers make one region, so twelve give three.
  EXPECT_EQ(scenario->templates[0].regions.size(), 3u);
  EXPECT_EQ(scenario->templates[0].regions[2], (std::array<int, 4>{2, 70, 2, 95}));
  EXPECT_EQ(scenario->pages[0].templateId, "TP01");

  const struct {
    std::string text;
    std::string message;
  } bad[] = {
      {"user ONLYID\nquote 0005 HKSE 3 3 1 1 x\n", "line 1"},
      {"user A b\nquote 0005 HKSE 7 3 100 1 x\n", "line 2"},
      {"user A b\nrow N001 0 text\n", "line 2"},
      {"user A b\nflavour sweet\n", "line 2: unknown keyword"},
      {"quote 0005 HKSE 3 3 100 1 x\n", "no user"},
      {"user A b\npage P001 NEWS 4 24 x\n", "line 2"},
      {"user A b\ntemplate TP01 0 0 0\n", "line 2: template"},
      {"user A b\npage P001 NEWS 1 24 x\npage-template P001 TP09\n", "line 3: page-template"},
      {"user A b\nticks 0005 3\nquote 0005 HKSE 3 3 100 1 x\n", "line 2: ticks"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nticks 0005 -1\n", "line 3: ticks"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nticks 0005 100001\n", "line 3: ticks"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nticks 0005 4 5\n", "line 3: ticks"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nlimits 0005 90 110\n", "line 3: limits"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nlimits 0005 110 0\n", "line 3: limits"},
      {"user A b\nquote 0005 HKSE 3 3 100 1 x\nlimits 0005 110\n", "line 3: limits"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(feedsim::ParseScenario(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
