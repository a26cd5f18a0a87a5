/*
 * Checks how a portfolio turns its transactions into holdings at average cost. AddTransaction
 * files a deal under the holding of its symbol and brings the figures up to date, so the tests add
 * deals in some order and read the holding afterwards. They also cover market prices, quote
 * subscriptions, the limits on additions, insertion in the middle and removal. Prices come from
 * the quotes the fixture sets up, and must be set before the additions or be followed by Recalc.
 */
#include "qelshellcore/port_holding.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "portfolio_test_support.h"
#include "qelshellcore/portfolio.h"
#include "qelshellcore/portfolio_file.h"

namespace {

using porttest::StoreTest;
using qel::CDetail;

// Works the price back from the total so that the record agrees with itself: a buy of 10 for 105
// with a fee of 5 has a price of 10. The quantity must not be zero, and the code needs at least
// four characters.
CDetail Deal(const char* code, bool buy, int quantity, double amount, double fee = 0.0) {
  CDetail deal;
  std::memcpy(deal.m_code, code, 4);
  deal.m_date = 1700000000;
  deal.m_buy = buy ? 1 : 0;
  deal.m_quantity = quantity;
  deal.m_price = (buy ? amount - fee : amount + fee) / quantity;
  deal.m_fee = fee;
  deal.m_amount = amount;
  return deal;
}

// Logs each call as sign, code and count, so "+23301" is one subscription to 2330. The code is cut
// at four characters, so no terminator is needed.
class Subscriptions : public qel::QuoteSubscriber {
 public:
  void SubscribeQuotes(const char* code, int count) override { m_log.push_back("+" + std::string(code, 4) + std::to_string(count)); }
  void UnsubscribeQuotes(const char* code, int count) override {
    m_log.push_back("-" + std::string(code, 4) + std::to_string(count));
  }
  std::vector<std::string> m_log;
};

using HoldingTest = StoreTest;

// Cash and unit cost are negative for money paid. In the first case 1000 shares cost 10014.25, or
// 10.01425 each. Selling 400 for 4795.20 realizes 4795.20 - 4005.70 = 789.50, and the 600 left are
// worth 6600.00 against a cost of 6008.55, which leaves 591.45 unrealized. Shares sold short carry
// no cost: the sale is realized in full and their negative market value is the unrealized part.
TEST_F(HoldingTest, HoldingsAtAverageCost) {
  struct Step {
    bool buy;
    int quantity;
    double amount;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int price;  // market price in hundredths
    int held;
    double cash, unitCost, realized, unrealized, marketValue;
  };
  const Case cases[] = {
      // 1000 at 10.00 with fee 14.25, then 400 at 12.00 with fee 4.80, at 11.00.
      {"buy then sell", {{true, 1000, 10014.25}, {false, 400, 4795.20}}, 1100, 600, -5219.05, -10.01425, 789.50,
       591.45, 6600.00},
      // The profit of the first sell is not taken again by the last.
      {"sell then buy", {{true, 100, 1000}, {false, 50, 1000}, {true, 50, 500}, {false, 100, 1000}}, 1000, 0, 500,
       -10, 500, 0, 0},
      {"a sell without a buy", {{false, 100, 1000}}, 1000, -100, 1000, 0, 1000, -1000, -1000},
      // The buy covers the short at its own price; the rest is held at that price.
      {"a short and its cover", {{false, 100, 1000}, {true, 150, 1200}}, 1000, 50, -200, -8, 200, 100, 500},
      {"a sell of more than held", {{true, 100, 1000}, {false, 150, 1800}}, 1000, -50, 800, -10, 800, -500, -500},
      {"no live price", {{true, 100, 1000}}, 0, 100, -1000, -10, 0, -1000, 0},
  };
  AddQuote("2330");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the deals are added, because this test does not call Recalc and relies on the
    // figures from the additions.
    SetPrices("2330", c.price, 0);
    qel::CPortfolio portfolio;
    for (const Step& s : c.steps) ASSERT_NE(portfolio.AddTransaction(nullptr, Deal("2330", s.buy, s.quantity, s.amount)), nullptr);
    ASSERT_EQ(portfolio.Holdings().size(), 1u);
    const qel::CPortHolding& h = *portfolio.Holdings()[0];
    EXPECT_EQ(h.m_held, c.held);
    EXPECT_NEAR(h.m_cash, c.cash, 1e-9);
    EXPECT_NEAR(h.m_unitCost, c.unitCost, 1e-9);
    EXPECT_NEAR(h.m_realized, c.realized, 1e-9);
    EXPECT_NEAR(h.m_unrealized, c.unrealized, 1e-9);
    EXPECT_NEAR(h.m_marketValue, c.marketValue, 1e-9);
    // Ties the columns together: in the first case 789.50 + 591.45 and 6600.00 - 5219.05 both make
    // 1380.95.
    EXPECT_NEAR(h.m_realized + h.m_unrealized, h.m_marketValue + h.m_cash, 1e-9);
  }
}

