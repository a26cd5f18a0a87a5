// The history chart pane in a real pane frame on a page of a test view, its
// bars from history files fetched from the FTP fixture into the encrypted
// cache by the real history manager.

#include <QApplication>
#include <QCursor>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <sstream>

#include "chart_host.h"
#include "qelboardpanes/board_hints.h"
#include "feedsim/scenario.h"
#include "platform/cmd_ui.h"
#include "platform/screen.h"
#include "qelshellcore/number_format.h"
#include "platform/string_table.h"
#include "platform/window_dc.h"
#include "qelshellcore/color_tables.h"
#include "reference_output.h"

namespace {

using namespace charttest;
using platform::RECT;

// The reference script's walk: its history file and the texts of some bars.
struct Walk {
  // The history file's text, one bar to a line, ready to be served over FTP.
  std::string file;
  struct Info {
    int bar;
    // The expected inspector texts of that bar, in the order BarInfoTexts returns them.
    std::vector<std::string> texts;
  };
  std::vector<Info> infos;
};

// Sorts the script's output by line prefix: "line " lines become the history file, "info " lines
// the expected texts, and others are skipped. An info line reads "info 12 = a|b|c", which gives
// bar 12 with the texts a, b and c. If the script gives no output, both parts stay empty, so a
// test should check the file before it relies on it.
Walk ReferenceWalk() {
  Walk walk;
  for (const std::string& line : ReferenceLines()) {
    if (line.rfind("line ", 0) == 0) walk.file += line.substr(5) + "\n";
    if (line.rfind("info ", 0) != 0) continue;
    Walk::Info info;
    std::istringstream in(line.substr(5));
    in >> info.bar;
    const std::string rest = line.substr(line.find(" = ") + 3);
    std::size_t at = 0;
    // Splits at each bar character and keeps empty fields, so "a||c" gives three texts. The last
    // field has no separator after it: find returns npos, and substr then takes the rest of the
    // line.
    while (true) {
      const std::size_t bar = rest.find('|', at);
      info.texts.push_back(rest.substr(at, bar - at));
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
    walk.infos.push_back(info);
  }
  return walk;
}

// Looks up a program string by its id; the strings must be registered first, which SetUp does.
std::string Text(std::uint32_t id) { return platform::ProgramModule().LoadString(id); }

// Prepares what every pane test needs before it builds a view: the program's strings, the chart
// pane's registration and a fixed screen size, so that results do not hang on the real display.
class ChartPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qelres::RegisterProgramStrings();
    qel::RegisterChartPane();
    platform::SetScreenSize(platform::Size{1024, 768});
  }
  // Takes the fixed size back, so that it does not reach other tests in the same process.
  void TearDown() override { platform::SetScreenSize(std::nullopt); }
};

// Pumps until the pane painted its chart picture.
void Painted(QWidget* view) {
  // repaint paints at once, and processEvents then delivers what the painting or earlier calls
  // left in the queue.
  view->repaint();
  QCoreApplication::processEvents();
}

// Follows one chart from request to picture. Building the view makes the request, the download
// fills the cache, the hint makes the pane read it, and painting computes the price scale. The
// texts are then compared with the reference and the candles are looked for in the pixels.
TEST_F(ChartPaneTest, FetchesTheHistoryFileAndShowsTheBarsWithTheReferenceValues) {
  Fixture fixture("127.0.25.11");
  fixture.AddQuote("WALK", "Walk Ltd", "HKSE", 3);
  const Walk walk = ReferenceWalk();
  // Without the script's output the later checks would fail for reasons that say nothing about the
  // pane.
  ASSERT_FALSE(walk.file.empty()) << "the reference script did not run";
  fixture.Serve("WALK", 0, walk.file);
  fixture.StartDownloads();
  // Declared after the fixture and before the view, so the view is destroyed first, while the
  // login state and the history manager still exist.
  LoginState session(true);

  TestView view;
  // The page's parameters are set before Build, so the pane starts with them; a change made later
  // takes effect only with an options hint.
  view.m_page.m_taParam.priceMa[0] = 5;
  view.m_page.m_taParam.priceMa[1] = 10;
  view.m_page.m_taParam.priceMa[2] = 20;
  view.m_page.m_taParam.subChart[0] = qel::kIndicatorVolume;
  view.m_page.m_taParam.subChart[1] = qel::kIndicatorMacd;
  ASSERT_TRUE(view.Build({640, 480}, "WALK"));
  qel::CChartPane* pane = view.Chart();
  ASSERT_NE(pane, nullptr);
  view.show();
  EXPECT_EQ(pane->GetRequestCode(), "WALK");
  // Requests are counted per code and period, and Build alone has already made this one.
  EXPECT_EQ(fixture.Manager().RequestCount("WALK", 0), 1);
  EXPECT_EQ(pane->GetBarSet().GetCount(), 0);
  EXPECT_EQ(pane->GetNoBarsMessage(), qelres::kChartDownloading);
  EXPECT_EQ(pane->GetSymbolName(), "Walk Ltd");
  EXPECT_EQ(pane->GetExchangeClass(), 1);
  Grabbed(&view, "downloading");

  // The wait ends with 1 for a stored file and 0 for a failed download; after 30 seconds without
  // either it gives -2.
  ASSERT_EQ(fixture.WaitForDownload("WALK", 0), 1);
  // The fixture's window only records the finished download and passes nothing on, so the test has
  // to send the hint that makes the pane read the file.
  SendHistoryHint(pane, "WALK", 0, true);
  ASSERT_EQ(pane->GetBarSet().GetCount(), 60);
  Painted(&view);
  EXPECT_EQ(pane->GetIndicatorCount(), 2);
  // With no mouse over the plot the newest bar is selected, index 60 - 1 = 59.
  EXPECT_EQ(pane->GetSelectedBar(), 59);
  EXPECT_GT(pane->GetSlots().perScreen, 60);  // all bars fit, the newest margin slots from the right
  EXPECT_EQ(pane->GetSlots().first, 0);
  // The scale is computed when the chart is painted, so this holds only after Painted.
  EXPECT_TRUE(pane->GetPriceScale().valid);
  EXPECT_GT(pane->GetPriceScale().labelCount, 1);

  ASSERT_EQ(walk.infos.size(), 5u);
  for (const Walk::Info& info : walk.infos) {
    std::vector<std::string> texts;
    for (const auto& [text, colour] : pane->BarInfoTexts(info.bar)) texts.push_back(text);
    EXPECT_EQ(texts, info.texts) << "bar " << info.bar;
  }
  const QImage image = Grabbed(&view, "volume_macd");
  // The background is the page's, and the candles drew some up and some down colour.
  const auto colour = [&](int slot) {
    const platform::COLORREF c = view.m_page.m_colorSet.m_colors[static_cast<std::size_t>(slot)];
    return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
  };
  // Counts the pixels of the price area that have exactly the up colour, slot 47, or the down
  // colour, slot 48. The limit of 20 only shows that both kinds of candle were drawn, not their
  // shape.
  int up = 0, down = 0;
  const RECT price = pane->GetLayout().price;
  for (int y = price.top; y <= price.bottom; ++y)
    for (int x = price.left; x <= price.right; ++x) {
      up += image.pixel(x, y) == colour(47);
      down += image.pixel(x, y) == colour(48);
    }
  EXPECT_GT(up, 20);
  EXPECT_GT(down, 20);
}

