// The time-and-sales pane in a real pane frame on a real page, over a
// running store fed with tick history and trades as the feed gives them,
// subscribing through the real subscription lists.

#include <QApplication>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>

#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "qelboardtimesale/ts_pane.h"
#include "qelpanetest/pane_test_host.h"
#include "qelres/strings.h"

namespace {

using namespace panetest;
using platform::RECT;


// Every test starts from the same two quotes, each with a snapshot but no ticks, so a test that
// needs trades on screen sends them itself, before or after it opens the pane.
class TimeSalePane : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTimeSalePane();
    qelres::RegisterProgramStrings();
    m_store.AddQuote("0005", Big5("匯豐控股"), 2);
    m_store.AddQuote("0388", "HKEX", 1, 8);
    SendSnapshot("0005", LocalTime(9, 30), 12000, 12000);
    SendSnapshot("0388", LocalTime(9, 30), 1233, 1233);
  }

  // The cast gives null when the frame did not open a pane of this class, so the tests assert on
  // the result before they use it.
  CTSPane* Open(const char* code, platform::Size size = {520, 300}) {
    return dynamic_cast<CTSPane*>(m_view.Open(code, qel::kTimeSalesMode, size));
  }

  // Ticks a minute apart from 10:00, sides by turn.
  static std::vector<Stru_TickRec> Ticks(int count, int firstMinute = 0) {
    // Price climbs from 12000 by 10 and starts over every seventh tick, volume grows by 100, and
    // the side runs 0, 1, 2. Tick 5, for example, is 10:05, 12050, 1500, side 2.
    std::vector<Stru_TickRec> ticks;
    for (int i = 0; i < count; ++i)
      ticks.push_back(Tick(LocalTime(10, firstMinute + i), 12000 + 10 * (i % 7), 1000 + 100 * i,
                           static_cast<std::uint8_t>(i % 3)));
    return ticks;
  }

  // The order of these members matters: the store is built on the view, and as members are
  // destroyed in reverse, the view outlives both the store and the session.
  TestView m_view;
  Store m_store{m_view};
  RecordingSession m_session;
};

TEST_F(TimeSalePane, SubscribesAsksForTicksAndLetsGoWhenDestroyed) {
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(m_session.Texts("HP9"), std::vector<std::string>{"HP9DEMO            +0005"});
  EXPECT_EQ(m_session.Texts("HPT"), std::vector<std::string>{"HPTDEMO            +0005"});
  EXPECT_EQ(m_session.References("0005"), 1);
  EXPECT_EQ(m_view.m_searchText, "0005");

  // Another kind takes the frame: the pane goes, and its hold on the quote.
  ASSERT_TRUE(m_view.Frame(0)->SetMode(qel::kNewsMode));
  // Deferred deletes wait for the event loop, so they are delivered by hand here before the
  // reference count is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(m_session.References("0005"), 0);
  m_session.Flush();
  EXPECT_EQ(m_session.Texts("HP9").back(), "HP9DEMO            -0005");
}

TEST_F(TimeSalePane, ANewSymbolMovesTheSubscriptionAndTheTickRequest) {
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // The page's data is changed first and the pane told afterwards, because the pane takes its
  // symbol from that data when it is notified.
  std::strcpy(m_view.m_page.GetPane(0)->m_symbol, "0388");
  pane->OnDocUpdate(pane, 3, nullptr);  // its own change: nothing
  EXPECT_EQ(m_session.References("0388"), 0);
  // The same change without the pane as sender is taken up: the new code is held, the old one
  // released and ticks asked for.
  pane->OnDocUpdate(nullptr, 0x10003, nullptr);
  EXPECT_EQ(m_session.References("0388"), 1);
  EXPECT_EQ(m_session.References("0005"), 0);
  EXPECT_EQ(m_session.Texts("HPT").back(), "HPTDEMO            +0388");
  EXPECT_EQ(std::string(pane->GetQuote()->code, 4), "0388");
  m_session.Flush();
  EXPECT_EQ(m_session.Texts("HP9").back(), "HP9DEMO            -0005");
}

