// The time-and-sales window over a list of records: paging back and forth
// and what live records do to it.

#include <gtest/gtest.h>

#include <vector>

#include "qelboardtimesale/ts_window.h"

namespace {

// The price is 1000 plus the index, so an entry's price tells which record it holds: 1399 is
// record 399. The times lie one minute apart.
std::vector<Stru_TickRec> Records(int count, std::int32_t firstTime = 1709258400) {
  std::vector<Stru_TickRec> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    records[static_cast<std::size_t>(i)].time = firstTime + 60 * i;
    records[static_cast<std::size_t>(i)].price = 1000 + i;
    records[static_cast<std::size_t>(i)].volume = i + 1;
    records[static_cast<std::size_t>(i)].direction = static_cast<std::uint8_t>(i % 3);
  }
  return records;
}

// One call of Prepare, with the first and last record expected afterwards and the value it should
// return.
struct Step {
  int mode;
  int records;  // the list's length the step reads
  int first, last;
  BOOL result = TRUE;
};

// The steps of a case run on one window, so each starts from where the step before left it.
struct PagingCase {
  const char* name;
  int rows, columns;
  std::vector<Step> steps;
};

TEST(TSWindow, PagesBackAndForth) {
  using W = CTSWindow;
  // With 20 rows and 5 columns a page is 100 lines. Of 500 records the newest page is 400 to 499,
  // and a page back is 300 to 399. Forward starts at the last line shown, so from 300 to 399 it
  // gives 399 to 449 in a list of 450, and a window already down to record 29 of 30 has nothing to
  // move. Back from 50 stops at 0 and still shows a full page, 0 to 99.
  const PagingCase cases[] = {
      {"30 of 100: all, then the last alone, then nothing", 20, 5,
       {{W::kPrepareNewest, 30, 0, 29}, {W::kPreparePageForward, 30, 29, 29}, {W::kPreparePageForward, 30, 29, 29, FALSE}}},
      {"500 records by pages", 20, 5,
       {{W::kPrepareNewest, 500, 400, 499}, {W::kPreparePageBack, 500, 300, 399}}},
      {"a page back from 50 stops at the start; forward repeats the last line", 25, 4,
       {{W::kPrepareNewest, 500, 400, 499}, {W::kPrepareColumnBack, 500, 375, 474}, {W::kPreparePageBack, 500, 275, 374},
        {W::kPreparePageBack, 500, 175, 274}, {W::kPreparePageBack, 500, 75, 174}, {W::kPrepareColumnBack, 500, 50, 149},
        {W::kPreparePageBack, 500, 0, 99}, {W::kPreparePageBack, 500, 0, 99}, {W::kPreparePageForward, 500, 99, 198}}},
      {"forward near the end of a longer list: a part page, a column", 20, 5,
       {{W::kPrepareNewest, 400, 300, 399}, {W::kPreparePageForward, 450, 399, 449}}},
      {"one column forward", 20, 5, {{W::kPrepareNewest, 400, 300, 399}, {W::kPrepareColumnForward, 450, 320, 419}}},
      {"an empty list, then records", 20, 5,
       {{W::kPrepareNewest, 0, 0, -1}, {W::kPreparePageBack, 10, 0, 9}}},
      {"the end key after paging", 20, 5,
       {{W::kPrepareNewest, 300, 200, 299}, {W::kPreparePageBack, 300, 100, 199}, {W::kPrepareEnd, 320, 220, 319}}},
  };
  for (const PagingCase& c : cases) {
    CTSWindow window;
    window.SetLayout(c.rows, c.columns);
    int index = 0;
    for (const Step& step : c.steps) {
      // The list is built anew at each step's length, as if it had grown between two calls.
      const std::vector<Stru_TickRec> records = Records(step.records);
      EXPECT_EQ(window.Prepare(step.mode, records), step.result) << c.name << ", step " << index;
      EXPECT_EQ(window.First(), step.first) << c.name << ", step " << index;
      EXPECT_EQ(window.Last(), step.last) << c.name << ", step " << index;
      EXPECT_LE(window.Shown(), window.Capacity()) << c.name;
      for (int k = 1; k <= window.Shown(); ++k)
        ASSERT_EQ(window.Entry(k).price, records[static_cast<std::size_t>(window.First() + k - 1)].price) << c.name;
      // Entry 0 keeps the list's first record however far the window has moved. An empty list has
      // no such record to compare with.
      if (step.records > 0) EXPECT_EQ(window.Entry(0).price, records[0].price) << c.name;
      ++index;
    }
  }
}