// The pane holds one request at a time: a new period takes its own request and releases the old
// one. Hints for other periods are ignored, and a period already in the cache is shown without
// waiting.
TEST_F(ChartPaneTest, ThePeriodSwitchSwapsTheRequestAndReadsTheCachedFile) {
  Fixture fixture("127.0.25.12");
  fixture.AddQuote("WALK", "Walk Ltd", "HKSE", 3);
  const Walk walk = ReferenceWalk();
  fixture.Serve("WALK", 0, walk.file);
  // The weekly file is half of the daily text, so the bar count tells which file was read: 60 for
  // daily, 30 for weekly.
  fixture.Serve("WALK", 1, walk.file.substr(0, walk.file.size() / 2));
  fixture.StartDownloads();
  LoginState session(true);
  TestView view;
  ASSERT_TRUE(view.Build({640, 480}, "WALK"));
  qel::CChartPane* pane = view.Chart();
  // No hint is sent here. The daily file is only put in the cache, where the switch back to daily
  // finds it further down.
  ASSERT_EQ(fixture.WaitForDownload("WALK", 0), 1);

  const std::size_t before = fixture.Downloads();
  // The command goes through the frame, as one from a menu does, and reaches the pane from there.
  ASSERT_TRUE(view.Frame()->OnCmdMsg(qel::kCmdWeeklyChart, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(pane->GetPeriod(), 1);
  // The choice is also kept in the page's entry for this pane.
  EXPECT_EQ(view.m_page.GetPane(0)->m_period, 1);
  EXPECT_EQ(fixture.Manager().RequestCount("WALK", 0), 0);
  EXPECT_EQ(fixture.Manager().RequestCount("WALK", 1), 1);
  EXPECT_EQ(pane->GetRequestPeriod(), 1);
  ASSERT_EQ(fixture.WaitForDownload("WALK", 1, before), 1);
  SendHistoryHint(pane, "WALK", 0, true);  // another period's news changes nothing
  EXPECT_EQ(pane->GetBarSet().GetCount(), 0);
  SendHistoryHint(pane, "WALK", 1, true);
  EXPECT_EQ(pane->GetBarSet().GetCount(), 30);

  // Back to daily: the cached file reads at once.
  ASSERT_TRUE(view.Frame()->OnCmdMsg(qel::kCmdDailyChart, platform::CN_COMMAND, nullptr));
  // Nothing is pumped or hinted between the command and this check, so the bars must come straight
  // from the cached file.
  EXPECT_EQ(pane->GetBarSet().GetCount(), 60);
  platform::CCmdUI ui;
  ui.m_nID = qel::kCmdDailyChart;
  view.Frame()->OnCmdMsg(qel::kCmdDailyChart, platform::CN_UPDATE_COMMAND_UI, &ui);
  EXPECT_EQ(ui.m_check, 1);
  // The same object is used again with its check still at 1, so the 0 below must have been written
  // by the pane.
  ui.m_nID = qel::kCmdMonthlyChart;
  view.Frame()->OnCmdMsg(qel::kCmdMonthlyChart, platform::CN_UPDATE_COMMAND_UI, &ui);
  EXPECT_EQ(ui.m_check, 0);

  // The pane's going releases the request.
  ASSERT_TRUE(view.Frame()->SetMode(qel::kInfoPageMode));
  // processEvents does not run deferred deletions, so they are sent by hand; the replaced pane
  // must be destroyed before the count is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixture.Manager().RequestCount("WALK", 0), 0);
}

TEST_F(ChartPaneTest, RefreshDiscardsTheCachedFileAndFetchesItAgain) {
  Fixture fixture("127.0.25.13");
  fixture.AddQuote("WALK", "Walk Ltd", "HKSE", 3);
  fixture.Serve("WALK", 0, ReferenceWalk().file);
  fixture.StartDownloads();
  LoginState session(true);
  TestView view;
  ASSERT_TRUE(view.Build({640, 480}, "WALK"));
  qel::CChartPane* pane = view.Chart();
  ASSERT_EQ(fixture.WaitForDownload("WALK", 0), 1);
  SendHistoryHint(pane, "WALK", 0, true);
  ASSERT_EQ(pane->GetBarSet().GetCount(), 60);
  // Makes sure there is a file to discard; otherwise the check after the refresh would pass for
  // nothing.
  ASSERT_TRUE(fs::exists(fixture.CachePath("WALK", 0)));

  // The first download of the same code and period is already recorded with result 1. Waiting from
  // this index skips it, so the wait below ends only with the new one.
  const std::size_t before = fixture.Downloads();
  pane->OnDocUpdate(nullptr, qelboard::kHintRefresh, nullptr);
  // Nothing is pumped after the hint, so the file and the bars must be gone by the time
  // OnDocUpdate returns.
  EXPECT_FALSE(fs::exists(fixture.CachePath("WALK", 0)));
  EXPECT_EQ(pane->GetBarSet().GetCount(), 0);
  EXPECT_EQ(pane->GetNoBarsMessage(), qelres::kChartDownloading);
  ASSERT_EQ(fixture.WaitForDownload("WALK", 0, before), 1);
  SendHistoryHint(pane, "WALK", 0, true);
  EXPECT_EQ(pane->GetBarSet().GetCount(), 60);
  // Two retrievals on the server show that the second set of bars was fetched again and not read
  // from an old file.
  EXPECT_EQ(fixture.Ftp().Retrievals().size(), 2u);
}

// Walks through the reasons for an empty chart: not logged in, no file on the server, a file
// without a usable line, and a code that is no longer a quote. Each must give its own message or
// state and leave neither a request nor a lock behind.
TEST_F(ChartPaneTest, NoFileBadLinesOrNoLoginShowTheirTexts) {
  Fixture fixture("127.0.25.14");
  fixture.AddQuote("NONE", "No file", "HKSE", 3);
  fixture.AddQuote("JUNK", "Bad lines", "HKSE", 3);
  // None of these lines may become a bar: the first date has seven digits, the second is 30
  // February, and the last line is no record at all.
  fixture.Serve("JUNK", 0, "1999010,1,2,3,4,5\n19990230,10,10,10,10,10\n19990104,12.5,13,12,12,100\nnot a bar\n");
  fixture.StartDownloads();
  {
    // The logged-out state lives only in this block, together with the view that uses it; a
    // logged-in one follows.
    LoginState session(false);
    TestView view;
    ASSERT_TRUE(view.Build({480, 360}, "NONE"));
    EXPECT_EQ(view.Chart()->GetNoBarsMessage(), qelres::kChartConnectHost);
    view.show();
    Grabbed(&view, "connect");
    // GetShownMessage gives the text that was last painted, while GetNoBarsMessage gives the one
    // that applies now. The two can differ until the next paint.
    EXPECT_EQ(view.Chart()->GetShownMessage(), qelres::kChartConnectHost);
    // Logged in meanwhile: the next idle turn repaints the message, no hint needed.
    session.m_loggedIn = true;
    platform::SendMessage(view.Chart()->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, TRUE, 0);
    // The idle message only asks for a repaint, so the event loop has to run before the painted
    // text changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Chart()->GetShownMessage() == qelres::kChartDownloading; }, 3000));
    session.m_loggedIn = false;
    platform::SendMessage(view.Chart()->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, TRUE, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Chart()->GetShownMessage() == qelres::kChartConnectHost; }, 3000));
  }
  LoginState session(true);
  TestView view;
  ASSERT_TRUE(view.Build({480, 360}, "NONE"));
  qel::CChartPane* pane = view.Chart();
  // The view in the block above asked for the same code, so its result may already be recorded;
  // counting from here leaves it out.
  const std::size_t before = fixture.Downloads();
  ASSERT_EQ(fixture.WaitForDownload("NONE", 0, before), 0);
  SendHistoryHint(pane, "NONE", 0, false);
  EXPECT_TRUE(pane->HasNoData());
  EXPECT_EQ(pane->GetNoBarsMessage(), qelres::kChartDownloadFails);
  view.show();
  Grabbed(&view, "download_fails");

  // A file of bad lines reads as no data, and the file is unlocked again.
  const std::size_t junk = fixture.Downloads();
  // Overwrites just four characters, which is enough because both codes are four long. The pane
  // notices the new code only with the hint that follows.
  std::memcpy(view.m_page.GetPane(0)->m_symbol, "JUNK", 4);
  pane->OnDocUpdate(nullptr, kHintPaneSymbol, nullptr);
  EXPECT_EQ(fixture.Manager().RequestCount("NONE", 0), 0);
  // The download itself succeeds, since the file exists; that its lines are useless shows only
  // when the pane reads them.
  ASSERT_EQ(fixture.WaitForDownload("JUNK", 0, junk), 1);
  SendHistoryHint(pane, "JUNK", 0, true);
  EXPECT_EQ(pane->GetBarSet().GetCount(), 0);
  EXPECT_TRUE(pane->HasNoData());
  EXPECT_EQ(pane->GetNoBarsMessage(), qelres::kChartDownloadFails);
  // A non-empty path means that the lock was taken, so it must be given back in the next line.
  EXPECT_FALSE(fixture.Manager().LockDataFile("JUNK", 0, false).empty());
  fixture.Manager().UnlockDataFile("JUNK", 0);

  // A code that is no quote any more: no request, the old price form.
  TessaryDelQuoteSymbol("JUNK");
  pane->OnDocUpdate(nullptr, kHintPaneSymbol, nullptr);
  // The page still names JUNK, but the store no longer knows it, so the pane holds no request.
  EXPECT_EQ(pane->GetRequestCode(), "");
  EXPECT_EQ(pane->GetSymbolName(), "");
  EXPECT_EQ(pane->GetDecimals(), 3);
  EXPECT_EQ(pane->GetExchangeClass(), 1);
}

