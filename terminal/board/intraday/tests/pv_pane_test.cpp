// The tick chart pane in a real pane frame on a real page, over a running
// store fed with tick history and trades as the feed gives them.

#include <QApplication>
#include <QPdfWriter>
#include <QTest>
#include <unistd.h>

#include <filesystem>

#include "platform/string_table.h"
#include "qelboardintraday/pv_pane.h"
#include "qelboardpanes/board_hints.h"
#include "qelpanetest/pane_test_host.h"
#include "qelres/strings.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/settings.h"

namespace {

using namespace panetest;
using platform::RECT;
using qel::CPriceVolumePane;

// A day of trades from 10:00, one every 20 seconds, swinging over a few steps.
std::vector<Stru_TickRec> Day(int count, int base = 1250, std::int32_t start = LocalTime(10, 0)) {
  std::vector<Stru_TickRec> ticks;
  for (int i = 0; i < count; ++i) {
    const int swing[] = {0, 5, 10, 5, 0, -5, -10, -5};
    // The three cycles have different lengths, so neighbouring ticks differ in more than time.
    // Tick 170 has swing[2] = 10, volume 100 + 37 * 5 = 285 and a last value of 2.
    ticks.push_back(Tick(start + 20 * i, base + swing[i % 8], 100 + 37 * (i % 11), static_cast<std::uint8_t>(i % 3)));
  }
  return ticks;
}

// Where two pictures differ, for the failure message.
std::string Differences(const QImage& a, const QImage& b) {
  // The loops below read both pictures at the same coordinates, so the sizes have to match first.
  if (a.size() != b.size()) return "sizes differ";
  QRect box;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        // Only the first four differing pixels are printed; the count and the box still cover them
        // all.
        if (count < 4) std::printf("%d,%d %08x %08x\n", x, y, a.pixel(x, y), b.pixel(x, y));
        box |= QRect(x, y, 1, 1);
        ++count;
      }
  return std::to_string(count) + " pixels in " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
         std::to_string(box.width()) + "x" + std::to_string(box.height());
}

// Gives each test a page, a running store with four quotes and a settings file that is removed
// afterwards. Tests send their history first and then call Open, so the pane finds the ticks when
// it loads.
class IntradayPane : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPriceVolumePane();
    qelres::RegisterProgramStrings();
    // A settings file of this process's own: the show-volume switch is program-wide.
    m_settings = ::testing::TempDir() + "/intraday_" + std::to_string(::getpid()) + ".ini";
    m_oldSettings = qel::GetProfileFile();
    qel::SetProfileFile(m_settings);
    // Written after the profile file is switched, so it lands in the test's own file. Tests that
    // need the volume hidden turn it off before they open the pane.
    qel::WriteShowVolume(true);
    // The four quotes cover the kinds the tests need: decimal prices, prices in eighths, an index
    // whose snapshot is zero, and a quote that is later sent price limits.
    m_store.AddQuote("0005", "HSBC", 2);
    m_store.AddQuote("0388", "FRACTION", 1, 8);
    m_store.AddQuote("NIXI", "INDEX", 2, 10, "HKSE", kQuoteKindIndex);
    m_store.AddQuote("2330", "TSMC", 2, 10, "TWSE");
    SendSnapshot("0005", LocalTime(9, 30), 1250, 1250);
    SendSnapshot("0388", LocalTime(9, 30), 1233, 1233);
    SendSnapshot("NIXI", LocalTime(9, 30), 0, 0);
    SendSnapshot("2330", LocalTime(9, 30), 5000, 5000);
  }
  void TearDown() override {
    // The old file is put back before the temporary one is deleted, so the settings do not go on
    // pointing at a removed file.
    qel::SetProfileFile(m_oldSettings);
    std::filesystem::remove(m_settings);
  }
  void CheckLiveTicks(bool volume);

  CPriceVolumePane* Open(const char* code, platform::Size size = {640, 400}, int mode = 0) {
    m_view.m_page.SetDefaultTAParams();
    // A tick mode other than the default has to be on the page before the pane is opened, so the
    // pane data is inserted by hand with the symbol and both modes filled in.
    if (mode != 0) {
      auto pane = std::make_unique<qel::CPaneData>();
      // Copies four characters and no terminator, which fits the four-character codes used here.
      std::memcpy(pane->m_symbol, code, 4);
      pane->m_mode = qel::kPriceVolumeMode;
      pane->m_priceVolumeTickMode = mode;
      m_view.m_page.InsertPane(-1, std::move(pane));
    }
    // The cast gives null when the view made no pane of this kind, which is why the tests assert
    // the result before using it.
    return dynamic_cast<CPriceVolumePane*>(m_view.Open(code, qel::kPriceVolumeMode, size));
  }

  std::string m_settings;
  std::string m_oldSettings;
  TestView m_view;
  // The store is built from the view, so the view has to be declared above it; it is then also
  // destroyed after the store.
  Store m_store{m_view};
  RecordingSession m_session;
};

