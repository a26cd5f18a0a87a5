// The price-volume histogram pane in a real pane frame on a real page, over
// a running store fed with tick history and trades as the feed gives them.

#include <QApplication>
#include <QPdfWriter>
#include <QTest>

#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "qelboardhistogram/pvh_pane.h"
#include "qelpanetest/pane_test_host.h"
#include "qelres/strings.h"

namespace {

using namespace panetest;
using platform::RECT;



// Gives each test a store with three quotes: a decimal one with a Chinese name, one in fractions
// of eight, and an index without trades. Panes are opened in m_view and fed by the Send helpers,
// and m_session keeps the request texts that the tests compare.
class HistogramPane : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterHistogramPane();
    qelres::RegisterProgramStrings();
    m_store.AddQuote("0005", Big5("匯豐控股"), 2);
    m_store.AddQuote("0388", "FRACTION", 1, 8);
    m_store.AddQuote("NIXI", "INDEX", 2, 10, "HKSE", kQuoteKindIndex);
    SendSnapshot("0005", LocalTime(9, 30), 1250, 1250);
    SendSnapshot("0388", LocalTime(9, 30), 1233, 1233);
    SendSnapshot("NIXI", LocalTime(9, 30), 0, 0);
  }

  // Gives null if the frame holds another kind of pane, so the tests check the result before using
  // it.
  CPVHPane* Open(const char* code, platform::Size size = {420, 320}) {
    return dynamic_cast<CPVHPane*>(m_view.Open(code, qel::kPriceVolumeHistogramMode, size));
  }

  // Trades spread over a few prices and both sides.
  static std::vector<Stru_TickRec> Spread() {
    std::vector<Stru_TickRec> ticks;
    // 1250 comes three times, with 450, 900 and 1350, and so has the largest total, 2700. The
    // volume axis then ends at 29705 / 10 = 2970. The last trade is at 1240.
    const int prices[] = {1240, 1250, 1245, 1260, 1250, 1235, 1255, 1250, 1245, 1240};
    for (int i = 0; i < 10; ++i)
      ticks.push_back(Tick(LocalTime(10, i), prices[i], 300 + 150 * i, static_cast<std::uint8_t>(i % 3)));
    return ticks;
  }

  // Members are built in this order, and the store needs the view for its construction, so the
  // view must stay first.
  TestView m_view;
  Store m_store{m_view};
  RecordingSession m_session;
};

TEST_F(HistogramPane, ThreeTicksTitleAndSubscription) {
  SendTickHistory("0005", {Tick(LocalTime(10, 0), 1250, 1000, 1), Tick(LocalTime(10, 1), 1250, 500, 2),
                           Tick(LocalTime(10, 2), 1240, 200, 0)});
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsBuilt());
  ASSERT_EQ(pane->Levels().Levels().size(), 2u);
  // The two trades at 1250 make 1500, and (1500 * 11 + 5) / 10 is 1650.
  EXPECT_EQ(pane->GetVolumeMaximum(), 1650);
  const std::string title = pane->GetTitle();
  EXPECT_NE(title.find("PVH"), std::string::npos) << title;
  // The last trade has direction 0, so the title names no side.
  EXPECT_EQ(title.substr(title.size() - std::string(" 10:02 Price:12.40 Vol:200").size()), " 10:02 Price:12.40 Vol:200")
      << title;
  EXPECT_EQ(m_session.Texts("HP9"), std::vector<std::string>{"HP9DEMO            +0005"});
  EXPECT_EQ(m_session.Texts("HPT"), std::vector<std::string>{"HPTDEMO            +0005"});

  ASSERT_TRUE(m_view.Frame(0)->SetMode(qel::kNewsMode));
  // Without running the deferred deletions the old pane could still be alive here, and its hold on
  // the quote with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(m_session.References("0005"), 0);
}

TEST_F(HistogramPane, ANewSymbolIsBuiltAndSubscribedAndTheOldOneLetGo) {
  // The history is sent before the switch, so the one level found later must come from the build
  // that the symbol change starts.
  SendTickHistory("0388", {Tick(LocalTime(10, 0), 1233, 400, 1)});
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->Levels().IsEmpty());
  std::strcpy(m_view.m_page.GetPane(0)->m_symbol, "0388");
  // The high bits are extra: OnDocUpdate looks only at the low word, 3, which stands for a changed
  // symbol.
  pane->OnDocUpdate(nullptr, 0x10003, nullptr);
  EXPECT_EQ(m_session.References("0388"), 1);
  EXPECT_EQ(m_session.References("0005"), 0);
  EXPECT_EQ(m_session.Texts("HPT").back(), "HPTDEMO            +0388");
  // The levels can be checked at once, because OnDocUpdate repaints and the paint builds.
  ASSERT_EQ(pane->Levels().Levels().size(), 1u);
  EXPECT_EQ(pane->Levels().Levels()[0].bidVolume, 400);
}