// A chart of the reference walk ready on screen.
class ShownChart {
 public:
  // Brings a chart to the state the interaction tests start from: 300 bars loaded, the window
  // active and the first paint done. The checks are EXPECT because the ASSERT macros cannot be
  // used in a constructor.
  ShownChart(const std::string& address, platform::Size size, int sub1, int sub2)
      : fixture(address), session(true) {
    fixture.AddQuote("WALK", "Walk Ltd", "HKSE", 3);
    std::string file;
    // 300 bars: the walk five times over, a year apart.
    const std::string once = ReferenceWalk().file;
    // Only the four digits of the year change: with year = 2, 19990104 becomes 20010104. The file
    // therefore stays in date order, 5 * 60 = 300 bars.
    for (int year = 0; year < 5; ++year) {
      std::istringstream lines(once);
      std::string line;
      while (std::getline(lines, line)) file += std::to_string(std::stoi(line.substr(0, 4)) + year) + line.substr(4) + "\n";
    }
    fixture.Serve("WALK", 0, file);
    fixture.StartDownloads();
    view.m_page.m_taParam.subChart[0] = sub1;
    view.m_page.m_taParam.subChart[1] = sub2;
    EXPECT_TRUE(view.Build(size, "WALK"));
    pane = view.Chart();
    EXPECT_EQ(fixture.WaitForDownload("WALK", 0), 1);
    SendHistoryHint(pane, "WALK", 0, true);
    view.show();
    view.activateWindow();
    // The pane tracks the mouse only in an active window, so the inspector tests depend on this
    // wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    Painted(&view);
  }
  // The order of the members matters: they are built from top to bottom and destroyed in reverse,
  // so the view goes before the login state and the fixture it uses.
  Fixture fixture;
  LoginState session;
  TestView view;
  // Belongs to the view and is valid only as long as the view keeps this pane.
  qel::CChartPane* pane = nullptr;
};