// A live trade is checked twice: the painted region must be exactly one line's rectangle, and the
// buffer after that small drawing must equal a full repaint.
TEST_F(TimeSalePane, ANewTradeIsDrawnAloneAndMatchesAFullPaint) {
  SendTickHistory("0005", Ticks(5));
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->Window().Shown(), 5);
  ASSERT_GE(pane->Window().Capacity(), 10);

  PaintRecorder paints(pane);
  // The ask of 12100 has to be in place before the trade, since the trade's side (2) comes from
  // its price matching the ask. The regions recorded so far are then dropped, so that only the
  // trade's own painting is counted.
  SendBidAsk("0005", LocalTime(10, 10), 12090, 12100);
  paints.m_regions.clear();
  SendTrade("0005", LocalTime(10, 10, 30), 12100, 4000);  // at the ask
  QCoreApplication::processEvents();
  ASSERT_EQ(pane->Window().Shown(), 6);
  EXPECT_EQ(pane->Window().Entry(6).direction, 2);
  const RECT line = pane->LineRect(pane->Window().RowOf(6), pane->Window().ColumnOf(6));
  // The right and bottom of a RECT lie just outside it, while QRect takes corner points that lie
  // inside, hence the two subtractions.
  const QRegion expected(QRect(QPoint(line.left, line.top), QPoint(line.right - 1, line.bottom - 1)));
  ASSERT_EQ(paints.m_regions.size(), 1u);
  EXPECT_EQ(paints.m_regions[0], expected);

  // Taken before the full repaint, so that it still shows what the single line's drawing left
  // behind.
  const QImage partial = BackBuffer(pane);
  const QImage full = FullRepaint(pane);
  EXPECT_EQ(partial, full);
  SaveImage(full, "timesale_live");
}

// As an example take 10 rows and 4 columns, so a capacity of 40. The 120 ticks end at record 119
// with 40 shown. One trade drops a column: last 120, 31 shown, first 90. Page Up moves the first
// back by 40 to 50, which is capacity + rows, and the last to 89. After the second trade, End goes
// to 121 and Up goes back one column to 111.
TEST_F(TimeSalePane, AFullWindowMovesOnAColumnAndTheKeysPage) {
  CTSPane* pane = Open("0005", {520, 200});
  ASSERT_NE(pane, nullptr);
  const int capacity = pane->Window().Capacity();
  const int rows = pane->Window().Rows();
  ASSERT_GT(rows, 1);
  SendTickHistory("0005", Ticks(capacity * 3));
  // The history came after the pane was opened, and a rebuilt window is prepared at a drawing, so
  // one is forced before the window is read.
  pane->repaint();
  EXPECT_EQ(pane->Window().Last(), capacity * 3 - 1);
  EXPECT_EQ(pane->Window().Shown(), capacity);

  SendTrade("0005", LocalTime(11, 30), 12500, 100);
  EXPECT_EQ(pane->Window().Last(), capacity * 3);
  EXPECT_EQ(pane->Window().Shown(), capacity - rows + 1);

  QScrollBar* bar = m_view.Frame(0)->GetScrollBarCtrl(0);
  QTest::keyClick(pane, Qt::Key_PageUp);
  EXPECT_EQ(pane->Window().First(), capacity + rows);
  EXPECT_EQ(bar->value(), pane->Window().First());
  // Scrolled back, a trade changes nothing on screen.
  SendTrade("0005", LocalTime(11, 31), 12500, 100);
  EXPECT_EQ(pane->Window().Last(), 2 * capacity + rows - 1);
  QTest::keyClick(pane, Qt::Key_End);
  EXPECT_EQ(pane->Window().Last(), capacity * 3 + 1);
  QTest::keyClick(pane, Qt::Key_Up);
  EXPECT_EQ(pane->Window().Last(), capacity * 3 + 1 - rows);
  // Tab and Insert stop at the pane.
  QTest::keyClick(pane, Qt::Key_Tab);
  QTest::keyClick(pane, Qt::Key_Insert);
  EXPECT_EQ(m_view.m_nextPaneCalls, 0);
  EXPECT_EQ(pane->Window().Last(), capacity * 3 + 1 - rows);

  // Ctrl+Left pages here though the window has it as a key of the board's;
  // a key the pane does not keep still reaches the window.
  QWidget* window = pane->window();
  window->show();
  window->activateWindow();
  // A window's shortcuts fire only while it is active, so without this wait the shortcut counts
  // would prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  pane->setFocus();
  int board = 0, other = 0;
  QShortcut back(QKeySequence("Ctrl+Left"), window);
  QShortcut up(QKeySequence("Ctrl+Up"), window);
  QObject::connect(&back, &QShortcut::activated, [&board] { ++board; });
  QObject::connect(&up, &QShortcut::activated, [&other] { ++other; });
  const int first = pane->Window().First();
  QTest::keyClick(pane, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(board, 0);
  EXPECT_LT(pane->Window().First(), first) << "a page back";
  // The counter-check: a pane that swallowed every Ctrl key would pass the test above, but would
  // leave this shortcut's count at 0.
  QTest::keyClick(pane, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(other, 1);
}

TEST_F(TimeSalePane, AHiddenPaneFollowsTradesAndAsksForNothing) {
  SendTickHistory("0005", Ticks(3));
  CTSPane* pane = Open("0005", {520, 200});
  ASSERT_NE(pane, nullptr);
  const int capacity = pane->Window().Capacity();
  const std::size_t hpt = m_session.Texts("HPT").size();
  m_view.Frame(0)->hide();
  // More trades than the window can hold, so it has to move on while hidden. With a capacity of 40
  // there are 45 trades, the last at 12044, which is the price expected at the end.
  for (int i = 0; i < capacity + 5; ++i) SendTrade("0005", LocalTime(11, 0, i), 12000 + i, 100 + i);
  EXPECT_EQ(m_session.Texts("HPT").size(), hpt);
  m_view.Frame(0)->show();
  pane->repaint();
  EXPECT_EQ(pane->Window().Last(), TessaryGetNumberOfQuoteTick("0005") - 1);
  EXPECT_EQ(pane->Window().Entry(pane->Window().Shown()).price, 12000 + capacity + 4);
}

TEST_F(TimeSalePane, ANewTradingDayEmptiesTheWindow) {
  SendTickHistory("0005", Ticks(8));
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->Window().Shown(), 8);
  // The last argument puts the time on another day. The window must be empty straight after this
  // message, without a repaint in between.
  SendFields("0005", LocalTime(9, 0, 0, 2), {{FID_NEWDAY, 0}});
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("0005"), 0);
  EXPECT_EQ(pane->Window().Shown(), 0);
  SendTrade("0005", LocalTime(9, 30, 0, 2), 12100, 300);
  EXPECT_EQ(pane->Window().Shown(), 1);
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
}