TEST_F(IntradayPane, ThePlotOf706PixelsAndItsSlots) {
  SendTickHistory("0005", Day(500));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  const RECT plot = pane->GetLayout().plot;
  // The plot is narrower than the pane by its margins, so the test measures it and widens the
  // frame and the view by the difference instead of assuming the margins.
  const int widen = 706 - (plot.right - plot.left);
  m_view.Frame(0)->resize(m_view.Frame(0)->width() + widen, m_view.Frame(0)->height());
  m_view.resize(m_view.width() + widen, m_view.height());
  // The resize has to be delivered before the layout is read again.
  QCoreApplication::processEvents();
  pane->repaint();
  const RECT wide = pane->GetLayout().plot;
  ASSERT_EQ(wide.right - wide.left, 706);
  EXPECT_EQ(pane->GetSlots().perScreen, 352);
  EXPECT_EQ(pane->GetSlots().slotWidth, 2);
  // Slots are not placed by multiplying the slot width: from left + 1, 329 steps of 2 would end at
  // 659, while the expected place is 660.
  EXPECT_EQ(pane->SlotX(329), wide.left + 660);
  EXPECT_EQ(pane->SlotX(0), wide.left + 1);
  // The 22 slots right of the newest record select nothing.
  EXPECT_EQ(pane->HitTest(wide.left + 660, wide.top + 5), 329);
  EXPECT_EQ(pane->HitTest(wide.left + 680, wide.top + 5), -1);
  // The window shows ticks 170 to 499 of the day.
  EXPECT_EQ(pane->Window().First(), 170);
  EXPECT_EQ(pane->Window().Count(), 330);
  EXPECT_EQ(pane->Window().At(0).time, Day(500)[170].time);
  // Window prices are ten times the feed's: tick 170 is sent as 1260 and held as 12600.
  EXPECT_EQ(pane->Window().At(0).price, Day(500)[170].price * 10);
  // Ten line-left presses: the first nine leave the window, the tenth moves it.
  for (int press = 1; press <= 10; ++press) platform::SendMessage(pane->GetSafeHwnd(), platform::WM_HSCROLL, platform::SB_LINEUP, 0);
  // The position starts at 499 and goes down 33 a press: 202 after nine is still above 170, and
  // 169 after ten is the first to move the left edge.
  EXPECT_EQ(pane->Window().First(), 169);
  EXPECT_FALSE(pane->Window().AtEnd());
  // Scrolled back, trades are kept but the window and the screen stay.
  const int full = pane->GetFullPaints(), partial = pane->GetPartialPaints();
  SendTrade("0005", LocalTime(13, 0), 1250, 100);
  EXPECT_EQ(pane->Window().Total(), 501);
  EXPECT_EQ(pane->Window().First(), 169);
  EXPECT_EQ(pane->GetFullPaints(), full);
  EXPECT_EQ(pane->GetPartialPaints(), partial);
  platform::SendMessage(pane->GetSafeHwnd(), platform::WM_HSCROLL, platform::SB_BOTTOM, 0);
  EXPECT_TRUE(pane->Window().AtEnd());
  // The trade that came while scrolled back is now in view: 501 records less the 330 shown gives
  // 171.
  EXPECT_EQ(pane->Window().First(), 171);
}

