// The alert watches of a pane frame on a running store: which alerts are
// watched, their states from the live records, their subscriptions, and the
// beep of a crossing heard in a pane of any kind.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corlette/field_ids.h"
#include "platform/message_box.h"
#include "qelboardpanes/alert_watch_list.h"
#include "qelpanetest/pane_test_host.h"
#include "qelshelltest/alert_entries.h"
#include "tessary/tessary.h"

namespace {

using namespace panetest;

using storetest::Alert;

// Sets up a running store with four known quotes, so a test can rebuild a watch list from a quote
// pane's data, send prices through the store and read back watches, states and subscriptions. The
// members are built in the order declared: the store takes the view, and the session, declared
// first, is destroyed last.
class AlertWatches : public ::testing::Test {
 protected:
  void SetUp() override {
    // The codes are four characters long because Quotes splits its text, and Watched prints its
    // codes, in fours. 9999 is left out, so it can stand for an unknown quote.
    for (const char* code : {"0001", "0002", "0003", "0004"}) m_store.AddQuote(code, code);
  }
  // A quote pane's data listing `codes` (4 characters each) with the alerts.
  static qel::CQuoteData Quotes(const std::string& codes, std::initializer_list<qel::AlertEntry> alerts) {
    qel::CQuoteData quotes;
    // The count comes from the length: "00010002" has 8 characters and gives 2 codes.
    quotes.m_symbols.SetPackedCodes(codes.data(), static_cast<int>(codes.size() / 4));
    for (const qel::AlertEntry& alert : alerts) quotes.m_alerts.Add(alert);
    return quotes;
  }
  // Writes the watches in list order as "code:lower-upper ", with a space after each one. The
  // lower bound comes first here, while Alert takes the upper first: Alert("0001", 1300, 900)
  // reads "0001:900-1300 ".
  static std::string Watched(const CAlertWatchList& list) {
    std::string text;
    for (const AlertWatch& watch : list.Watches())
      text += std::string(watch.code, 4) + ":" + std::to_string(watch.lower) + "-" + std::to_string(watch.upper) + " ";
    return text;
  }