TEST_F(ChartPaneTest, ScrollBarActionsScrollWithinTheBars) {
  ShownChart chart("127.0.25.15", {640, 480}, qel::kIndicatorRsi, qel::kIndicatorKd);
  qel::CChartPane* pane = chart.pane;
  ASSERT_EQ(pane->GetBarSet().GetCount(), 300);
  const qel::BarSlots start = pane->GetSlots();
  // The chart must not fit on one screen, or there would be nothing to scroll.
  ASSERT_LT(start.perScreen, 300);
  EXPECT_EQ(start.first, 300 - start.perScreen + start.margin);
  QScrollBar* bar = chart.view.Frame()->GetScrollBarCtrl(0);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  // Range 0..margin + count - 1 with a page of bars per screen + 1: the
  // platform's last position is one short of the newest screen's first bar.
  const int last = start.margin + 299 - start.perScreen;
  // With 100 bars per screen and a margin of 6, the range would end at 305 and the page be 101, so
  // the last position is 305 - 101 + 1 = 205, while the first bar is 206. That is why the position
  // is compared through min after the first scroll.
  EXPECT_EQ(bar->maximum(), last);
  EXPECT_EQ(bar->pageStep(), start.perScreen + 1);
  EXPECT_EQ(bar->value(), last);
  Grabbed(&chart.view, "rsi_kd");

  // Packs the message as the platform does: the action in the low word, the thumb position in the
  // high word.
  const auto scroll = [&](unsigned code, int thumb = 0) {
    platform::SendMessage(pane->GetSafeHwnd(), platform::WM_HSCROLL, (static_cast<platform::WPARAM>(thumb) << 16) | code, 0);
  };
  scroll(platform::SB_LINEUP);
  EXPECT_EQ(pane->GetSlots().first, start.first - start.step);
  EXPECT_EQ(bar->value(), std::min(start.first - start.step, last));
  EXPECT_FALSE(pane->GetPriceScale().valid);  // the new range gets its own scale
  Painted(&chart.view);
  EXPECT_TRUE(pane->GetPriceScale().valid);
  // Far more pages than 300 bars need, so the first bar must stop at 0 and stay there.
  for (int i = 0; i < 40; ++i) scroll(platform::SB_PAGEUP);
  EXPECT_EQ(pane->GetSlots().first, 0);
  // With so few bars, positions are not scaled, so thumb position 30 is bar 30.
  scroll(platform::SB_THUMBPOSITION, 30);
  EXPECT_EQ(pane->GetSlots().first, 30);
  for (int i = 0; i < 40; ++i) scroll(platform::SB_PAGEDOWN);
  EXPECT_EQ(pane->GetSlots().first, 300 - start.perScreen + start.margin);  // the margin's end
  // Leaves the end first, so that SB_BOTTOM has a way to go.
  scroll(platform::SB_PAGEUP);
  scroll(platform::SB_BOTTOM);
  Painted(&chart.view);
  EXPECT_EQ(pane->GetSlots().first, start.first);

  // All data: every bar on the screen and the scroll bar at its start.
  ASSERT_TRUE(chart.view.Frame()->OnCmdMsg(qel::kCmdAllData, platform::CN_COMMAND, nullptr));
  Painted(&chart.view);
  // All data leaves a margin of 300 / 15 = 20 empty slots after the bars.
  EXPECT_EQ(pane->GetSlots().perScreen, 300 + 20);
  EXPECT_EQ(pane->GetSlots().first, 0);
  EXPECT_EQ(chart.view.m_page.GetPane(0)->m_allData, 1);
  Grabbed(&chart.view, "all_data");
}

