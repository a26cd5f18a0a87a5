#include <gtest/gtest.h>

#include <set>
#include <string>

#include "feedsim/market.h"
#include "feedsim/prices.h"
#include "feedsim/scenario.h"

namespace {

TEST(Scenario, DemoMarketIsTheSameForTheSameSeed) {
  const feedsim::Scenario a = feedsim::DemoScenario(5);
  const feedsim::Scenario b = feedsim::DemoScenario(5);
  ASSERT_GE(a.quotes.size(), 300u);
  std::set<std::string> codes;
  for (std::size_t i = 0; i < a.quotes.size(); ++i) {
    EXPECT_EQ(a.quotes[i].previousClose, b.quotes[i].previousClose);
    EXPECT_EQ(a.quotes[i].code.size(), 4u);
    EXPECT_EQ(a.quotes[i].name.size(), 32u);
    codes.insert(a.quotes[i].code);
  }
  EXPECT_EQ(codes.size(), a.quotes.size());
  EXPECT_EQ(a.FindQuote("HSKI")->name.substr(0, 4), "\xF9\xDA\xAB\xFC") << "Big5";
  const feedsim::PageDef* futures = a.FindPage("0785");
  ASSERT_NE(futures, nullptr);
  EXPECT_EQ(futures->rows.size(), 24u);
  for (const feedsim::PageDef& page : a.pages) {
    ASSERT_EQ(page.rows.size(), static_cast<std::size_t>(page.TotalRows())) << page.id;
    for (const std::string& row : page.rows) EXPECT_EQ(row.size(), 80u) << page.id;
  }
  EXPECT_EQ(a.FindPage("N001")->TotalRows(), 72);
}

TEST(Scenario, PricesWalkOnTheGridWithinTheLimits) {
  const feedsim::Scenario scenario = feedsim::DemoScenario(8);
  feedsim::Market market(scenario, 8, 1709256900);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t quote = static_cast<std::size_t>(round) % 40;
    market.Step(quote);
    const feedsim::QuoteDef& def = scenario.quotes[quote];
    const std::int32_t last = market.State(quote).last;
    ASSERT_EQ(last % feedsim::TickSize(def, last), 0) << def.code;
    ASSERT_LE(last, def.previousClose * 1.1 + 1) << def.code;
    ASSERT_GE(last, def.previousClose * 0.9 - feedsim::TickSize(def, last)) << def.code;
  }
}

TEST(Scenario, FileLinesAndTheirFaults) {
  const std::string good =
      "# a small market\n"
      "user TRADER secret\n"
      "user OLD secret expired\n"
      "exchange HKSE 香港聯合交易所\n"
      "group NEWS 新聞\n"
      "quote 0005 HKSE 3 3 65300 400 東方銀行\n"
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
  EXPECT_EQ(scenario->pages[0].rows[30].substr(0, 10), "Third row ");
  EXPECT_EQ(scenario->symbolDate, "20240301");
  EXPECT_EQ(scenario->pages[1].pageKind, 5);
  ASSERT_EQ(scenario->templates.size(), 1u);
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
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(feedsim::ParseScenario(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