  RecordingSession m_session;
  TestView m_view;
  // Must stay below m_view, which its initializer uses.
  Store m_store{m_view};
};

TEST_F(AlertWatches, OnlyValidAlertsOfListedKnownQuotesAreWatched) {
  // A bound of 0 means none on that side, and one bound is enough. Equal bounds pass, but a lower
  // above the upper does not, and a negative bound refuses the whole alert even when the other is
  // good, as with 1300 and -1.
  const struct {
    qel::AlertEntry alert;
    const char* watched;
  } cases[] = {
      {Alert("0001", 1300, 0), "0001:0-1300 "},    {Alert("0001", 0, 900), "0001:900-0 "},
      {Alert("0001", 1300, 900), "0001:900-1300 "}, {Alert("0001", 900, 900), "0001:900-900 "},
      {Alert("0001", 900, 1300), ""},              {Alert("0001", 0, 0), ""},
      {Alert("0001", -5, 0), ""},                  {Alert("0001", 1300, -1), ""},
      {Alert("", 1300, 0), ""},                    {Alert("9999", 1300, 0), ""},
      {Alert("0003", 1300, 0), ""},  // known, but not in the pane's list
  };
  for (const auto& c : cases) {
    // A new list for each case, so a watch from the case before cannot show up in this one.
    CAlertWatchList list;
    list.Rebuild(Quotes("00010002", {c.alert}));
    EXPECT_EQ(Watched(list), c.watched) << std::string(c.alert.code, 4) << " " << c.alert.nUpper << "/" << c.alert.nLower;
  }
  // A later alert of the same quote sets the first watch's bounds.
  CAlertWatchList list;
  list.Rebuild(Quotes("00010002", {Alert("0002", 500, 0), Alert("0001", 1300, 0), Alert("0002", 0, 400)}));
  // The later alert replaces both bounds and does not merge them: 500-and-none followed by
  // none-and-400 leaves 400-0, the 500 gone. The watch keeps the place of the first alert, so 0002
  // still comes before 0001.
  EXPECT_EQ(Watched(list), "0002:400-0 0001:0-1300 ");
}

TEST_F(AlertWatches, StatesFollowTheLastPriceOrElseThePreviousClose) {
  CAlertWatchList list;
  list.Rebuild(Quotes("0001", {Alert("0001", 1300, 1000)}));
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol("0001");
  platform::MessageBeepRecorder beeps;
  // The cases run in order on one list, so each starts from the state the one before left. The
  // bounds count as inside: 1300 and 1000 are, 1301 and 999 are not. With no last price, a
  // previous close of 1400 puts the quote above.
  const struct {
    int last;
    int previousClose;
    int state;
  } cases[] = {
      {0, 0, AlertWatch::kInside},    {0, 1400, AlertWatch::kAbove},   {1200, 1400, AlertWatch::kInside},
      {1300, 0, AlertWatch::kInside}, {1301, 0, AlertWatch::kAbove},   {1000, 0, AlertWatch::kInside},
      {999, 1200, AlertWatch::kBelow}, {-5, 1200, AlertWatch::kInside},
  };
  int expectedBeeps = 0;
  int before = AlertWatch::kInside;
  for (const auto& c : cases) {
    SendSnapshot("0001", LocalTime(10, 0), c.last, c.previousClose);
    const bool changed = list.Update(symbol);
    EXPECT_EQ(list.State(symbol), c.state) << c.last << "/" << c.previousClose;
    // Update reports a change of state, not a change of price. Going back inside counts too, so
    // the eight cases give six changes and six beeps.
    EXPECT_EQ(changed, c.state != before) << c.last;
    expectedBeeps += c.state != before;
    before = c.state;
  }
  EXPECT_EQ(static_cast<int>(beeps.Beeps().size()), expectedBeeps);
  // A quote without a watch reads as inside, and updating it changes nothing.
  EXPECT_EQ(list.State(TessaryGetQuoteSymbol("0002")), AlertWatch::kInside);
  EXPECT_FALSE(list.Update(TessaryGetQuoteSymbol("0002")));
}

TEST_F(AlertWatches, WatchesHoldTheirQuotesAndALeavingQuoteTakesOnlyItsAlerts) {
  auto list = std::make_unique<CAlertWatchList>();
  qel::CQuoteData quotes = Quotes("000100020003", {Alert("0001", 1300, 0), Alert("0002", 0, 400)});
  list->Rebuild(quotes);
  m_session.Flush();
  EXPECT_EQ(m_session.References("0001"), 1);
  EXPECT_EQ(m_session.References("0002"), 1);
  // Being in the pane's list is not enough for a subscription: 0003 has no alert yet.
  EXPECT_EQ(m_session.References("0003"), 0);
  // Rebuilt with a quote that stays: no request goes out for it.
  m_session.Clear();
  quotes.m_alerts.Add(Alert("0003", 800, 0));
  // Index 1 is the alert of 0002, so the data now holds 0001 and 0003.
  quotes.m_alerts.RemoveAt(1);
  list->Rebuild(quotes);
  m_session.Flush();
  EXPECT_EQ(m_session.References("0001"), 1);
  EXPECT_EQ(m_session.References("0002"), 0);
  EXPECT_EQ(m_session.References("0003"), 1);
  for (const std::string& text : m_session.m_texts) EXPECT_EQ(text.find("0001"), std::string::npos) << text;

  // This second alert of 0001 is added without a rebuild, so the list still has one watch for it.
  // Remove has to drop the watch and both 0001 entries in the pane's data, leaving only 0003.
  quotes.m_alerts.Add(Alert("0001", 0, 700));
  list->Remove(TessaryGetQuoteSymbol("0001"), quotes.m_alerts);
  EXPECT_EQ(quotes.m_alerts.Items(), std::vector<qel::AlertEntry>{Alert("0003", 800, 0)});
  EXPECT_EQ(Watched(*list), "0003:0-800 ");
  EXPECT_EQ(m_session.References("0001"), 0);
  // Destroying the list gives back the references it still holds, here the one on 0003.
  list.reset();
  EXPECT_EQ(m_session.References("0003"), 0);
}

TEST_F(AlertWatches, AFrameOfAnyKindBeepsOncePerCrossing) {
  // An information page pane: it shows no quote, its list and alerts stay.
  auto pane = std::make_unique<qel::CPaneData>();
  pane->m_mode = qel::kInfoPageMode;
  pane->m_quoteData = Quotes("00010002", {Alert("0002", 1300, 0)});
  // The data goes into the page before Build, so the new frame finds the alert and subscribes 0002
  // without a further call.
  m_view.m_page.InsertPane(-1, std::move(pane));
  ASSERT_TRUE(m_view.Build(platform::Size{300, 200}, {platform::RECT{0, 0, 300, 200}}, "", qel::kInfoPageMode));
  CPaneFrame* frame = m_view.Frame(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(m_session.References("0002"), 1);
  platform::MessageBeepRecorder beeps;
  SendSnapshot("0002", LocalTime(10, 0), 1200, 1200);
  SendTrade("0002", LocalTime(10, 1), 1350, 100);
  SendTrade("0002", LocalTime(10, 2), 1400, 100);
  SendTrade("0001", LocalTime(10, 2), 1400, 100);
  // One beep of type 0: 1200 is inside, 1350 crosses, 1400 is still above, and 0001 has no alert.
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
  EXPECT_EQ(frame->GetAlertWatches().State(TessaryGetQuoteSymbol("0002")), AlertWatch::kAbove);
  // 1300 is the bound itself and so inside again, which makes the second beep.
  SendTrade("0002", LocalTime(10, 3), 1300, 100);
  EXPECT_EQ(beeps.Beeps(), (std::vector<unsigned>{0, 0}));
  delete m_view.m_split;  // the frame goes, and with it the watch's subscription
  m_view.m_split = nullptr;
  EXPECT_EQ(m_session.References("0002"), 0);
}

TEST_F(AlertWatches, AfterAStoreRestartTheWatchesStandOnTheNewStore) {
  auto pane = std::make_unique<qel::CPaneData>();
  pane->m_mode = qel::kInfoPageMode;
  pane->m_quoteData = Quotes("00010002", {Alert("0001", 1300, 0), Alert("0002", 1300, 0)});
  m_view.m_page.InsertPane(-1, std::move(pane));
  ASSERT_TRUE(m_view.Build(platform::Size{300, 200}, {platform::RECT{0, 0, 300, 200}}, "", qel::kInfoPageMode));
  CPaneFrame* frame = m_view.Frame(0);
  ASSERT_NE(frame, nullptr);
  // The new database has no 0001: only 0002 is watched, once.
  std::size_t watchesWhileStopped = 1;
  // The count starts at 1, so the 0 expected below also proves that the second callback ran.
  m_store.Restart(
      m_view, [&] { m_store.AddQuote("0002", "0002"); },
      [&] { watchesWhileStopped = frame->GetAlertWatches().Watches().size(); });
  EXPECT_EQ(watchesWhileStopped, 0u);
  ASSERT_EQ(frame->GetAlertWatches().Watches().size(), 1u);
  // A watch keeps a pointer to its symbol, so after the restart it must equal a fresh lookup in
  // the new store.
  EXPECT_EQ(frame->GetAlertWatches().Watches()[0].symbol, TessaryGetQuoteSymbol("0002"));
  EXPECT_EQ(m_session.References("0001"), 0);
  EXPECT_EQ(m_session.References("0002"), 1);
  platform::MessageBeepRecorder beeps;
  SendSnapshot("0002", LocalTime(10, 0), 1200, 1200);
  SendTrade("0002", LocalTime(10, 1), 1350, 100);
  // A 0002 watched twice would beep twice here.
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
}

}  // namespace