// Moves the mouse in, out and in again with the inspector switched off. The paint counter shows
// that following the mouse does not draw the chart itself again.
TEST_F(ChartPaneTest, TheInspectorFollowsTheMouseWithoutRepaintingTheChart) {
  ShownChart chart("127.0.25.16", {640, 480}, qel::kIndicatorVolume, qel::kIndicatorMacd);
  qel::CChartPane* pane = chart.pane;
  const int paints = pane->GetChartPaints();
  const RECT plot = pane->GetLayout().plot;
  // The centre of the eleventh visible slot, so the bar expected under it is the first visible one
  // plus 10.
  const int x = pane->GetBarX(10);
  const int y = (plot.top + plot.bottom) / 2;
  QTest::mouseMove(pane, QPoint(x, y));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->GetSelectedBar(), pane->GetSlots().first + 10);
  EXPECT_EQ(pane->GetCrossHair().x, x);
  EXPECT_EQ(pane->GetCrossHair().y, y);
  Painted(&chart.view);
  EXPECT_EQ(pane->GetChartPaints(), paints);  // only the values and the cross-hair were drawn again
  const QImage image = Grabbed(&chart.view, "cross_hair");
  const platform::COLORREF inspector = chart.view.m_page.m_colorSet.m_colors[46];
  const QRgb expected = qRgb(platform::GetRValue(inspector), platform::GetGValue(inspector), platform::GetBValue(inspector));
  EXPECT_EQ(image.pixel(plot.left + 1, y + 1), image.pixel(plot.left + 1, y + 3));  // beside the line: unchanged
  // Counts exact matches along the horizontal line. Where it crosses candles or curves the colour
  // may differ, so more than half of the width is enough.
  int onLine = 0;
  for (int column = plot.left; column < plot.right; ++column) onLine += image.pixel(column, y) == expected;
  EXPECT_GT(onLine, (plot.right - plot.left) / 2);  // over the background the line shows its colour

  // Outside the plot the cross-hair goes and the last bar is selected.
  QTest::mouseMove(pane, QPoint(2, 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->GetCrossHair().x, -1);
  EXPECT_EQ(pane->GetSelectedBar(), 299);
  // Asking for the bar under a point does not need the cross-hair, which is gone by now.
  EXPECT_EQ(pane->HitTest(x, y), pane->GetSlots().first + 10);

  // Inspector off: no tracking.
  ASSERT_TRUE(chart.view.Frame()->OnCmdMsg(qel::kCmdInspector, platform::CN_COMMAND, nullptr));
  QTest::mouseMove(pane, QPoint(x, y));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->GetCrossHair().x, -1);
  EXPECT_EQ(chart.view.m_page.GetPane(0)->m_inspector, 0);
}