TEST_F(IntradayPane, VolumeBarsAreColouredByTheVolumeBeforeAndScaledOverTheWindow) {
  struct Case {
    std::vector<int> volumes;
    int scaleMax;
  };
  // The cases cover a rise, a repeat and a fall, a zero between two volumes, and a window without
  // volume, where the top of the scale falls back to 1.
  const Case cases[] = {{{100, 250, 250, 80}, 300}, {{1000, 0, 400}, 1200}, {{0, 0}, 1}};
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  for (const Case& c : cases) {
    std::vector<Stru_TickRec> ticks;
    for (std::size_t i = 0; i < c.volumes.size(); ++i)
      ticks.push_back(Tick(LocalTime(10, static_cast<int>(i)), 1250, c.volumes[i]));
    SendTickHistory("0005", ticks);
    // The new history reaches the pane through a refresh; the count asserted next shows that it
    // was read before the scale is checked.
    pane->OnDocUpdate(nullptr, qelboard::kHintRefresh, nullptr);
    ASSERT_EQ(pane->Window().Count(), static_cast<int>(c.volumes.size()));
    const auto* volume = dynamic_cast<const qel::CPriceVolumeVolume*>(pane->GetIndicator());
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetScaleMin(), 0);
    EXPECT_EQ(volume->GetScaleMax(), c.scaleMax);
    // Only this case has all the outcomes: no record before it, then a rise from 100 to 250, an
    // equal volume and a fall to 80.
    if (c.volumes.size() == 4) {
      const Stru_TickRec* records = pane->GetWindowRecords();
      EXPECT_EQ(volume->BarColour(records, 0), volume->m_equalColour);
      EXPECT_EQ(volume->BarColour(records, 1), volume->m_upColour);
      EXPECT_EQ(volume->BarColour(records, 2), volume->m_equalColour);
      EXPECT_EQ(volume->BarColour(records, 3), volume->m_downColour);
      // The checks above compare the object with its own members; this one ties the rising colour
      // to the page's colour table.
      EXPECT_EQ(volume->m_upColour, m_view.m_page.m_colorSet.m_colors[qel::kColorTickUpVolume]);
    }
  }
}