TEST(TSWindow, EntriesRunDownEachColumnThenTheNext) {
  CTSWindow window;
  window.SetLayout(20, 5);
  EXPECT_EQ(window.RowOf(1), 0);
  EXPECT_EQ(window.ColumnOf(1), 0);
  // Entries count from 1, so entry 20 ends the first column, and entry 21 starts the second: 20 %
  // 20 is row 0 and 20 / 20 is column 1.
  EXPECT_EQ(window.RowOf(20), 19);
  EXPECT_EQ(window.RowOf(21), 0);
  EXPECT_EQ(window.ColumnOf(21), 1);
  // Without rows there is no buffer, yet Prepare still returns TRUE and simply shows nothing.
  window.SetLayout(0, 5);
  EXPECT_FALSE(window.HasBuffer());
  EXPECT_TRUE(window.Prepare(CTSWindow::kPrepareNewest, Records(5)));
  EXPECT_EQ(window.Shown(), 0);
}

// A window is prepared on the first list, paged back if asked, and then given the second list. The
// last three numbers describe it right after that update, before any drawing.
struct LiveCase {
  const char* name;
  bool minutes;
  int before;          // records of the newest window
  int pageBack;        // page-back steps before the update
  std::vector<Stru_TickRec> (*after)(int before);
  CTSWindow::Live expected;
  int shown, last, firstNew;
};

TEST(TSWindow, LiveRecords) {
  using L = CTSWindow::Live;
  // Going from 30 to 32 records makes entry 31 the first new one. A full window of 100 takes one
  // more and stands at 101, above its capacity, until the next drawing. From 99 with three more it
  // stops at 100, although the list has 102. When the list shrinks, the old 30 lines stay until
  // the rebuild.
  const LiveCase cases[] = {
      {"two trades appended", false, 30, 0, [](int n) { return Records(n + 2); }, L::kAppended, 32, 31, 31},
      {"a trade on a full window moves a column on", false, 100, 0, [](int n) { return Records(n + 1); },
       L::kMoveColumn, 101, 100, 0},
      {"a trade that fills the window", false, 99, 0, [](int n) { return Records(n + 3); }, L::kMoveColumn, 100, 99, 0},
      {"scrolled back: nothing", false, 200, 1, [](int n) { return Records(n + 1); }, L::kIgnored, 100, 99, 0},
      {"fewer records: rebuilt", false, 30, 0, [](int n) { return Records(n - 5); }, L::kRebuild, 30, 29, 0},
      {"ticks at the same count: nothing", false, 30, 0, [](int n) { return Records(n); }, L::kIgnored, 30, 29, 0},
      {"the newest minute in place", true, 30, 0,
       [](int n) {
         std::vector<Stru_TickRec> records = Records(n);
         records.back().price = 7777;
         records.back().volume = 99;
         return records;
       },
       L::kReplacedLast, 30, 29, 0},
      {"a minute of another day at the same count: nothing", true, 30, 0,
       [](int n) {
         std::vector<Stru_TickRec> records = Records(n);
         // The count is the same, but the last record now falls on the next day, so it must not be
         // taken for a refresh of the minute shown.
         records.back().time += 86400;
         return records;
       },
       L::kIgnored, 30, 29, 0},
  };
  for (const LiveCase& c : cases) {
    CTSWindow window;
    window.SetLayout(20, 5);
    std::vector<Stru_TickRec> records = Records(c.before);
    // One-minute records carry no side, so the sides that Records gives out are cleared in both
    // lists.
    if (c.minutes)
      for (Stru_TickRec& record : records) record.direction = 0;
    ASSERT_TRUE(window.Prepare(CTSWindow::kPrepareNewest, records));
    for (int i = 0; i < c.pageBack; ++i) window.Prepare(CTSWindow::kPreparePageBack, records);
    std::vector<Stru_TickRec> after = c.after(c.before);
    if (c.minutes)
      for (Stru_TickRec& record : after) record.direction = 0;
    EXPECT_EQ(window.OnRecords(after, c.minutes), c.expected) << c.name;
    EXPECT_EQ(window.Shown(), c.shown) << c.name;
    EXPECT_EQ(window.Last(), c.last) << c.name;
    if (c.expected == L::kAppended) {
      EXPECT_EQ(window.FirstNew(), c.firstNew) << c.name;
      // These windows start at record 0, so entry k is simply record k - 1 of the new list.
      for (int k = c.firstNew; k <= window.Shown(); ++k)
        EXPECT_EQ(window.Entry(k).price, after[static_cast<std::size_t>(k - 1)].price) << c.name;
    }
    if (c.expected == L::kReplacedLast) {
      EXPECT_EQ(window.Entry(window.Shown()).price, 7777) << c.name;
      EXPECT_EQ(window.Entry(window.Shown()).volume, 99) << c.name;
    }
    if (c.expected == L::kMoveColumn) {
      // The next drawing's step ends the window at the newest record.
      ASSERT_TRUE(window.Prepare(CTSWindow::kPrepareColumnForward, after)) << c.name;
      EXPECT_EQ(window.Last(), static_cast<int>(after.size()) - 1) << c.name;
      EXPECT_LE(window.Shown(), window.Capacity()) << c.name;
    }
  }
}

}  // namespace