// Sub-charts are numbered as shown, while the page keeps two entries of which one may be empty.
// The menu must change the entry behind the clicked sub-chart: with entries 0 and RSI, the RSI is
// shown in sub-chart 0 but stays in the second entry.
TEST_F(ChartPaneTest, TheMenuChangesTheEntryThatTheSubChartShows) {
  const struct {
    int sub1, sub2;    // the page's choices
    int clickSub;      // the sub-chart clicked
    int choose;        // the indicator chosen
    int want1, want2;  // the choices afterwards
    bool enabled;
  } cases[] = {
      {0, qel::kIndicatorRsi, 0, qel::kIndicatorKd, 0, qel::kIndicatorKd, true},  // indicator 2 alone in sub-chart 0
      {qel::kIndicatorVolume, qel::kIndicatorRsi, 1, qel::kIndicatorMacd, qel::kIndicatorVolume, qel::kIndicatorMacd, true},
      {qel::kIndicatorVolume, qel::kIndicatorRsi, 0, qel::kIndicatorKd, qel::kIndicatorKd, qel::kIndicatorRsi, true},
      {qel::kIndicatorVolume, 0, -1, qel::kIndicatorKd, qel::kIndicatorVolume, 0, false},  // a click on the prices
  };
  // Counts up from 20 so that each of the four cases gets a server address of its own.
  int address = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub1 << "," << c.sub2 << " sub-chart " << c.clickSub);
    ShownChart chart("127.0.25." + std::to_string(address++), {640, 480}, c.sub1, c.sub2);
    qel::CChartPane* pane = chart.pane;
    // Sub-chart -1 stands for a click outside the sub-charts, here in the middle of the price
    // area.
    const RECT at = c.clickSub >= 0 ? pane->GetSubChartRect(c.clickSub) : pane->GetLayout().price;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2),
                            pane->mapToGlobal(QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2)));
    QApplication::sendEvent(pane, &event);
    // The pane remembers the clicked sub-chart, because the commands that follow carry only the
    // indicator.
    EXPECT_EQ(pane->GetMenuSubChart(), c.clickSub);
    EXPECT_EQ(chart.view.GetActivePaneFrame(), chart.view.Frame());
    platform::CCmdUI ui;
    // The command id is the first indicator command plus the indicator's number.
    ui.m_nID = platform::UINT(qel::kCmdIndicatorFirst + c.choose);
    chart.view.Frame()->OnCmdMsg(ui.m_nID, platform::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.m_enabled, c.enabled);
    // Sent for the disabled case as well, where the page's choices must stay as they were.
    chart.view.Frame()->OnCmdMsg(ui.m_nID, platform::CN_COMMAND, nullptr);
    EXPECT_EQ(chart.view.m_page.m_taParam.subChart[0], c.want1);
    EXPECT_EQ(chart.view.m_page.m_taParam.subChart[1], c.want2);
    if (c.enabled) {
      ASSERT_NE(pane->GetIndicator(c.clickSub), nullptr);
      EXPECT_EQ(pane->GetIndicator(c.clickSub)->GetType(), c.choose);
      chart.view.Frame()->OnCmdMsg(ui.m_nID, platform::CN_UPDATE_COMMAND_UI, &ui);
      EXPECT_EQ(ui.m_check, 1);
    }
    // Each comparison counts as 0 or 1, so the sum is the number of entries in use.
    EXPECT_EQ(pane->GetIndicatorCount(), (c.want1 != 0) + (c.want2 != 0));
    EXPECT_EQ(pane->GetBarSet().GetCount(), 300);  // read again, no new request
    EXPECT_EQ(chart.fixture.Manager().RequestCount("WALK", 0), 1);
  }
}

// Draws the chart into a PDF and looks for its texts there. The page's colours and the scroll
// position are compared with copies taken beforehand, since printing works on the same pane that
// is on the screen.
TEST_F(ChartPaneTest, PrintsWithThePrintColoursAndGivesThePageItsColoursBack) {
  ShownChart chart("127.0.25.17", {640, 480}, qel::kIndicatorVolume, qel::kIndicatorRsi);
  qel::CChartPane* pane = chart.pane;
  const qel::ColorSlots screen = chart.view.m_page.m_colorSet.m_colors;
  const qel::BarSlots barSlots = pane->GetSlots();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath("chart.pdf");
  {
    // The writer lives in a block of its own: the PDF is complete only when it is destroyed, which
    // must happen before pdftotext reads it.
    QPdfWriter writer(pdf);
    // At 72 dots per inch one pixel is one point, so the page measures 640 x 480 pixels, like the
    // view.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(640, 480), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    platform::CDC dc(&writer);
    ASSERT_TRUE(dc.IsPrinting());
    // Draw stands between the two palette calls, and after the last of them the page must have its
    // screen colours again.
    pane->RealizePalette(&dc);
    pane->Draw(&dc);
    pane->ReleasePalette(&dc);
  }
  EXPECT_EQ(chart.view.m_page.m_colorSet.m_colors, screen);
  EXPECT_EQ(pane->GetSlots().first, barSlots.first);
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  // This also fails when pdftotext is not installed, as the process then never starts.
  ASSERT_TRUE(text.waitForFinished(20000));
  const std::string printed = text.readAllStandardOutput().toStdString();
  EXPECT_NE(printed.find("Walk Ltd Daily chart"), std::string::npos) << printed;
  EXPECT_NE(printed.find("O:"), std::string::npos) << printed;  // the selected bar's values
  char label[qel::kPriceTextSize];
  // Formats the lowest index of the scale's labels the way the pane's bars are formatted, so the
  // search looks for a text in the right form.
  pane->GetBarSet().FormatBarPrice(pane->GetPriceScale().labels[0], label);
  EXPECT_NE(printed.find(label), std::string::npos) << label;
  EXPECT_NE(printed.find(Text(12400)), std::string::npos);  // the volume legend
  // Makes a picture to look at; its result is not checked.
  QProcess::execute("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf,
                                 QDir(QString::fromStdString(::testing::TempDir())).filePath("chart_printed")});
}

TEST_F(ChartPaneTest, ResizingKeepsTheFirstBarAndATinyPaneDrawsOnlyItsBackground) {
  ShownChart chart("127.0.25.18", {640, 480}, qel::kIndicatorVolume, 0);
  qel::CChartPane* pane = chart.pane;
  // Scrolls away from the end first, so that keeping the first bar differs from jumping to the
  // newest.
  platform::SendMessage(pane->GetSafeHwnd(), platform::WM_HSCROLL, platform::SB_PAGEUP, 0);
  const int first = pane->GetSlots().first;
  chart.view.resize(700, 500);
  // The splitter gets the new size by hand, as does the view above it.
  chart.view.m_split->setGeometry(0, 0, 700, 500);
  QCoreApplication::processEvents();
  Painted(&chart.view);
  EXPECT_EQ(pane->GetSlots().first, first);
  chart.view.resize(60, 40);
  chart.view.m_split->setGeometry(0, 0, 60, 40);
  QCoreApplication::processEvents();
  Painted(&chart.view);
  // Painting has already passed without harm at this size; here the layout confirms that it finds
  // no room.
  EXPECT_FALSE(pane->Layout(RECT{0, 0, pane->width(), pane->height()}));
}

}  // namespace