TEST_F(TimeSalePane, AStoreRestartLeavesNoPointerIntoTheOldStore) {
  SendTickHistory("0005", Ticks(6));
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // A reload that keeps the quote: the pane finds it in the new store, its
  // one subscription kept, and draws from it (the old one's memory is gone).
  m_store.Restart(
      m_view, [&] { m_store.AddQuote("0005", Big5("匯豐控股"), 2); }, [&] { FullRepaint(pane); });
  // The pane's pointer must be the one the running store hands out now, not an address kept from
  // before the restart.
  EXPECT_EQ(pane->GetQuote(), TessaryGetQuoteSymbol("0005"));
  EXPECT_EQ(m_session.References("0005"), 1);
  // The six ticks went with the old store, so the window stays empty until a trade reaches the new
  // one.
  EXPECT_EQ(pane->Window().Shown(), 0);
  SendSnapshot("0005", LocalTime(10, 30), 12000, 12000);
  SendTrade("0005", LocalTime(10, 31), 12100, 500);
  EXPECT_EQ(pane->Window().Shown(), 1);
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
  // A reload whose database no longer has the quote: the pane lets it go.
  m_store.Restart(m_view, [&] { m_store.AddQuote("0388", "HKEX", 1, 8); });
  EXPECT_EQ(pane->GetQuote(), nullptr);
  EXPECT_EQ(m_session.References("0005"), 0);
  // Painting without a quote has to work too; nothing is compared, the call only has to come
  // through.
  FullRepaint(pane);
}