TEST_F(HistogramPane, AStoreRestartLeavesNoPointerIntoTheOldStore) {
  SendTickHistory("0005", Spread());
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  ASSERT_FALSE(pane->Levels().IsEmpty());
  m_store.Restart(
      m_view, [&] { m_store.AddQuote("0005", "HSBC", 2); }, [&] { FullRepaint(pane); });
  // The code is the same, but the quote must be the object of the new store.
  EXPECT_EQ(pane->GetQuote(), TessaryGetQuoteSymbol("0005"));
  EXPECT_EQ(m_session.References("0005"), 1);
  FullRepaint(pane);
  EXPECT_TRUE(pane->Levels().IsEmpty());  // the new store has no ticks yet
  SendSnapshot("0005", LocalTime(10, 30), 1240, 1240);
  SendTrade("0005", LocalTime(10, 31), 1240, 300);
  // The back buffer is read first, as the left operand, or the full repaint... would replace what
  // the trade drew.
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
  EXPECT_FALSE(pane->Levels().IsEmpty());
  m_store.Restart(m_view, [&] { m_store.AddQuote("0388", "HKEX", 1, 8); });
  // The second store does not know the symbol, so the pane must drop both its pointer and its
  // subscription.
  EXPECT_EQ(pane->GetQuote(), nullptr);
  EXPECT_EQ(m_session.References("0005"), 0);
  // A pane without a quote still has to paint.
  FullRepaint(pane);
}

TEST_F(HistogramPane, ANewTradeDrawsItsBarsAndTitleAloneAndMatchesAFullPaint) {
  SendTickHistory("0005", Spread());
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  const std::int32_t maximum = pane->GetVolumeMaximum();
  // A copy, since the level in the pane grows with the trades below.
  const PVHFileRec before = *pane->Levels().Find(1250);

  PaintRecorder paints(pane);
  SendBidAsk("0005", LocalTime(11, 0), 1245, 1250);
  EXPECT_TRUE(paints.m_regions.empty());  // no new tick: the pane stays as it is
  SendTrade("0005", LocalTime(11, 0, 10), 1250, 100);  // at the ask, on a level
  SendBidAsk("0005", LocalTime(11, 0, 15), 1245, 1250);
  SendTrade("0005", LocalTime(11, 0, 20), 1245, 50);  // at the bid
  // Ten ticks from the history and two trades; the bid and ask messages add none.
  EXPECT_EQ(pane->GetProcessedTicks(), 12);
  // The level at 1250 grows from 2700 to 2800, still below the maximum of 2970, so the axes stay
  // and both trades are drawn in place.
  EXPECT_EQ(pane->GetVolumeMaximum(), maximum);
  const PVHFileRec* after = pane->Levels().Find(1250);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->totalVolume, before.totalVolume + 100);
  EXPECT_EQ(after->askVolume, before.askVolume + 100);
  EXPECT_EQ(pane->Levels().Find(1245)->lastFlag, 1);
  ASSERT_EQ(paints.m_regions.size(), 2u);  // one drawing a tick, none for the bid and ask
  for (const QRegion& region : paints.m_regions) {
    // The title band and bar rows only.
    for (const QRect& rect : region) {
      // The title band starts at the top edge, and a bar row is one pixel high. Anything else
      // would mean that more than the change was drawn.
      const bool title = rect.top() == 0;
      EXPECT_TRUE(title || rect.height() == 1) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
  }
  EXPECT_NE(pane->GetTitle().find("Bid"), std::string::npos) << pane->GetTitle();

  // Must be taken before FullRepaint, which draws over the pixels left by the trades.
  const QImage partial = BackBuffer(pane);
  const QImage full = FullRepaint(pane);
  EXPECT_EQ(partial, full);
  SaveImage(full, "histogram_live");

  // A price outside the axis builds it all again.
  SendTrade("0005", LocalTime(11, 1), 1400, 10);
  EXPECT_TRUE(pane->IsBuilt());
  // 1400 is 14000 on the axis in base 10, and the new scale has to reach it.
  EXPECT_GE(pane->GetPriceScale().m_topValue, 14000);
}