// Runs the same identity over random deals, checked after each addition, so that passing through
// zero and going short are covered too. At most 12 deals of 5000 shares keep the total far from
// the 32-bit limit, so no addition is refused for it.
TEST_F(HoldingTest, RealizedAndUnrealizedAlwaysMakeMarketValueAndCash) {
  AddQuote("2330");
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(29);
  for (int round = 0; round < 200; ++round) {
    SetPrices("2330", std::uniform_int_distribution<int>(0, 100000)(random), 0);
    qel::CPortfolio portfolio;
    const int steps = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < steps; ++i) {
      const bool buy = std::bernoulli_distribution(0.55)(random);
      const int quantity = std::uniform_int_distribution<int>(1, 5000)(random);
      const double amount = std::uniform_int_distribution<int>(0, 10000000)(random) / 100.0;
      ASSERT_NE(portfolio.AddTransaction(nullptr, Deal("2330", buy, quantity, amount)), nullptr);
      const qel::CPortHolding& h = *portfolio.Holdings()[0];
      // Rounding errors grow with the sums, so the tolerance grows with them; the 1 keeps it above
      // zero when the figures are zero.
      const double scale = 1.0 + std::fabs(h.m_marketValue) + std::fabs(h.m_cash) + std::fabs(h.m_realized);
      ASSERT_NEAR(h.m_realized + h.m_unrealized, h.m_marketValue + h.m_cash, 1e-9 * scale) << round << " " << i;
      // Book cost is kept as a negative number, so it may exceed zero by rounding alone. With
      // nothing held, or a short position, it has to be back at zero.
      ASSERT_LE(h.m_bookCost, 1e-9 * scale);
      if (h.m_held <= 0) {
        ASSERT_NEAR(h.m_bookCost, 0.0, 1e-9 * scale);
      }
    }
  }
}

TEST_F(HoldingTest, TheMarketPriceIsTheTradePriceElseThePreviousClose) {
  AddQuote("2330");
  qel::CPortfolio portfolio;
  portfolio.AddTransaction(nullptr, Deal("2330", true, 10, 100));
  qel::CPortHolding& h = *portfolio.Holdings()[0];
  SetPrices("2330", 1234, 1200);
  // New prices do not reach an existing holding by themselves here; Recalc takes them in.
  h.Recalc();
  EXPECT_DOUBLE_EQ(h.m_marketPrice, 12.34);
  SetPrices("2330", 0, 1200);
  h.Recalc();
  EXPECT_DOUBLE_EQ(h.m_marketPrice, 12.00);
  EXPECT_DOUBLE_EQ(h.m_marketValue, 120.00);
}

TEST_F(HoldingTest, OnlyAKnownSymbolIsSubscribedAndItIsReleased) {
  AddQuote("2330");
  // Declared outside the block so that it outlives the portfolio, which releases its subscription
  // on destruction and still calls it then.
  Subscriptions subscriptions;
  {
    qel::CPortfolio portfolio(&subscriptions);
    portfolio.AddTransaction(nullptr, Deal("2330", true, 10, 100));
    // This symbol has no quote: the holding is made all the same, but without a symbol, a price or
    // a subscription. The third deal joins the existing 2330 holding and must not subscribe again.
    portfolio.AddTransaction(nullptr, Deal("ZZZZ", true, 10, 100));
    portfolio.AddTransaction(nullptr, Deal("2330", false, 5, 60));
    ASSERT_EQ(portfolio.Holdings().size(), 2u);
    EXPECT_EQ(portfolio.Holdings()[1]->m_symbol, nullptr);
    EXPECT_EQ(portfolio.Holdings()[1]->m_marketPrice, 0.0);
    EXPECT_EQ(subscriptions.m_log, (std::vector<std::string>{"+23301"}));
  }
  EXPECT_EQ(subscriptions.m_log, (std::vector<std::string>{"+23301", "-23301"}));
}