namespace {

// Takes the chart to both ends of its range: prices close to the largest 32-bit integer, and
// thousands of bars on one screen.
TEST_F(ChartPaneTest, TheSimulatorsIndexNearTheLimitAndThirtyYearsOfBars) {
  Fixture fixture("127.0.25.19");
  const feedsim::Scenario scenario = feedsim::DemoScenario(1);
  // The demo scenario must contain this code, as the result is used without a check.
  const feedsim::QuoteDef& index = *scenario.FindQuote("LIMI");
  const feedsim::QuoteDef& first = scenario.quotes.front();
  fixture.AddQuote("LIMI", "Limit Index", "WRLD", index.decimals);
  fixture.AddQuote(first.code, "Thirty Years", "HKSE", first.decimals);
  fixture.Serve("LIMI", 0, feedsim::HistoryText(index, 0, 1, std::time(nullptr)));
  fixture.Serve(first.code, 0, feedsim::HistoryText(first, 0, 1, std::time(nullptr)));
  fixture.StartDownloads();
  LoginState session(true);

  TestView view;
  ASSERT_TRUE(view.Build({800, 520}, "LIMI"));
  qel::CChartPane* pane = view.Chart();
  ASSERT_EQ(fixture.WaitForDownload("LIMI", 0), 1);
  SendHistoryHint(pane, "LIMI", 0, true);
  ASSERT_EQ(pane->GetBarSet().GetCount(), 400);
  view.show();
  Painted(&view);
  const qel::PriceScale& scale = pane->GetPriceScale();
  ASSERT_GT(scale.labelCount, 1);
  // The largest signed 32-bit value is 2147483647, so labels above 2000000000 leave little room
  // for the scale's arithmetic.
  EXPECT_GT(scale.labels[scale.labelCount - 1], 2000000000);
  // A label that overflowed would turn negative and break the rising order.
  for (int i = 1; i < scale.labelCount; ++i) EXPECT_GT(scale.labels[i], scale.labels[i - 1]);
  for (const auto& [text, colour] : pane->BarInfoTexts(399)) EXPECT_EQ(text.find('-'), std::string::npos) << text;
  Grabbed(&view, "index_limit");

  // Copies four characters, so the scenario's first code must have at least that many.
  std::memcpy(view.m_page.GetPane(0)->m_symbol, first.code.data(), 4);
  const std::size_t before = fixture.Downloads();
  pane->OnDocUpdate(nullptr, kHintPaneSymbol, nullptr);
  ASSERT_EQ(fixture.WaitForDownload(first.code, 0, before), 1);
  SendHistoryHint(pane, first.code.c_str(), 0, true);
  ASSERT_EQ(pane->GetBarSet().GetCount(), 30 * 261);
  ASSERT_TRUE(view.Frame()->OnCmdMsg(qel::kCmdAllData, platform::CN_COMMAND, nullptr));
  Painted(&view);
  // 30 * 261 = 7830 bars and a margin of 7830 / 15 = 522 make 8352 slots, many more than the pane
  // has pixels across.
  EXPECT_EQ(pane->GetSlots().perScreen, 30 * 261 + 30 * 261 / 15);
  EXPECT_EQ(pane->GetSlots().visible, 30 * 261);
  Grabbed(&view, "thirty_years");
}

}  // namespace

