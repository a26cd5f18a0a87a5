// The histogram pane on the whole road: the feed simulator's ticks of the
// day and its live trades, through a logged-in feed session into the store,
// summed and drawn.

#include <map>

#include "qelboardhistogram/pvh_pane.h"
#include "qelpanetest/simulator_road.h"

namespace {

using namespace panetest;
using qztest::PumpUntil;

TEST(HistogramRoad, TheSimulatorsTicksAndTradesAreSummedAndDrawn) {
  RegisterHistogramPane();
  SimulatorRoad road("127.0.26.42");
  auto* pane = dynamic_cast<CPVHPane*>(road.Open("0005", qel::kPriceVolumeHistogramMode, {480, 360}));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(road.m_session.Texts("HPT"), std::vector<std::string>{"HPTDEMO            +0005"});
  ASSERT_TRUE(PumpUntil([&] { return pane->GetProcessedTicks() > 0; }));
  const int held = pane->GetProcessedTicks();
  ASSERT_TRUE(PumpUntil([&] {
    const int count = TessaryGetNumberOfQuoteTick("0005");
    return count > held + 2 && pane->GetProcessedTicks() == count && pane->IsBuilt();
  })) << held << " then " << TessaryGetNumberOfQuoteTick("0005");

  // The levels against the store's ticks summed by price.
  std::vector<Stru_TickRec> ticks(static_cast<std::size_t>(TessaryGetNumberOfQuoteTick("0005")) + 5);
  ticks.resize(static_cast<std::size_t>(TessaryGetAllDataOfQuoteTick("0005", reinterpret_cast<char*>(ticks.data()))));
  std::map<std::int32_t, std::int64_t> totals;
  for (const Stru_TickRec& tick : ticks)
    if (tick.price > 0 && tick.volume > 0) totals[tick.price] += tick.volume;
  ASSERT_EQ(pane->Levels().Levels().size(), totals.size());
  for (const PVHFileRec& level : pane->Levels().Levels()) EXPECT_EQ(level.totalVolume, totals[level.price]) << level.price;
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
  SaveImage(BackBuffer(pane), "histogram_road");
}

}  // namespace