TEST_F(IntradayPane, ANewSymbolAndATickModeLoadAgain) {
  SendTickHistory("0005", Day(40));
  SendTickHistory("0388", Day(12, 1233));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // The symbol is changed directly in the page's data, so the pane learns of it only through the
  // update that follows. That update has to move the subscription, ask for the new ticks and take
  // over the price base of 8.
  std::strcpy(m_view.m_page.GetPane(0)->m_symbol, "0388");
  std::strcpy(m_view.m_page.GetPane(0)->m_lastQuote, "0388");
  pane->OnDocUpdate(nullptr, 0x10003, nullptr);
  EXPECT_EQ(m_session.References("0388"), 1);
  EXPECT_EQ(m_session.References("0005"), 0);
  EXPECT_EQ(m_session.Texts("HPT").back(), "HPTDEMO            +0388");
  pane->repaint();
  EXPECT_EQ(pane->Window().Count(), 12);
  EXPECT_EQ(pane->GetPriceBase(), 8);
  // Tick mode 2 reads the minutes.
  ASSERT_TRUE(m_view.Frame(0)->OnCmdMsg(qel::kCmdPriceVolumeTickMode2, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(pane->GetTickMode(), qel::PVolMinute);
  // The page stores the second tick mode as 1, so the stored number is one less than the number in
  // the command.
  EXPECT_EQ(m_view.m_page.GetPane(0)->m_priceVolumeTickMode, 1);
  pane->repaint();
  EXPECT_EQ(pane->Window().Count(), 4);  // 12 trades 20 seconds apart from 10:00
  // The three trades of the first minute were sent with 0, 1 and 2, yet the minute made from them
  // holds 0.
  EXPECT_EQ(pane->Window().At(0).direction, 0);
}

// 330 ticks held, then the 331st starts the window again with the newest
// 310 and the next 19 draw only what they add.
void IntradayPane::CheckLiveTicks(bool volume) {
  // The switch is written before the pane opens, and the assertion on IsShowVolume confirms that
  // the pane took it up.
  qel::WriteShowVolume(volume);
  // 330 ticks at 20 seconds each end at 11:49:40, so the trades from 12:00 on are all newer than
  // the history.
  SendTickHistory("0005", Day(330));
  CPriceVolumePane* pane = Open("0005", {720, 420});
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->IsShowVolume(), volume);
  ASSERT_EQ(pane->Window().Count(), 330);
  const int full = pane->GetFullPaints();
  SendTrade("0005", LocalTime(12, 0), 1250, 120);
  EXPECT_EQ(pane->Window().Count(), 310);
  EXPECT_EQ(pane->GetFullPaints(), full + 1);
  // The count and the recorder start after the full paint, so the large region of that paint does
  // not enter the checks on thin regions.
  const int partial = pane->GetPartialPaints();
  PaintRecorder paints(pane);
  for (int i = 0; i < 19; ++i) {
    SendBidAsk("0005", LocalTime(12, 1, i), 1245, 1250);
    SendTrade("0005", LocalTime(12, 1, i), 1245 + 5 * (i % 3), 100 + 20 * i);
  }
  EXPECT_EQ(pane->Window().Count(), 329);
  EXPECT_EQ(pane->GetFullPaints(), full + 1);
  // A lower bound, because the bid and ask updates sent between the trades may paint as well.
  EXPECT_GE(pane->GetPartialPaints(), partial + 19);
  // What each showed is thin: the title, the frames, a strip or two.
  ASSERT_FALSE(paints.m_regions.empty());
  for (const QRegion& region : paints.m_regions) {
    int area = 0;
    // The rectangles of a QRegion do not overlap, so the sum is the true area; each paint has to
    // stay under a fifth of the pane.
    for (const QRect& rect : region) area += rect.width() * rect.height();
    EXPECT_LT(area, pane->width() * pane->height() / 5);
  }
  // The buffer built up by partial paints has to be taken before FullRepaint draws the chart anew,
  // or the two pictures would be the same one.
  const QImage drawn = BackBuffer(pane);
  const QImage repainted = FullRepaint(pane);
  EXPECT_TRUE(drawn == repainted) << Differences(drawn, repainted);
  if (drawn != repainted) SaveImage(drawn, volume ? "intraday_partial_volume" : "intraday_partial");
  SaveImage(repainted, volume ? "intraday_live_volume" : "intraday_live");
  // A price outside the drawn range paints it all again.
  const int before = pane->GetFullPaints();
  SendTrade("0005", LocalTime(12, 2), 1500, 100);
  EXPECT_EQ(pane->GetFullPaints(), before + 1);
}

TEST_F(IntradayPane, LiveTicksDrawOnlyWhatTheyAddAndMatchAFullPaint) { CheckLiveTicks(true); }
// With the volume hidden the price area reaches down to the bottom of the plot, so the partial
// paints are checked in that layout too.
TEST_F(IntradayPane, LiveTicksWithTheVolumeHiddenMatchAFullPaint) { CheckLiveTicks(false); }

TEST_F(IntradayPane, MinutesReplacedInPlaceAndAppendedMatchAFullPaint) {
  // Three trades in each of 40 minutes, the last at 10:39:20, give 120 ticks that the pane has to
  // fold into 40 records.
  std::vector<Stru_TickRec> ticks;
  for (int minute = 0; minute < 40; ++minute)
    for (int k = 0; k < 3; ++k)
      ticks.push_back(Tick(LocalTime(10, minute, 10 * k), 1250 + 5 * ((minute + k) % 5), 200 + 10 * minute));
  SendTickHistory("0005", ticks);
  CPriceVolumePane* pane = Open("0005", {640, 400}, qel::PVolMinute);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetTickMode(), qel::PVolMinute);
  ASSERT_EQ(pane->Window().Count(), 40);
  const int full = pane->GetFullPaints();
  // Within the newest minute: the minute's volume grows in place.
  SendTrade("0005", LocalTime(10, 39, 40), 1260, 30);
  EXPECT_EQ(pane->Window().Count(), 40);
  // The minute takes the price of its latest trade, 1260 in the feed and 12600 in the window,
  // while the count stays at 40.
  EXPECT_EQ(pane->Window().At(39).price, 12600);
  SendTrade("0005", LocalTime(10, 39, 50), 1255, 20);
  // A new minute appends a record.
  SendTrade("0005", LocalTime(10, 40, 5), 1250, 40);
  EXPECT_EQ(pane->Window().Count(), 41);
  SendTrade("0005", LocalTime(10, 40, 25), 1265, 10);
  // Neither replacing the newest minute nor growing from 40 to 41 records may cost a full paint;
  // both are far below the 330 at which the window starts again.
  EXPECT_EQ(pane->GetFullPaints(), full);
  EXPECT_GE(pane->GetPartialPaints(), 4);
  const QImage drawn = BackBuffer(pane);
  const QImage repainted = FullRepaint(pane);
  EXPECT_TRUE(drawn == repainted) << Differences(drawn, repainted);
  if (drawn != repainted) SaveImage(drawn, "intraday_minutes_partial");
  SaveImage(repainted, "intraday_minutes");
  // The minute mode, stored as 1, is shown to the user as 2.
  EXPECT_NE(pane->InfoLineText(pane->GetSelectedSlot()).find("Tick Chart:2"), std::string::npos);
}

