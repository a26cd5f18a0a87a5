/*
 * Checks the subscription bookkeeping from the bottom up, without a server: the reference-counted
 * list, the request texts built from it, and CSubscriptions, which joins the two. In the last part
 * a Recorder takes the place of the connection through the hooks and can refuse texts. Codes are
 * passed run together without separators, four characters for a quote and five for a page key, so
 * the width alone tells where one ends. An entry is requested once its text is taken and received
 * once its data is reported; the last release turns it into a pending removal.
 */
#include "qelsession/subscriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qelsession/subscription_list.h"
#include "qelsession/subscription_requests.h"

namespace qelsession {
namespace {

// The head of a text is 19 bytes: three of kind and the user padded with spaces to 16.
const std::string kHead9 = "HP9DEMO            ";
const std::string kHead4 = "HP4DEMO            ";

// Runs count codes together, zero-filled to four digits: Codes(2) is "00010002" and Codes(2, 200)
// is "02000201". Numbers above 9999 would break the fixed width.
std::string Codes(int count, int first = 1) {
  std::string codes;
  for (int i = first; i < first + count; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%04d", i);
    codes += code;
  }
  return codes;
}

// The same for page keys, with a final 0 as the segment: Pages(2) is "P0010P0020". Three digits
// limit the numbers to 999.
std::string Pages(int count, int first = 1) {
  std::string keys;
  for (int i = first; i < first + count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "P%03d0", i);
    keys += key;
  }
  return keys;
}

TEST(SubscriptionList, ReferencesAndRemovals) {
  CSubscriptionList list;
  EXPECT_TRUE(list.Add("0005"));
  EXPECT_TRUE(list.Add("0005"));
  // A second Add raises the count and makes no second entry, so it takes two releases to drop the
  // code.
  EXPECT_EQ(list.References("0005"), 2);
  EXPECT_TRUE(list.Release("0005"));
  EXPECT_TRUE(list.Contains("0005"));
  std::string removals;
  EXPECT_EQ(list.GetRemovals(&removals, true), 0);
  EXPECT_TRUE(list.Release("0005"));
  EXPECT_FALSE(list.Contains("0005"));
  EXPECT_FALSE(list.Release("0005"));  // waiting as a removal: nothing more to drop
  EXPECT_FALSE(list.Release("0001"));
  // With false the removals are merely looked at, with true they are taken: the same removal is
  // still there for the next call, and gone for the one after, which also empties the string.
  EXPECT_EQ(list.GetRemovals(&removals, false), 1);
  EXPECT_EQ(removals, "0005");
  EXPECT_EQ(list.GetRemovals(&removals, true), 1);
  EXPECT_EQ(list.GetRemovals(&removals, true), 0);
  EXPECT_EQ(removals, "");
}

TEST(SubscriptionList, MostRecentFirstAndStatesKept) {
  CSubscriptionList list;
  for (const char* code : {"0001", "0002", "0003"}) list.Add(code);
  std::string codes;
  EXPECT_EQ(list.GetByState(&codes, kAnyState), 3);
  EXPECT_EQ(codes, "000300020001");
  // Adding a code that is already there moves it to the front, so 3 2 1 becomes 1 3 2.
  list.Add("0001");
  list.GetByState(&codes, kAnyState);
  EXPECT_EQ(codes, "000100030002");

  EXPECT_TRUE(list.SetState("0002", kDataReceived));
  EXPECT_FALSE(list.SetState("0009", kRequested));
  list.Release("0002");
  EXPECT_FALSE(list.SetState("0002", kRequested));  // not active while it waits
  // Coming back before its removal is taken, the entry withdraws the removal and keeps its state,
  // so data already received need not be asked for again. The count starts over at 1.
  list.Add("0002");
  EXPECT_EQ(list.References("0002"), 1);
  EXPECT_EQ(list.State("0002"), kDataReceived);
  EXPECT_EQ(list.GetRemovalCount(), 0);
  EXPECT_EQ(list.GetByState(&codes, kDataReceived), 1);
  EXPECT_EQ(codes, "0002");
  // Puts all the states back but leaves the order as it was, with 0002 in front since its return.
  list.ResetStates();
  EXPECT_EQ(list.GetByState(&codes, kNotRequested), 3);
  EXPECT_EQ(codes, "000200010003");
}

TEST(SubscriptionList, PageLimitGivesOnlyTheExcess) {
  struct Case {
    int shown;
    int released;
    int expected;
    std::string removals;
  };
  // Shown and released pages together may number five. The excess is given up from the released
  // ones: 0 shown and 7 released give 7 - 5 = 2 removals.
  const Case cases[] = {
      {4, 1, 0, ""},         // five kept
      {5, 1, 1, "P0010"},    // the oldest released goes
      {3, 3, 1, "P0010"},
      {2, 4, 1, "P0010"},
      {0, 7, 2, "P0010P0020"},
  };
  for (const Case& c : cases) {
    CSubscriptionList list(kCachedPages);
    const std::string keys = Pages(c.shown + c.released);
    for (int i = 0; i < c.shown + c.released; ++i) list.Add(keys.substr(i * 5, 5));
    // The keys added first are released first, so P0010 is the oldest and the first to go.
    for (int i = 0; i < c.released; ++i) list.Release(keys.substr(i * 5, 5));
    std::string removals;
    EXPECT_EQ(list.GetRemovals(&removals, true), c.expected) << c.shown << "+" << c.released;
    EXPECT_EQ(removals, c.removals);
    // What stays below the limit is still pending and can be withdrawn by a later Add: of seven
    // released, five are left.
    EXPECT_EQ(list.GetRemovalCount(), c.released - c.expected);
  }
}

TEST(SubscriptionRequests, Bytes) {
  struct Case {
    const char* name;
    std::string kind, removals, additions;
    std::size_t codeSize;
    std::vector<std::string> expected;
  };
  // Within a text the removals precede the additions, each entry with its own sign. With nothing
  // to say there is no text at all, not a bare head.
  const Case cases[] = {
      {"nothing", "HP9", "", "", 4, {}},
      {"one quote", "HP9", "", "0005", 4, {kHead9 + "+0005"}},
      {"removals first", "HP9", "00010002", "0003", 4, {kHead9 + "-0001-0002+0003"}},
      {"pages", "HP4", "B0010", "N0012B0020", 5, {kHead4 + "-B0010+N0012+B0020"}},
      {"ticks", "HPT", "0002", "0001", 4, {"HPTDEMO            -0002+0001"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const RequestText& text : SubscriptionTexts(c.kind, "DEMO", c.removals, c.additions, c.codeSize))
      got.push_back(text.text);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(SubscriptionRequests, CutBefore505Bytes) {
  struct Case {
    const char* name;
    std::string removals, additions;
    std::size_t codeSize;
    std::vector<std::pair<int, int>> counts;  // removals and additions of each text
  };
  // Removals and additions share the room of one text: 90 removals leave space for 6 additions,
  // and the other 4 need a second text with a head of its own. The 160 pages fill two texts
  // exactly, with no empty third.
  const Case cases[] = {
      {"100 quotes", "", Codes(100), 4, {{0, 96}, {0, 4}}},
      {"96 quotes", "", Codes(96), 4, {{0, 96}}},
      {"removals across the cut", Codes(90), Codes(10, 200), 4, {{90, 6}, {0, 4}}},
      {"81 pages", "", Pages(81), 5, {{0, 80}, {0, 1}}},
      {"160 pages", "", Pages(160), 5, {{0, 80}, {0, 80}}},
  };
  for (const Case& c : cases) {
    // The width also picks the kind here: four characters for quotes, five for pages.
    const auto texts = SubscriptionTexts(c.codeSize == 4 ? kQuoteRequest : kPageRequest, "DEMO", c.removals,
                                         c.additions, c.codeSize);
    std::vector<std::pair<int, int>> counts;
    std::string entries;
    for (const RequestText& text : texts) {
      counts.emplace_back(text.removals, text.additions);
      EXPECT_LT(text.text.size(), kRequestTextLimit) << c.name;
      // An entry costs its code plus the sign, so 96 quotes make 19 + 96 * 5 and 80 pages 19 + 80
      // * 6, both 499.
      EXPECT_EQ(text.text.size(), 19 + (text.removals + text.additions) * (c.codeSize + 1)) << c.name;
      EXPECT_EQ(text.text.substr(0, 19), (c.codeSize == 4 ? kHead9 : kHead4)) << c.name;
      // The entries of all texts are joined without their heads, so the comparison below shows
      // that the cut loses, repeats or reorders nothing.
      entries += text.text.substr(19);
    }
    EXPECT_EQ(counts, c.counts) << c.name;
    std::string expected;
    for (std::size_t at = 0; at < c.removals.size(); at += c.codeSize) expected += "-" + c.removals.substr(at, c.codeSize);
    for (std::size_t at = 0; at < c.additions.size(); at += c.codeSize) expected += "+" + c.additions.substr(at, c.codeSize);
    EXPECT_EQ(entries, expected) << c.name;
  }
  // A full quote text is 499 bytes: one more entry would reach the limit.
  EXPECT_EQ(SubscriptionTexts(kQuoteRequest, "DEMO", "", Codes(96), 4).front().text.size(), 499u);
  EXPECT_EQ(SubscriptionTexts(kPageRequest, "DEMO", "", Pages(80), 5).front().text.size(), 499u);
}

TEST(SubscriptionRequests, PageKeys) {
  struct Case {
    const char* code;
    int segment, kind;
    const char* expected;
  };
  // Kind 3 keeps its segment, while the other two kinds shown get 0 whatever is passed. A segment
  // has one digit of room, so 10 and -1 give an empty key.
  const Case cases[] = {
      {"N001", 2, 3, "N0012"}, {"B001", 2, 1, "B0010"}, {"B001", 0, 0, "B0010"},
      {"N001", 9, 3, "N0019"}, {"N001", 10, 3, ""},     {"N001", -1, 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageKey(c.code, c.segment, c.kind), c.expected) << c.code << c.segment;
}

// The frame's side: what went to the server, which steps ran, the indicator.
struct Recorder {
  std::vector<std::string> sent;
  std::vector<std::string> pagesRequested, quotesRequested;
  std::vector<bool> indicator;
  int accept = -1;  // texts still taken whole; -1 every one

  // The hooks keep a pointer to this recorder, so it must neither move nor go away while they are
  // in use.
  SubscriptionHooks Hooks() {
    SubscriptionHooks hooks;
    hooks.send = [this](std::string_view text) {
      // A refused text is not recorded, so sent holds what the server would have got and nothing
      // else.
      if (accept == 0) return false;
      if (accept > 0) --accept;
      sent.emplace_back(text);
      return true;
    };
    hooks.pageRequested = [this](std::string_view key) { pagesRequested.emplace_back(key); };
    hooks.quoteRequested = [this](std::string_view code) { quotesRequested.emplace_back(code); };
    hooks.indicator = [this](bool on) { indicator.push_back(on); };
    return hooks;
  }
};

struct Fixture {
  // Declared before the subscriptions and so destroyed after them, since their hooks point into
  // it.
  Recorder recorder;
  CSubscriptions subscriptions;
  Fixture() {
    subscriptions.SetHooks(recorder.Hooks());
    subscriptions.SetUser("DEMO");
    subscriptions.SetLoggedIn(true);
  }
};

TEST(Subscriptions, QuoteTwiceReleasedOnce) {
  Fixture f;
  // Outside a batch the first subscription sends at once; the second just adds a reference.
  EXPECT_TRUE(f.subscriptions.SubscribeQuote("0005"));
  EXPECT_TRUE(f.subscriptions.SubscribeQuote("0005"));
  EXPECT_EQ(f.recorder.sent, std::vector<std::string>{kHead9 + "+0005"});
  EXPECT_TRUE(f.subscriptions.UnsubscribeQuote("0005"));
  // One reference is left, so there is nothing to remove and the flush stays silent.
  f.subscriptions.FlushQuotes();
  EXPECT_EQ(f.recorder.sent.size(), 1u);
  EXPECT_TRUE(f.subscriptions.UnsubscribeQuote("0005"));
  EXPECT_FALSE(f.subscriptions.UnsubscribeQuote("0005"));  // no lock to give back
  f.subscriptions.FlushQuotes();
  // A quote's removal goes out by itself, whereas a page's waits for an addition.
  EXPECT_EQ(f.recorder.sent.back(), kHead9 + "-0005");
  f.subscriptions.FlushQuotes();
  EXPECT_EQ(f.recorder.sent.size(), 2u);
  EXPECT_EQ(f.recorder.quotesRequested, std::vector<std::string>{"0005"});
}

TEST(Subscriptions, PageRemovalsOnlyBeyondTheLimitAndWithAnAddition) {
  struct Case {
    int shown;
    std::string expected;
  };
  const Case cases[] = {
      {4, kHead4 + "-P0010+Q0010"},  // 4 shown, 1 pending, 1 new: six would stay
      {3, kHead4 + "+Q0010"},        // 3 shown, 1 pending, 1 new: five may stay
  };
  for (const Case& c : cases) {
    Fixture f;
    const std::string keys = Pages(c.shown + 1);
    // These subscriptions send texts of their own, which are cleared so that the checks see just
    // what follows the release.
    for (int i = 0; i < c.shown + 1; ++i) f.subscriptions.SubscribePage(keys.substr(i * 5, 5));
    f.recorder.sent.clear();
    EXPECT_TRUE(f.subscriptions.UnsubscribePage("P0010"));
    f.subscriptions.FlushPages();
    // Two ticks, because the timer flushes on the second; even that must not send the lone
    // removal.
    f.subscriptions.OnTimer();
    f.subscriptions.OnTimer();
    EXPECT_TRUE(f.recorder.sent.empty()) << "a removal alone waits";
    f.subscriptions.SubscribePage("Q0010");
    EXPECT_EQ(f.recorder.sent, std::vector<std::string>{c.expected}) << c.shown;
    EXPECT_EQ(f.subscriptions.Pages().GetRemovalCount(), c.shown == 4 ? 0 : 1);
    EXPECT_EQ(f.subscriptions.Pages().State("Q0010"), kRequested);
    EXPECT_EQ(f.recorder.pagesRequested.back(), "Q0010");
  }
}

TEST(Subscriptions, TextsTakenCountAsSent) {
  Fixture f;
  f.subscriptions.SetQuoteBatch(true);
  const std::string codes = Codes(100);
  for (int i = 0; i < 100; ++i) f.subscriptions.SubscribeQuote(codes.substr(i * 4, 4));
  EXPECT_TRUE(f.recorder.sent.empty());
  // The connection takes one text and refuses the next, which cuts the hundred quotes at 96.
  f.recorder.accept = 1;
  f.subscriptions.SetQuoteBatch(false);
  ASSERT_EQ(f.recorder.sent.size(), 1u);
  EXPECT_EQ(f.recorder.sent[0].size(), 499u);
  EXPECT_EQ(f.recorder.quotesRequested.size(), 96u);
  // States change text by text: the 96 taken count as requested, and the 4 refused stay open for a
  // later flush.
  EXPECT_EQ(f.subscriptions.Quotes().CountInState(kRequested), 96);
  EXPECT_EQ(f.subscriptions.Quotes().CountInState(kNotRequested), 4);

  // The rest goes with the timer's flush, every second tick.
  f.recorder.accept = -1;
  f.subscriptions.OnTimer();
  EXPECT_EQ(f.recorder.sent.size(), 1u);
  f.subscriptions.OnTimer();
  ASSERT_EQ(f.recorder.sent.size(), 2u);
  // Newest first means the first text held 0100 down to 0005, leaving the four oldest for the
  // second.
  EXPECT_EQ(f.recorder.sent[1], kHead9 + "+0004+0003+0002+0001");
  EXPECT_EQ(f.subscriptions.Quotes().CountInState(kRequested), 100);
}

TEST(Subscriptions, NothingGoesOutWhileLoggedOut) {
  Fixture f;
  f.subscriptions.SetLoggedIn(false);
  f.subscriptions.SubscribeQuote("0005");
  f.subscriptions.SubscribePage("B0010");
  f.subscriptions.OnTimer();
  f.subscriptions.OnTimer();
  // A resubscription reports failure when logged out, even for a code that is on the list.
  EXPECT_FALSE(f.subscriptions.ResubscribeQuote("0005"));
  EXPECT_FALSE(f.subscriptions.ResubscribePage("B0010"));
  EXPECT_TRUE(f.recorder.sent.empty());
  // Still not requested, so the entry will be picked up when AfterLogin runs.
  EXPECT_EQ(f.subscriptions.Quotes().State("0005"), kNotRequested);
}

TEST(Subscriptions, AfterLoginEverythingAgain) {
  Fixture f;
  f.subscriptions.SubscribeQuote("0001");
  f.subscriptions.SubscribeQuote("0002");
  f.subscriptions.SubscribePage("B0010");
  // Marks 0001 as received, to show that even complete data is asked for again after a new login.
  f.subscriptions.OnFullQuote("0001");
  // Leaves a removal pending, since releasing a quote does not send by itself.
  f.subscriptions.UnsubscribeQuote("0002");
  f.recorder.sent.clear();
  f.subscriptions.SetLoggedIn(false);
  f.subscriptions.SetLoggedIn(true);
  f.subscriptions.AfterLogin();
  // Pages go before quotes. The removal of 0002 is dropped and not sent, since its subscription
  // belonged to the session that has ended.
  EXPECT_EQ(f.recorder.sent, (std::vector<std::string>{kHead4 + "+B0010", kHead9 + "+0001"}));
  EXPECT_EQ(f.subscriptions.Quotes().GetRemovalCount(), 0);
}

TEST(Subscriptions, IndicatorFollowsTheData) {
  Fixture f;
  f.subscriptions.SubscribePage("N0012");
  f.subscriptions.SubscribeQuote("0005");
  // The hook is called for each new request, even when the indicator is already on.
  EXPECT_EQ(f.recorder.indicator, (std::vector<bool>{true, true}));
  f.subscriptions.OnPageRows("N0012");
  // The quote is still outstanding, so the page's arrival alone does not touch the indicator.
  EXPECT_EQ(f.recorder.indicator.size(), 2u);
  f.subscriptions.OnFullQuote("0005", true);  // a download still pending
  EXPECT_EQ(f.recorder.indicator.size(), 2u);
  f.subscriptions.OnFullQuote("0005");
  EXPECT_EQ(f.recorder.indicator.back(), false);
  EXPECT_TRUE(f.subscriptions.AllDataReceived());
}

TEST(Subscriptions, ResubscribeAndTicks) {
  Fixture f;
  f.subscriptions.SubscribeQuote("0005");
  f.subscriptions.SubscribePage("N0012");
  f.recorder.sent.clear();
  EXPECT_TRUE(f.subscriptions.ResubscribeQuote("0005"));
  EXPECT_TRUE(f.subscriptions.ResubscribePage("N0012"));
  EXPECT_FALSE(f.subscriptions.ResubscribeQuote("0009"));
  // Removal and addition go as separate texts, so the server sees the end of the old subscription
  // before the new one. The unknown 0009 adds nothing.
  EXPECT_EQ(f.recorder.sent, (std::vector<std::string>{kHead9 + "-0005", kHead9 + "+0005", kHead4 + "-N0012",
                                                       kHead4 + "+N0012"}));
  f.recorder.sent.clear();
  // An empty tick request succeeds without sending, so a caller need not test for it.
  EXPECT_TRUE(f.subscriptions.SendTickRequest("", ""));
  EXPECT_TRUE(f.recorder.sent.empty());
  // The additions are the first argument and the removals the second, yet the text puts the
  // removals first.
  EXPECT_TRUE(f.subscriptions.SendTickRequest("00050006", "0001"));
  EXPECT_EQ(f.recorder.sent, std::vector<std::string>{"HPTDEMO            -0001+0005+0006"});
  f.recorder.accept = 0;
  EXPECT_FALSE(f.subscriptions.SendTickRequest("0005", ""));
  // A resubscription not taken asks again with the next flush.
  EXPECT_TRUE(f.subscriptions.ResubscribeQuote("0005"));
  EXPECT_EQ(f.subscriptions.Quotes().State("0005"), kNotRequested);
  f.recorder.accept = -1;
  f.subscriptions.FlushQuotes();
  EXPECT_EQ(f.recorder.sent.back(), kHead9 + "+0005");
}

}  // namespace
}  // namespace qelsession