TEST_F(HistogramPane, AHiddenPaneFollowsTradesAndAsksForNothing) {
  SendTickHistory("0005", Spread());
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // Remembers the number of requests, so that the check below shows that no trade while hidden
  // asked for the history again.
  const std::size_t hpt = m_session.Texts("HPT").size();
  m_view.Frame(0)->hide();
  for (int i = 0; i < 30; ++i) SendTrade("0005", LocalTime(11, 0, i), 1200 + 10 * (i % 9), 500 + 40 * i);
  EXPECT_EQ(m_session.Texts("HPT").size(), hpt);
  m_view.Frame(0)->show();
  // Brings in whatever the hidden pane left for its next paint.
  pane->repaint();
  EXPECT_EQ(pane->GetProcessedTicks(), TessaryGetNumberOfQuoteTick("0005"));
  // The sum over all levels shows a tick lost or counted twice, whichever way it was taken: 9750
  // from the history and 32400 from the trades make 42150.
  std::int64_t total = 0;
  for (const PVHFileRec& level : pane->Levels().Levels()) total += level.totalVolume;
  std::int64_t expected = 0;
  for (const Stru_TickRec& tick : Spread()) expected += tick.volume;
  for (int i = 0; i < 30; ++i) expected += 500 + 40 * i;
  EXPECT_EQ(total, expected);
}

TEST_F(HistogramPane, ANewTradingDayBuildsItAgain) {
  SendTickHistory("0005", Spread());
  CPVHPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  ASSERT_FALSE(pane->Levels().IsEmpty());
  // The store's tick count falls to 0 while the pane has processed some, which OnQuote takes as a
  // new day.
  SendFields("0005", LocalTime(9, 0, 0, 2), {{FID_NEWDAY, 0}});
  EXPECT_TRUE(pane->Levels().IsEmpty());
  EXPECT_EQ(pane->GetProcessedTicks(), 0);
  SendTrade("0005", LocalTime(9, 30, 0, 2), 1300, 300);
  // The first trade is beyond the empty chart's maximum of 10, so it is added and then built again
  // from the store. One level shows that the old day is gone.
  ASSERT_EQ(pane->Levels().Levels().size(), 1u);
  EXPECT_EQ(pane->Levels().Levels()[0].price, 1300);
}

TEST_F(HistogramPane, AQuoteWithoutTicksAndAFractionQuote) {
  CPVHPane* index = Open("NIXI");
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->Levels().IsEmpty());
  // With no volume at all the maximum is still 10, so the volume scale has a width to divide.
  EXPECT_EQ(index->GetVolumeMaximum(), 10);
  SaveImage(FullRepaint(index), "histogram_empty");
}

TEST_F(HistogramPane, AFractionQuote) {
  SendTickHistory("0388", {Tick(LocalTime(10, 0), 1233, 400, 1), Tick(LocalTime(10, 1), 1237, 300, 2),
                           Tick(LocalTime(10, 2), 1241, 900, 0), Tick(LocalTime(10, 3), 1235, 200, 1)});
  CPVHPane* pane = Open("0388");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->Levels().Levels().size(), 4u);
  // The last trade, 1235 with one decimal in base 8, reads as 123 and five eighths.
  EXPECT_NE(pane->GetTitle().find("123*5"), std::string::npos) << pane->GetTitle();
  SaveImage(FullRepaint(pane), "histogram_base8");
}

TEST_F(HistogramPane, ChineseTitleAndAPrintInPrintColours) {
  SendTickHistory("0005", Spread());
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  CPVHPane* pane = Open("0005", {480, 360});
  ASSERT_NE(pane, nullptr);
  SaveImage(FullRepaint(pane), "histogram_chinese");
  // Counted before the print, which must draw from the levels at hand and request nothing.
  const std::size_t hpt = m_session.Texts("HPT").size();
  {
    QPdfWriter writer(QString::fromStdString(::testing::TempDir() + "/histogram_print.pdf"));
    platform::CDC dc(&writer);
    // The same three calls in the same order as a print needs: the colours are switched before
    // Draw and given back after it.
    pane->RealizePalette(&dc);
    EXPECT_EQ(pane->GetBackgroundColour(), qel::PrintColors()[CPVHPane::kBackgroundSlot]);
    pane->Draw(&dc);
    pane->ReleasePalette(&dc);
  }
  // The screen colours must return, or the next paint would use those of the print.
  EXPECT_EQ(pane->GetBackgroundColour(), m_view.m_page.m_colorSet.m_colors[CPVHPane::kBackgroundSlot]);
  EXPECT_EQ(m_session.Texts("HPT").size(), hpt);
  // The language is shared by all tests, and others compare English titles.
  platform::SetActiveLanguage(std::nullopt);
}

}  // namespace