TEST_F(IntradayPane, APrintAsksForNoTicksAndKeepsTheScreenAsItWas) {
  SendTickHistory("0005", Day(80));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // Opening the pane sends one request for ticks; the same count after the print proves that
  // printing asked for none.
  EXPECT_EQ(m_session.Texts("HPT"), std::vector<std::string>{"HPTDEMO            +0005"});
  const QImage before = FullRepaint(pane);
  {
    QPdfWriter writer(QString::fromStdString(::testing::TempDir() + "/intraday_print.pdf"));
    platform::CDC dc(&writer);
    // RealizePalette switches the pane to the print colours and ReleasePalette brings the page's
    // colours back, so Draw has to come between them. The inner block ends the device context and
    // the PDF writer before the screen is compared.
    pane->RealizePalette(&dc);
    EXPECT_EQ(pane->GetBackgroundColour(), qel::PrintColors()[CPriceVolumePane::kBackgroundSlot]);
    pane->Draw(&dc);
    pane->ReleasePalette(&dc);
  }
  EXPECT_EQ(m_session.Texts("HPT").size(), 1u);
  EXPECT_EQ(pane->GetBackgroundColour(), m_view.m_page.m_colorSet.m_colors[CPriceVolumePane::kBackgroundSlot]);
  EXPECT_EQ(FullRepaint(pane), before);
}