TEST_F(HoldingTest, AdditionsStopAt25SymbolsAndAt32BitsOfShares) {
  qel::CPortfolio portfolio;
  for (int i = 0; i < 25; ++i) {
    const std::string code = "S" + std::to_string(100 + i);
    ASSERT_NE(portfolio.AddTransaction(nullptr, Deal(code.c_str(), true, 1, 10)), nullptr);
  }
  // A 26th symbol is refused, while a symbol already held can still take more transactions.
  const CDetail twentySixth = Deal("S200", true, 1, 10);
  EXPECT_FALSE(portfolio.CanAdd(twentySixth));
  EXPECT_EQ(portfolio.AddTransaction(nullptr, twentySixth), nullptr);
  EXPECT_TRUE(portfolio.CanAdd(Deal("S100", false, 1, 10)));

  bool made = true;
  // S100 already holds one share, so this brings it to 2147483647, the largest 32-bit number. The
  // flag starts as true to show that it is cleared when no new holding is made.
  ASSERT_NE(portfolio.AddTransaction(nullptr, Deal("S100", true, 2147483646, 10), &made), nullptr);
  EXPECT_FALSE(made);
  // Cleared first, so that the code read below can only come from the refused addition.
  da32ResetErrCode();
  EXPECT_EQ(portfolio.AddTransaction(nullptr, Deal("S100", true, 1, 10)), nullptr);
  EXPECT_EQ(da32GetErrCode(), qel::kMsgPortfolioHeldRange);
  // The 25 first deals and the one large one; the refused deals have left nothing behind.
  EXPECT_EQ(portfolio.Transactions().size(), 26u);
  EXPECT_EQ(portfolio.FindHolding("S100")->m_held, 2147483647);
}

// Inserting a deal recomputes the holding from its transactions in document order. The sale now
// follows both buys, so its 100 shares cost 750 and realize 1250; with the second buy placed last
// they would have cost 1000 and realized 1000.
TEST_F(HoldingTest, AnAdditionGoesAfterTheTransactionGivenAndTheHoldingFollowsTheDocumentOrder) {
  qel::CPortfolio portfolio;
  CDetail* first = portfolio.AddTransaction(nullptr, Deal("2330", true, 100, 1000));
  portfolio.AddTransaction(nullptr, Deal("2330", false, 100, 2000));
  bool made = false;
  CDetail* between = portfolio.AddTransaction(first, Deal("2330", true, 100, 500), &made);
  ASSERT_NE(between, nullptr);
  EXPECT_FALSE(made);
  EXPECT_EQ(portfolio.Transactions()[1].get(), between);
  const qel::CPortHolding& h = *portfolio.Holdings()[0];
  ASSERT_EQ(h.m_transactions.size(), 3u);
  // The holding keeps its own list, which has to show the same order as the portfolio's.
  EXPECT_EQ(h.m_transactions[1], between);
  EXPECT_EQ(between->m_holding, &h);
  EXPECT_EQ(h.m_held, 100);
  EXPECT_NEAR(h.m_realized, 2000 - 750, 1e-9);  // 100 of 200 sold at an average of 7.50
}

// Removed objects are handed to the caller rather than destroyed, and the holding comes along only
// when its last transaction leaves.
TEST_F(HoldingTest, TakingTheLastTransactionOfASymbolTakesItsHoldingAndPackingDropsClosedOnes) {
  AddQuote("2330");
  Subscriptions subscriptions;
  qel::CPortfolio portfolio(&subscriptions);
  CDetail* buy = portfolio.AddTransaction(nullptr, Deal("2330", true, 100, 1000));
  CDetail* sell = portfolio.AddTransaction(nullptr, Deal("2330", false, 100, 1200));
  CDetail* other = portfolio.AddTransaction(nullptr, Deal("1101", true, 10, 100));
  ASSERT_EQ(portfolio.Holdings().size(), 2u);

  std::unique_ptr<qel::CPortHolding> emptied;
  std::unique_ptr<CDetail> taken = portfolio.TakeTransaction(sell, &emptied);
  ASSERT_EQ(taken.get(), sell);
  // The buy of 2330 is still there, so its holding stays and is recomputed to 100 shares.
  EXPECT_EQ(emptied, nullptr);
  EXPECT_EQ(portfolio.FindHolding("2330")->m_held, 100);
  // The record is still alive in taken, so the pointer is good, but the portfolio no longer has it
  // and gives back null.
  EXPECT_EQ(portfolio.TakeTransaction(sell, &emptied), nullptr);  // no longer held

  taken = portfolio.TakeTransaction(other, &emptied);
  ASSERT_NE(emptied, nullptr);
  EXPECT_TRUE(emptied->SameCode("1101"));
  EXPECT_EQ(taken->m_holding, emptied.get());  // both still readable
  EXPECT_EQ(portfolio.Holdings().size(), 1u);

  // Sells all 100 shares again, which closes 2330 without emptying it: the holding remains with
  // two transactions until packing drops all three.
  portfolio.AddTransaction(buy, Deal("2330", false, 100, 900));
  portfolio.AddTransaction(nullptr, Deal("1101", true, 10, 100));
  portfolio.RemoveClosedHoldings();
  ASSERT_EQ(portfolio.Holdings().size(), 1u);
  EXPECT_TRUE(portfolio.Holdings()[0]->SameCode("1101"));
  ASSERT_EQ(portfolio.Transactions().size(), 1u);
  // Packing released the subscription once. Taking out the sell earlier did not, because the
  // holding survived that.
  EXPECT_EQ(subscriptions.m_log, (std::vector<std::string>{"+23301", "-23301"}));
}

}  // namespace