TEST_F(TimeSalePane, APrintDrawsBlackOnWhiteAndAsksTheServerForNothing) {
  SendTickHistory("0005", Ticks(12));
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  // The screen background is made black so that the check after printing can tell whether the
  // screen's own colour came back.
  m_view.m_page.m_colorSet.m_colors[CTSPane::kBackgroundSlot] = 0x000000;
  pane->OnDocUpdate(nullptr, 7, nullptr);
  const std::size_t hptBefore = m_session.Texts("HPT").size();
  const std::string path = ::testing::TempDir() + "/timesale_print.pdf";
  {
    // The writer and the device context live only in this block, so the file is finished before
    // its size is read below.
    QPdfWriter writer(QString::fromStdString(path));
    platform::CDC dc(&writer);
    ASSERT_TRUE(dc.IsPrinting());
    // The print colours hold from this call until ReleasePalette, so Draw has to come between the
    // two.
    pane->RealizePalette(&dc);
    EXPECT_EQ(pane->GetBackgroundColour(), qel::PrintColors()[CTSPane::kBackgroundSlot]);
    pane->Draw(&dc);
    pane->ReleasePalette(&dc);
  }
  EXPECT_EQ(m_session.Texts("HPT").size(), hptBefore);
  EXPECT_EQ(pane->GetBackgroundColour(), 0x000000u);
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST_F(TimeSalePane, TickModeTwoShowsMinutesAndRefreshesTheLastInPlace) {
  std::vector<Stru_TickRec> ticks = Ticks(4);
  ticks.push_back(Tick(LocalTime(10, 3, 30), 12345, 500, 1));  // joins 10:03
  SendTickHistory("0005", ticks);
  CTSPane* pane = Open("0005");
  ASSERT_NE(pane, nullptr);
  const std::size_t hpt = m_session.Texts("HPT").size();
  ASSERT_TRUE(m_view.Frame(0)->OnCmdMsg(kCmdTickMode2, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(pane->GetTickMode(), 1);
  EXPECT_EQ(m_view.m_page.GetPane(0)->m_timeSalesTickMode, 1);
  // Changing the mode sends one more tick request.
  EXPECT_EQ(m_session.Texts("HPT").size(), hpt + 1);
  pane->repaint();
  // Five ticks in four different minutes make four lines. The 10:03 line takes the price of its
  // latest tick, and a minute has no side, so its direction is 0.
  ASSERT_EQ(pane->Window().Shown(), 4);
  EXPECT_EQ(pane->Window().Entry(4).price, 12345);
  EXPECT_EQ(pane->Window().Entry(4).direction, 0);

  PaintRecorder paints(pane);
  // 10:03:50 still belongs to the last minute shown, so its line is refreshed: the count stays 4
  // and a single region is painted.
  SendTrade("0005", LocalTime(10, 3, 50), 12400, 700);
  EXPECT_EQ(pane->Window().Shown(), 4);
  EXPECT_EQ(pane->Window().Entry(4).price, 12400);
  ASSERT_EQ(paints.m_regions.size(), 1u);
  EXPECT_EQ(BackBuffer(pane), FullRepaint(pane));
}

TEST_F(TimeSalePane, LinesShowSidesDatesAndBlanks) {
  std::vector<Stru_TickRec> ticks = Ticks(6);
  ticks[3].time = LocalTime(9, 30, 0, 2);  // another day than the line above
  ticks[4].price = 0;
  ticks[4].volume = 0;
  ticks[5].time = LocalTime(9, 31, 0, 2);
  ticks[5].volume = 1234567;
  SendTickHistory("0005", ticks);
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  CTSPane* pane = Open("0005", {560, 260});
  ASSERT_NE(pane, nullptr);
  SaveImage(FullRepaint(pane), "timesale_sides_date");
  // The active language is not part of the fixture, so it is put back here to keep it from
  // carrying over into later tests.
  platform::SetActiveLanguage(std::nullopt);
}

TEST_F(TimeSalePane, AFractionQuote) {
  SendTickHistory("0388", {Tick(LocalTime(10, 0), 1233, 100, 1), Tick(LocalTime(10, 1), 1237, 200, 2)});
  CTSPane* pane = Open("0388");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->Window().Shown(), 2);
  SaveImage(FullRepaint(pane), "timesale_base8");
}

TEST(TimeSaleText, PricesAndVolumes) {
  tagQZIQuoteSymbol decimal{};
  decimal.decimals = 2;
  decimal.priceBase = 10;
  tagQZIQuoteSymbol fraction = decimal;
  fraction.decimals = 1;
  fraction.priceBase = 8;
  struct PriceCase {
    const tagQZIQuoteSymbol* quote;
    int price;
    int width;
    const char* text;
  };
  // With two decimals 1250 reads 12.50, padded to nine characters. 123456789 reads 1234567.89,
  // which is ten, so its first digit is lost. In base 8 with one decimal, 1233 splits into 123 and
  // 3 with a star between them.
  for (const PriceCase& c : {PriceCase{&decimal, 1250, 9, "    12.50"}, {&decimal, 0, 9, "         "},
                             {&decimal, -5, 6, " -0.05"}, {&decimal, 123456789, 9, "234567.89"},
                             {&fraction, 1233, 9, "    123*3"}})
    EXPECT_EQ(CTSPane::FormatField(3, c.width, *c.quote, c.price), c.text) << c.price;
  struct VolumeCase {
    int volume;
    int width;
    const char* text;
  };
  // 9999 just fits four characters and stays whole. 12345 becomes 12K, as 12.3K would need five,
  // while 1.2M has room for its decimal.
  for (const VolumeCase& c : {VolumeCase{0, 4, "    "}, {12, 4, "  12"}, {9999, 4, "9999"}, {12345, 4, " 12K"},
                              {1234567, 4, "1.2M"}})
    EXPECT_EQ(CTSPane::FormatVolumeText(c.volume, c.width), c.text) << c.volume;
}

}  // namespace