TEST_F(IntradayPane, UpdatesBeforeTheFirstReadAskForNothingAndAHiddenPaneKeepsUp) {
  SendTickHistory("0005", Day(50));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  m_view.Frame(0)->hide();
  pane->OnDocUpdate(nullptr, qelboard::kHintRefresh, nullptr);
  // A hidden pane is not painted, so the refresh stays pending and the trades below arrive before
  // the reload is done.
  ASSERT_TRUE(pane->IsReloadPending());
  const std::size_t hpt = m_session.Texts("HPT").size();
  for (int i = 0; i < 30; ++i) SendTrade("0005", LocalTime(11, 0, i), 1250 + 5 * (i % 3), 100 + i);
  EXPECT_EQ(m_session.Texts("HPT").size(), hpt);
  // The 50 ticks of the history and the 30 trades are all held although nothing was drawn. Showing
  // the pane must give the same 80, without losing or doubling one.
  EXPECT_EQ(pane->Window().Total(), 80);
  EXPECT_FALSE(pane->Window().IsFresh());
  m_view.Frame(0)->show();
  pane->repaint();
  EXPECT_EQ(pane->Window().Count(), 80);
  // A trade on another day loads the pane again: the window ends with it.
  SendTrade("0005", LocalTime(9, 30, 0, 2), 1300, 100);
  // An assertion rather than an expectation, since an empty window would make the index below -1.
  ASSERT_GT(pane->Window().Count(), 0);
  EXPECT_EQ(pane->Window().At(pane->Window().Count() - 1).time, LocalTime(9, 30, 0, 2));
  EXPECT_EQ(pane->Window().At(pane->Window().Count() - 1).price, 13000);
}

TEST_F(IntradayPane, AnIndexWithoutTicksGetsASaneAxis) {
  CPriceVolumePane* index = Open("NIXI");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Window().Count(), 0);
  const qel::PriceScale& scale = index->GetPriceScale();
  ASSERT_TRUE(scale.valid);
  // The span check below divides by the row count, so zero rows must end the test here. It divides
  // before it multiplies: with 5 rows, 28 / 5 * 5 is 25, and a span of 250 is enough.
  ASSERT_GT(scale.rows, 0);
  EXPECT_GE(scale.bottomValue, 0);
  // A flat range still spans 28 file units, as whole rows of them.
  EXPECT_GE(std::int64_t{scale.valuePerRow} * scale.rows, 28 / scale.rows * scale.rows * 10);
  EXPECT_GT(scale.topValue, scale.bottomValue);
  EXPECT_GT(scale.labelCount, 0);
  SaveImage(FullRepaint(index), "intraday_index_empty");
}

TEST_F(IntradayPane, AnIndexAboveAMillionKeepsItsRangeWhole) {
  SendSnapshot("NIXI", LocalTime(9, 30), 2500000, 2500000);
  CPriceVolumePane* index = Open("NIXI");
  ASSERT_NE(index, nullptr);
  const qel::PriceScale& scale = index->GetPriceScale();
  // The price of 25,000,000 fits 32 bits, but times 102 it is 2,550,000,000 and does not. The
  // product needs 64 bits to give 25,500,000 above and 24,500,000 below.
  EXPECT_EQ(scale.highest, 25000000LL * 102 / 100);
  EXPECT_EQ(scale.lowest, 25000000LL * 98 / 100);
  EXPECT_GT(scale.topValue, scale.highest);
}

TEST_F(IntradayPane, PriceLimitsLieOnTheBottomEdgeWithVolumeOff) {
  qel::WriteShowVolume(false);
  // The limits are sent before the pane opens. They set the range to 45000 and 55000 instead of 2
  // percent either side of the price, which would be 49000 to 51000.
  SendFields("2330", LocalTime(9, 30), {{FID_VALUE34, 5500}, {FID_VALUE35, 4500}});
  SendTickHistory("2330", Day(120, 5000));
  CPriceVolumePane* pane = Open("2330");
  ASSERT_NE(pane, nullptr);
  const qel::PriceScale& scale = pane->GetPriceScale();
  EXPECT_EQ(scale.lowest, 45000);
  EXPECT_EQ(scale.highest, 55000);
  // The range starts exactly at the lower limit, with no margin, so the limit's line falls on the
  // last row of the price area.
  EXPECT_EQ(scale.bottomValue, 45000);
  EXPECT_EQ(scale.scale.ValueToY(45000), pane->GetLayout().price.bottom);
  EXPECT_EQ(pane->GetLayout().price.bottom, pane->GetLayout().plot.bottom);
  SaveImage(FullRepaint(pane), "intraday_limits_no_volume");
}

