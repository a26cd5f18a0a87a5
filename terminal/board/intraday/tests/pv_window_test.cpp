// The tick chart's window over the day's records: following the newest,
// scrolling back and forth, and live updates.

#include <gtest/gtest.h>

#include "qelboardchart/chart_geometry.h"
#include "qelboardintraday/pv_window.h"

namespace {

using qel::CPriceVolumeWindow;

// Time and price rise with the index, so a test can tell which record it sees. FollowNewest comes
// after Replace because Replace never widens the window.
CPriceVolumeWindow Loaded(int total) {
  CPriceVolumeWindow window;
  std::vector<Stru_TickRec> records(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) {
    records[static_cast<std::size_t>(i)].time = 1000 + i;
    records[static_cast<std::size_t>(i)].price = 100 + i;
  }
  window.Replace(records);
  window.FollowNewest();
  return window;
}

TEST(PriceVolumeWindow, ALoadHoldsEmptyRecordsUntilTheFirstRead) {
  // A new window is already in the state that Reset leaves: placeholders with time 1, and a full
  // window at their end.
  CPriceVolumeWindow window;
  EXPECT_TRUE(window.IsFresh());
  EXPECT_EQ(window.Total(), qel::kPriceVolumeRoom);
  EXPECT_EQ(window.Count(), 330);
  EXPECT_EQ(window.Position(), qel::kPriceVolumeRoom - 1);
  EXPECT_EQ(window.At(0).time, 1);
  // The first record of the day replaces them all.
  Stru_TickRec tick{};
  tick.time = 5000;
  window.Append(tick);
  EXPECT_FALSE(window.IsFresh());
  // The total is 1 and not the room plus 1, because the placeholders were cleared before the
  // record went in.
  EXPECT_EQ(window.Total(), 1);
}

TEST(PriceVolumeWindow, LineLeftFromTheNewestOf500) {
  CPriceVolumeWindow window = Loaded(500);
  ASSERT_EQ(window.First(), 170);
  ASSERT_EQ(window.Position(), 499);
  // Nine steps of 33 stay above 170: the window still shows the newest.
  for (int press = 1; press <= 9; ++press) {
    window.ScrollBy(-33);
    EXPECT_EQ(window.Position(), 499 - 33 * press) << press;
    EXPECT_EQ(window.First(), 170) << press;
    EXPECT_TRUE(window.AtEnd()) << press;
  }
  window.ScrollBy(-33);
  EXPECT_EQ(window.Position(), 169);
  EXPECT_EQ(window.First(), 169);
  // The window now ends with record 169 + 329 = 498, so the newest, 499, is off the screen.
  EXPECT_EQ(window.At(329).time, 1000 + 498);
  EXPECT_FALSE(window.AtEnd());
  window.ScrollBy(qel::kScrollToEnd);
  EXPECT_EQ(window.Position(), 499);
  EXPECT_TRUE(window.AtEnd());
}

TEST(PriceVolumeWindow, AShortDayScrolledLeftStopsFollowing) {
  CPriceVolumeWindow window = Loaded(100);
  EXPECT_EQ(window.Count(), 100);
  EXPECT_EQ(window.Position(), 0);
  window.ScrollBy(-33);
  EXPECT_EQ(window.Position(), 0);
  // With 100 records and a width of 100 the window's start is 0, and only a position above it
  // counts as the end. Position 0 therefore stops following, while 33 follows again, with First at
  // 0 both times.
  EXPECT_FALSE(window.AtEnd());
  window.ScrollBy(33);
  EXPECT_EQ(window.Position(), 33);
  EXPECT_TRUE(window.AtEnd());
  EXPECT_EQ(window.First(), 0);
}

TEST(PriceVolumeWindow, LiveUpdates) {
  struct Case {
    const char* name;
    int total;
    int added;
    bool restart;
    int count;
    int position;
  };
  // In the third case 300 + 40 reaches 330, so the width becomes 310 and the position 339. In the
  // last the records shrink to 397, and the negative count makes the window follow the newest at
  // 396.
  const Case cases[] = {
      {"a full window starts again with 310", 330, 1, true, 310, 330},
      {"a short day takes all", 120, 5, false, 125, 0},
      {"reaching 330 at once starts again", 300, 40, true, 310, 339},
      {"fewer than before follows the newest again", 400, -3, true, 330, 396},
  };
  for (const Case& c : cases) {
    CPriceVolumeWindow window = Loaded(c.total);
    std::vector<Stru_TickRec> records = window.All();
    records.resize(static_cast<std::size_t>(c.total + c.added));
    // The records are replaced before Advance, which works from the new total.
    window.Replace(records);
    EXPECT_EQ(window.Advance(c.added), c.restart) << c.name;
    EXPECT_EQ(window.Count(), c.count) << c.name;
    EXPECT_EQ(window.Position(), c.position) << c.name;
  }
  // After the start again, 19 single records grow the window in place.
  CPriceVolumeWindow window = Loaded(330);
  std::vector<Stru_TickRec> records = window.All();
  Stru_TickRec tick{};
  tick.time = 9999;
  window.Append(tick);
  ASSERT_TRUE(window.Advance(1));
  for (int i = 1; i <= 19; ++i) {
    window.Append(tick);
    EXPECT_FALSE(window.Advance(1)) << i;
    EXPECT_EQ(window.Count(), 310 + i);
    EXPECT_EQ(window.First(), window.Total() - window.Count());
  }
  // The 20th record would bring the width from 329 to 330, so the window starts again.
  window.Append(tick);
  EXPECT_TRUE(window.Advance(1));
}

}  // namespace