namespace {

TEST_F(ChartPaneTest, TheIdleTickTakesTheCrossHairAwayFromAnInactiveWindow) {
  ShownChart chart("127.0.25.30", {640, 480}, qel::kIndicatorVolume, 0);
  qel::CChartPane* pane = chart.pane;
  const RECT plot = pane->GetLayout().plot;
  // Active: the idle tick puts the cross-hair where the cursor is.
  const QPoint at(pane->GetBarX(5), (plot.top + plot.bottom) / 2);
  // The idle tick reads the cursor's own position, so the cursor is really moved; no mouse event
  // is sent here.
  QCursor::setPos(pane->mapToGlobal(at));
  platform::SendMessage(pane->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, 0, 0);
  EXPECT_EQ(pane->GetCrossHair().x, at.x());
  EXPECT_EQ(pane->GetSelectedBar(), pane->GetSlots().first + 5);

  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Calls Track directly, not through a mouse event, to put a cross-hair there for the idle tick
  // to take away.
  pane->Track(pane->GetBarX(5), (plot.top + plot.bottom) / 2);
  platform::SendMessage(pane->GetSafeHwnd(), platform::WM_IDLEUPDATECMDUI, 0, 0);
  EXPECT_EQ(pane->GetCrossHair().x, -1);
  QTest::mouseMove(pane, QPoint(pane->GetBarX(7), (plot.top + plot.bottom) / 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane->GetCrossHair().x, -1);  // no tracking for a window in the background
}

TEST_F(ChartPaneTest, OptionsRebuildTheIndicatorsOnlyWhenTheyChanged) {
  ShownChart chart("127.0.25.31", {640, 480}, qel::kIndicatorVolume, 0);
  qel::CChartPane* pane = chart.pane;
  // Kept only to compare addresses later: the unchanged indicator must still be the same object.
  const qel::CTAObj* volume = pane->GetIndicator(0);
  chart.view.m_page.m_taParam.subChart[1] = qel::kIndicatorKd;
  chart.view.m_page.m_taParam.priceMa[0] = 7;
  pane->OnDocUpdate(nullptr, qelboard::kHintOptions, reinterpret_cast<void*>(std::intptr_t{1}));  // fonts and colours only
  // The page already holds the new choices, but the hint did not name the indicators, so the pane
  // keeps its old ones.
  EXPECT_EQ(pane->GetIndicatorCount(), 1);
  // The hint's pointer argument carries the option flags themselves and not an address.
  pane->OnDocUpdate(nullptr, qelboard::kHintOptions, reinterpret_cast<void*>(qelboard::kOptionIndicators));
  ASSERT_EQ(pane->GetIndicatorCount(), 2);
  EXPECT_EQ(pane->GetIndicator(0), volume);  // kept, not made again
  EXPECT_EQ(pane->GetIndicator(1)->GetType(), qel::kIndicatorKd);
  EXPECT_EQ(pane->GetPriceLine(0).m_period, 7);
  // The new average already has a value for each of the 300 bars, without another download or
  // hint.
  EXPECT_EQ(pane->GetPriceLine(0).m_values.GetCount(), 300);
  EXPECT_EQ(pane->GetBarSet().GetCount(), 300);
  Painted(&chart.view);
  EXPECT_TRUE(pane->GetLayout().sub[1].bottom > pane->GetLayout().sub[1].top);
}

}  // namespace

namespace {

TEST_F(ChartPaneTest, AFileThatCannotBeReadIsNoDataAndTheCacheIsUnlockedAgain) {
  Fixture fixture("127.0.25.32");
  fixture.AddQuote("WALK", "Walk Ltd", "HKSE", 3);
  // With the cache only, nothing is downloaded, so the outcome depends on what lies at the cache
  // path.
  fixture.StartCacheOnly();
  fs::create_directories(fixture.CachePath("WALK", 0));  // there, but no file to open
  LoginState session(true);
  TestView view;
  ASSERT_TRUE(view.Build({480, 360}, "WALK"));
  qel::CChartPane* pane = view.Chart();
  // No hint was sent: the pane finds something in the cache during Build, tries to read it and
  // fails.
  EXPECT_EQ(pane->GetBarSet().GetCount(), 0);
  EXPECT_TRUE(pane->HasNoData());
  EXPECT_EQ(pane->GetNoBarsMessage(), qelres::kChartDownloadFails);
  // Another thread takes the cache's lock at once: the pane let it go.
  auto locked = std::async(std::launch::async, [&] {
    // An empty path would mean no lock, so only a path that was given is unlocked again.
    const std::string path = fixture.Manager().LockDataFile("WALK", 0, false);
    if (!path.empty()) fixture.Manager().UnlockDataFile("WALK", 0);
    return path;
  });
  // The limit turns a lock that is still held into a failed check here.
  ASSERT_EQ(locked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(locked.get().empty());
}

}  // namespace

namespace {

// Moves the cross-hair by partial paints, then paints the whole pane from the same state and
// compares the two pictures pixel by pixel. Any trace left by an old line or an old value shows up
// as a difference.
TEST_F(ChartPaneTest, InspectorMovesPaintWhatAFullPaintWould) {
  ShownChart chart("127.0.25.33", {640, 480}, qel::kIndicatorRsi, qel::kIndicatorMacd);
  qel::CChartPane* pane = chart.pane;
  pane->repaint();
  const RECT plot = pane->GetLayout().plot;
  const int paints = pane->GetChartPaints();
  // The moves change only x, only y and then both, leave the plot at (2, 2) and come back, so
  // lines have to be drawn, moved, removed and drawn anew.
  const QPoint path[] = {{pane->GetBarX(3), plot.top + 20},  {pane->GetBarX(40), plot.top + 20},
                         {pane->GetBarX(40), plot.bottom - 30}, {pane->GetBarX(90), plot.top + 80},
                         {2, 2},                                 {pane->GetBarX(12), plot.top + 50}};
  for (const QPoint& at : path) pane->Track(at.x(), at.y());
  EXPECT_EQ(pane->GetChartPaints(), paints);
  // A deep copy is needed, because the next repaint draws into the same back buffer.
  const QImage moved = platform::WindowBackBuffer::Of(pane)->Image().copy();
  pane->repaint();  // the whole pane from the same state
  const QImage full = platform::WindowBackBuffer::Of(pane)->Image().copy();
  ASSERT_EQ(moved.size(), full.size());
  int differ = 0;
  // Grows to the rectangle around all differing pixels, so that a failure tells where to look.
  QRect where;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (moved.pixel(x, y) != full.pixel(x, y)) {
        ++differ;
        where |= QRect(x, y, 1, 1);
      }
  EXPECT_EQ(differ, 0) << "within " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
  moved.save(QDir(QString::fromStdString(::testing::TempDir())).filePath("chart_moved.png"));
}

}  // namespace