TEST_F(IntradayPane, AFractionQuoteInBarUnits) {
  std::vector<Stru_TickRec> ticks;
  // The last digit counts eighths: 1237 is 123 and 7 eighths, and 1241 is 124 and 1 eighth. The
  // window holds the first price, 1233, as 987 eighths.
  const int prices[] = {1233, 1235, 1237, 1241, 1236, 1234, 1240};
  for (int i = 0; i < 7; ++i) ticks.push_back(Tick(LocalTime(10, 10 * i), prices[i], 300 + 100 * i));
  SendTickHistory("0388", ticks);
  CPriceVolumePane* pane = Open("0388");
  ASSERT_NE(pane, nullptr);
  // 123*3 is 123 and 3 eighths: 123 * 8 + 3 eighths.
  EXPECT_EQ(pane->Window().At(0).price, 123 * 8 + 3);
  // Slot 6 is the last tick, sent as 1240, which is 124 and no eighths.
  EXPECT_NE(pane->InfoLineText(6).find("124*0"), std::string::npos) << pane->InfoLineText(6);
  SaveImage(FullRepaint(pane), "intraday_base8");
}

TEST_F(IntradayPane, TheCrossHairLiesOverTheChartAndTheTitleFollowsIt) {
  SendTickHistory("0005", Day(200));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  const QImage chart = BackBuffer(pane);
  const RECT plot = pane->GetLayout().plot;
  pane->Track(pane->SlotX(20), (plot.top + plot.bottom) / 2);
  EXPECT_EQ(pane->GetSelectedSlot(), 20);
  EXPECT_EQ(pane->GetCrossHair().x, pane->SlotX(20));
  // Slot 20 is 20 * 20 = 400 seconds after 10:00, so its time reads 10:06.
  EXPECT_NE(pane->InfoLineText(20).find(" 10:06 "), std::string::npos) << pane->InfoLineText(20);
  // Trades under the cross-hair leave no mark on the chart.
  for (int i = 0; i < 5; ++i) SendTrade("0005", LocalTime(12, 0, i), 1250, 100);
  // Leaving the chart takes the cross-hair away and moves the selection back to the newest record.
  // The comparison that follows fails if the trades drew the cross-hair into the back buffer.
  pane->Track(-1, -1);
  EXPECT_EQ(pane->GetCrossHair().x, -1);
  EXPECT_EQ(pane->GetSelectedSlot(), pane->Window().Count() - 1);
  const QImage drawn = BackBuffer(pane);
  const QImage repainted = FullRepaint(pane);
  EXPECT_TRUE(drawn == repainted) << Differences(drawn, repainted);
  pane->Track(pane->SlotX(100), plot.top + 30);
  SaveImage(pane->grab().toImage(), "intraday_crosshair");
  (void)chart;
}

TEST_F(IntradayPane, TheSubscriptionGoesWithThePaneAndTheSwitchIsSaved) {
  SendTickHistory("0005", Day(10));
  CPriceVolumePane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(m_session.References("0005"), 1);
  ASSERT_TRUE(m_view.Frame(0)->OnCmdMsg(qel::kCmdShowVolume, platform::CN_COMMAND, nullptr));
  EXPECT_FALSE(pane->IsShowVolume());
  ASSERT_TRUE(m_view.Frame(0)->SetMode(qel::kNewsMode));
  // The old pane is deleted later through the event queue, so the deletion has to be delivered
  // before its subscription can be seen to go. The pane pointer must not be used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(m_session.References("0005"), 0);
  EXPECT_FALSE(qel::ReadShowVolume());
}

}  // namespace
