// The time-and-sales pane on the whole road: the feed simulator on
// loopback, a feed session logged in, the pane's quote and tick requests
// sent through the subscriptions, the day's ticks and the live trades
// decoded into the store and drawn.

#include "qelboardtimesale/ts_pane.h"
#include "qelpanetest/simulator_road.h"

namespace {

using namespace panetest;
using qztest::PumpUntil;

TEST(TimeSaleRoad, TheSimulatorsTicksAndTradesReachThePane) {
  RegisterTimeSalePane();
  SimulatorRoad road("127.0.26.41");
  auto* pane = dynamic_cast<CTSPane*>(road.Open("0005", qel::kTimeSalesMode));
  ASSERT_NE(pane, nullptr);
  RecordingSession& session = road.m_session;
  EXPECT_EQ(session.Texts("HPT"), std::vector<std::string>{"HPTDEMO            +0005"});

  // The day so far, then live trades drawn as they come.
  ASSERT_TRUE(PumpUntil([&] { return TessaryGetNumberOfQuoteTick("0005") > 0 && pane->Window().Shown() > 0; }));
  const int held = TessaryGetNumberOfQuoteTick("0005");
  ASSERT_TRUE(PumpUntil([&] {
    const int count = TessaryGetNumberOfQuoteTick("0005");
    return count > held + 2 && pane->Window().Last() == count - 1;
  })) << held << " then " << TessaryGetNumberOfQuoteTick("0005") << ", shown to " << pane->Window().Last();
  std::vector<Stru_TickRec> ticks(static_cast<std::size_t>(TessaryGetNumberOfQuoteTick("0005")) + 5);
  const int count = TessaryGetAllDataOfQuoteTick("0005", reinterpret_cast<char*>(ticks.data()));
  const int shown = pane->Window().Shown();
  for (int k = 1; k <= shown; ++k) {
    const Stru_TickRec& tick = ticks[static_cast<std::size_t>(count - shown + k - 1)];
    ASSERT_EQ(pane->Window().Entry(k).price, tick.price) << k;
    ASSERT_EQ(pane->Window().Entry(k).volume, tick.volume) << k;
  }
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
  SaveImage(BackBuffer(pane), "timesale_road");
}

}  // namespace
