// The market ticker over a running store: paging, the item texts, the
// futures month, live updates and the subscriptions it holds.

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <stdlib.h>
#include <time.h>

#include "bars_fixture.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "qelbars/bar_ids.h"
#include "qelbars/ticker_bar.h"
#include "qelres/strings.h"
#include "qelshellcore/session_host.h"

namespace {

using namespace barstest;
using qelbars::CTickerBar;

// Noon is the default hour, which keeps a test date well away from a day or month border.
std::chrono::system_clock::time_point LocalDate(int year, int month, int day, int hour = 12) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(platform::LocalToEpochSeconds(year, month, day, hour, 0)));
}

// Every paint region the window gets.
class PaintLog final : public QObject {
 public:
  // The filter sees the widget's events before the widget does. Qt drops it by itself when either
  // object is destroyed.
  explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
  QRegion Painted() const { return m_painted; }
  void Clear() { m_painted = QRegion(); }

 protected:
  // Regions add up until Clear, so one check can cover several paint events. Returning false lets
  // the widget still paint.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) m_painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QRegion m_painted;
};

class TickerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    qelres::RegisterProgramStrings();
    // December makes HSKZ this month's contract and HSKF the next one's, so the default date also
    // covers the step from month 12 to month 1.
    m_clock.SetWall(LocalDate(2026, 12, 15));
  }
  void TearDown() override {
    // The ticker holds pointers to the store's symbols, so it goes before StoreTest::TearDown
    // closes the store. After a test that deleted its own ticker the pointer is null and the
    // delete does nothing.
    delete m_ticker;
    m_ticker = nullptr;
    platform::SetScreenSize(std::nullopt);
    StoreTest::TearDown();
  }
  // The screen size is set before the ticker is made because the number of items in a row follows
  // from it. The parent is the notice window, which passes the store's quote notices on to its
  // children. A test that calls this twice must delete the first ticker itself, as m_ticker is
  // overwritten.
  CTickerBar& Make(int screenWidth) {
    platform::SetScreenSize(platform::Size{screenWidth, 768});
    m_ticker = new CTickerBar;
    EXPECT_TRUE(m_ticker->Create(&m_notices, qelbars::IDW_TICKER));
    QFont font("DejaVu Sans");
    // A fixed pixel size keeps text measurements independent of the desktop's default font size.
    font.setPixelSize(12);
    m_ticker->setFont(font);
    m_notices.resize(screenWidth, 44);
    m_ticker->setGeometry(0, 0, screenWidth, 44);
    return *m_ticker;
  }
  // SendMessage returns after the ticker has handled the message, so a test can check the result
  // on the next line.
  void Start() { platform::SendMessage(m_ticker->GetSafeHwnd(), qel::WM_DATASERVICE, 1, 0); }
  void Stop() { platform::SendMessage(m_ticker->GetSafeHwnd(), qel::WM_DATASERVICE, 0, 0); }
  // Stands in for the 20 second timer, so paging is tested without waiting.
  void Tick() { platform::SendMessage(m_ticker->GetSafeHwnd(), platform::WM_TIMER, qelbars::kTickerTimer, 0); }
  std::string Text(int row, int item) { return m_ticker->FormatItem(row, item); }
  // A code is four characters padded with spaces and has no terminator, hence the explicit length.
  // An item without a symbol of its own gives an empty string.
  std::string Code(int row, int item) {
    const tagQZIQuoteSymbol* symbol = m_ticker->Symbol(row, item);
    return symbol ? std::string(symbol->code, 4) : std::string();
  }

  platform::TestClock m_clock;
  RecordingSession m_session;
  CTickerBar* m_ticker = nullptr;
};

TEST_F(TickerTest, PagesSixOrFourItemsARowEveryTwentySeconds) {
  struct Case {
    int screen;
    int count;
    std::vector<int> row1;  // first items after each page
    std::vector<int> row2;
  };
  // Row 2 has items 0 to 5 yet is expected to start at 6 on its second page of six, so a first
  // item must be taken modulo the row's length before it names an item.
  for (const Case& c : {Case{1024, 6, {0, 6, 0, 6}, {0, 6, 0, 6}}, Case{640, 4, {0, 4, 8, 0}, {0, 4, 0, 4}}}) {
    CTickerBar& ticker = Make(c.screen);
    Tick();
    EXPECT_EQ(ticker.FirstItem(0), 0) << "no paging while the service is stopped";
    Start();
    EXPECT_EQ(ticker.VisibleCount(0), c.count);
    EXPECT_EQ(ticker.VisibleCount(1), c.count);
    for (std::size_t k = 0; k < c.row1.size(); ++k) {
      // Checked before the tick, so entry 0 is the state right after the start and entry 3 the
      // state after three ticks.
      EXPECT_EQ(ticker.FirstItem(0), c.row1[k]) << c.screen << " page " << k;
      EXPECT_EQ(ticker.FirstItem(1), c.row2[k]) << c.screen << " page " << k;
      Tick();
    }
    // Stopped and deleted here because the next pass makes a new ticker over the same pointer.
    Stop();
    delete m_ticker;
    m_ticker = nullptr;
  }
}

TEST_F(TickerTest, ANarrowBarShowsTheWholeCellsThatFitAndPagesThroughEveryItem) {
  CTickerBar& ticker = Make(1024);
  m_notices.show();
  // Qt holds back the resize event of a hidden widget until it is shown, so the window must be up
  // before the width changes below can act at once.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_notices));
  Start();
  ASSERT_EQ(ticker.VisibleCount(0), 6);
  // The window is not maximised: its bar is narrower than six cells.
  ticker.setGeometry(0, 0, 3 * ticker.ItemWidth() + ticker.ItemWidth() / 2, 44);
  EXPECT_LT(ticker.VisibleCount(0), 6);
  EXPECT_EQ(ticker.VisibleCount(1), ticker.VisibleCount(0));
  EXPECT_LE(ticker.VisibleCount(0) * ticker.ItemWidth(), ticker.width()) << "no cell cut at the edge";
  std::set<int> row1, row2;
  // If three cells fit, four pages cover row 1 as 0 to 2, 3 to 5, 6 to 8 and 9 to 11. The sets
  // ignore items that come round twice.
  for (int page = 0; page < 4; ++page) {
    for (int pos = 0; pos < ticker.VisibleCount(0); ++pos) row1.insert((ticker.FirstItem(0) + pos) % 12);
    for (int pos = 0; pos < ticker.VisibleCount(1); ++pos) row2.insert((ticker.FirstItem(1) + pos) % 6);
    Tick();
  }
  EXPECT_EQ(row1.size(), 12u) << "every item came into view";
  EXPECT_EQ(row2.size(), 6u);
  // The window is widened again: the screen's six cells.
  ticker.setGeometry(0, 0, 1024, 44);
  EXPECT_EQ(ticker.VisibleCount(0), 6);
  // Integer division: 1024 / 6 gives cells of 170 pixels.
  EXPECT_EQ(ticker.ItemWidth(), 1024 / 6);
  Stop();
}

TEST_F(TickerTest, FormatsRatesPricesVolumesAndThePremium) {
  Make(1024);
  Start();
  // Prices are whole numbers scaled by the symbol's decimals: EUR 78125 with 4 decimals reads
  // 7.8125, and of the ask 78130 only the last two digits follow the slash. The index has 2
  // decimals, so 2000012 less 1990000 reads +100.12. For HSKZ the first bracket is the change,
  // 20050 less 20000, and the second the premium over the index at 20000. Without a last price the
  // previous close is shown after an S, and the premium of +100 matches 20000 less the index's
  // previous close of 19900.
  struct Case {
    const char* code;
    int last, previousClose, bid, ask, volume, interest;
    int row, item;
    const char* text;
  };
  // December: this month's futures HSKZ, next month's HSKF.
  const Case cases[] = {
      {"EUR", 0, 0, 78125, 78130, 0, 0, 0, 0, "EUR 7.8125/30"},
      {"JPY", 0, 0, 0, 0, 0, 0, 0, 1, "JPY "},
      {"INDI", 10000, 10050, 0, 0, 0, 0, 0, 7, "DJI 10000(-50)"},
      {"INDI", 10050, 10000, 0, 0, 0, 0, 0, 7, "DJI 10050(+50)"},
      {"INDI", 0, 10000, 0, 0, 0, 0, 0, 7, "DJI S10000"},
      {"INDI", 0, 0, 0, 0, 0, 0, 0, 7, "DJI "},
      {"HSKI", 2000012, 1990000, 0, 0, 0, 0, 1, 0, "HSI 20000.12(+100.12)"},
      {"HSKI", 2000012, 1990000, 0, 0, 0, 0, 1, 1, "TV "},
      {"HSKI", 2000012, 1990000, 0, 0, 12345, 0, 1, 1, "TV 12345"},
      {"HSKZ", 20050, 20000, 0, 0, 0, 0, 1, 2, "HSKZ 20050(+50)(+50)"},
      {"HSKZ", 20050, 0, 0, 0, 0, 0, 1, 2, "HSKZ 20050(-)(+50)"},
      {"HSKZ", 19950, 20000, 0, 0, 0, 0, 1, 2, "HSKZ 19950(-50)(-50)"},
      {"HSKZ", 0, 20000, 0, 0, 0, 0, 1, 2, "HSKZ S20000(-)(+100)"},
      {"HSKZ", 0, 20000, 0, 0, 0, 0, 1, 3, "TV "},
      {"HSKZ", 0, 20000, 0, 0, 0, 0, 1, 4, "OI "},
      {"HSKZ", 0, 20000, 0, 0, 800, 4321, 1, 3, "TV 800"},
      {"HSKZ", 0, 20000, 0, 0, 800, 4321, 1, 4, "OI 4321"},
      {"HSKF", 20100, 20000, 0, 0, 0, 0, 1, 5, "HSKF 20100(+100)"},
  };
  // The order of the cases matters: the store keeps the index record sent by the HSKI cases, and
  // the premiums of the HSKZ cases after them are worked out from it.
  for (const Case& c : cases) {
    Snapshot(c.code, c.last, c.previousClose, c.bid, c.ask, c.volume, c.interest);
    // The index is formatted first, so the premium reads its snapshot.
    Text(1, 0);
    EXPECT_EQ(Text(c.row, c.item), c.text) << c.code << " " << c.row << "/" << c.item;
  }
  // The premium needs an index of 1 or more.
  Snapshot("HSKI", 0, 0);
  // Formatting the index again replaces the snapshot with the zero record; without this the
  // premium would still be taken from the old index value.
  Text(1, 0);
  Snapshot("HSKZ", 20050, 20000);
  EXPECT_EQ(Text(1, 2), "HSKZ 20050(+50)");
  Stop();
  EXPECT_EQ(Text(0, 0), "EUR ") << "no symbols held after the stop";
}

TEST_F(TickerTest, TheFuturesLabelsNameTheContractsOfTheLocalMonth) {
  CTickerBar& ticker = Make(1024);
  struct Case {
    std::chrono::system_clock::time_point when;
    const char* tz;
    const char* thisMonth;
    const char* nextMonth;
  };
  // The value is copied because setenv may invalidate the string getenv returned. hadTz tells an
  // unset variable from an empty one when the zone is put back.
  const std::string oldTz = ::getenv("TZ") ? ::getenv("TZ") : "";
  const bool hadTz = ::getenv("TZ") != nullptr;
  // 2027-01-01 02:00 in Hong Kong is still December in UTC.
  const auto newYear = std::chrono::system_clock::time_point(std::chrono::seconds(1798740000));
  // The Hong Kong case stands last because it changes the zone for the process, while the dates of
  // the first two were worked out in the zone found at the start. In a POSIX zone text the sign is
  // reversed, so HKT-8 lies eight hours east of UTC.
  for (const Case& c : {Case{LocalDate(2026, 11, 3), nullptr, "HSKX", "HSKZ"},
                        Case{LocalDate(2026, 12, 3), nullptr, "HSKZ", "HSKF"}, Case{newYear, "HKT-8", "HSKF", "HSKG"}}) {
    if (c.tz) ::setenv("TZ", c.tz, 1);
    ::tzset();
    m_clock.SetWall(c.when);
    ticker.LoadItems();
    EXPECT_EQ(ticker.Label(1, 2), std::string(c.thisMonth) + " ");
    EXPECT_EQ(ticker.Label(1, 5), std::string(c.nextMonth) + " ");
    EXPECT_EQ(Code(1, 2), c.thisMonth);
    EXPECT_EQ(Code(1, 5), c.nextMonth);
    EXPECT_EQ(Code(1, 1), "") << "the volumes read other items' records";
  }
  // Put back before the Chinese labels are loaded and before later tests run, since the zone
  // belongs to the whole process.
  if (hadTz) ::setenv("TZ", oldTz.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  // Chinese labels stay as they are.
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  m_clock.SetWall(LocalDate(2026, 12, 3));
  ticker.LoadItems();
  EXPECT_EQ(ticker.Label(1, 2), "即月 ");
  EXPECT_EQ(ticker.Label(1, 5), "下月 ");
  EXPECT_EQ(ticker.Label(0, 0), "歐羅 ");
}

TEST_F(TickerTest, TheServersMonthPageMovesTheFuturesOncePerStart) {
  CTickerBar& ticker = Make(1024);
  m_clock.SetWall(LocalDate(2026, 11, 20));
  Start();
  ASSERT_EQ(Code(1, 2), "HSKX");
  // The request ends in the page id 0785 and segment 0; PageKey uses the segment only for pages of
  // kind 3.
  EXPECT_EQ(m_session.Texts("HP4"), std::vector<std::string>{"HP4DEMO            +07850"});
  PageRow("0785", 1, "               DEC  row one is not the month row");
  EXPECT_EQ(Code(1, 2), "HSKX");
  // A row 2 without a readable month must not use up the single change allowed per start, as the
  // DEC row after it still has to count.
  PageRow("0785", 2, "               XYZ  no month");
  EXPECT_EQ(Code(1, 2), "HSKX");
  PageRow("0785", 2, "HANG SENG IDX  DEC  2026");
  EXPECT_EQ(Code(1, 2), "HSKZ");
  EXPECT_EQ(Code(1, 5), "HSKF");
  EXPECT_EQ(ticker.Label(1, 2), "HSKZ ");
  EXPECT_EQ(ticker.Label(1, 5), "HSKF ");
  // HSKZ was already held as November's next month and now becomes this month's contract. It has
  // to end with one reference, neither counted twice nor released along with HSKX.
  auto& quotes = m_session.m_subscriptions.Quotes();
  EXPECT_EQ(quotes.References("HSKX"), 0) << "the replaced contract is released";
  EXPECT_EQ(quotes.References("HSKZ"), 1);
  EXPECT_EQ(quotes.References("HSKF"), 1);
  // Once per start: a later month is not taken.
  PageRow("0785", 2, "HANG SENG IDX  JAN  2027");
  EXPECT_EQ(Code(1, 2), "HSKZ");
  // After a restart of the service the server's month counts again.
  Stop();
  Start();
  // The restart goes back to the clock's month, November, and not to the December the server named
  // before.
  EXPECT_EQ(Code(1, 2), "HSKX");
  PageRow("0785", 2, "HANG SENG IDX  NOV  2026");
  EXPECT_EQ(Code(1, 2), "HSKX");
  EXPECT_EQ(quotes.References("HSKX"), 1) << "an unchanged month subscribes nothing twice";
  EXPECT_EQ(quotes.References("HSKZ"), 1);
  Stop();
}

TEST_F(TickerTest, StartAndStopLeaveNothingSubscribedOrLocked) {
  Make(1024);
  m_clock.SetWall(LocalDate(2026, 11, 20));
  Start();
  auto& quotes = m_session.m_subscriptions.Quotes();
  auto& pages = m_session.m_subscriptions.Pages();
  EXPECT_EQ(quotes.GetCount(), 15) << "12 in row 1, the index and two futures";
  EXPECT_EQ(pages.GetCount(), 1);
  EXPECT_FALSE(m_session.HeldLocks().empty());
  // The month changes while the service runs, so the stop has to release the contracts that were
  // swapped in, not only those taken at the start.
  PageRow("0785", 2, "HANG SENG IDX  DEC  2026");
  Snapshot("EUR", 0, 0, 78125, 78130);
  Text(0, 0);
  Stop();
  EXPECT_EQ(quotes.GetCount(), 0);
  EXPECT_EQ(pages.GetCount(), 0);
  for (const TickerQuote& entry : TickerQuotes()) {
    // Padded to the four characters the subscriptions use as a key: EUR becomes EUR and one space.
    std::string key = std::string(entry.code) + "    ";
    key.resize(4);
    EXPECT_FALSE(quotes.Contains(key)) << entry.code;
  }
  // HeldLocks lists codes whose count is not zero, so it would show a missing unlock as well as
  // one too many.
  EXPECT_TRUE(m_session.HeldLocks().empty());
  // The removals went out with the quote flush.
  m_session.m_subscriptions.FlushQuotes();
  const std::vector<std::string> texts = m_session.Texts("HP9");
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("-EUR "), std::string::npos) << texts.back();
}

TEST_F(TickerTest, ALiveUpdateDrawsOnlyTheCellsReadingItsRecord) {
  CTickerBar& ticker = Make(1024);
  m_notices.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_notices));
  Start();
  PaintLog log(&ticker);
  // The first paint and events still queued are worked off and then cleared, so the log holds only
  // what the snapshots below cause.
  ticker.repaint();
  QApplication::processEvents();
  log.Clear();
  auto cell = [&](int row, int pos) {
    const platform::RECT r = ticker.CellRect(row, pos);
    return QRegion(r.left, r.top, r.Width(), r.Height());
  };
  struct Case {
    const char* code;
    QRegion cells;
  };
  // On the first page of six cells a position equals its item number. The volume cells have no
  // symbol of their own and must be redrawn with the record they read: one for HSKI, two for HSKZ.
  for (const Case& c : {Case{"EUR", cell(0, 0)}, Case{"HSKI", cell(1, 0) + cell(1, 1)},
                        Case{"HSKZ", cell(1, 2) + cell(1, 3) + cell(1, 4)}, Case{"HSKF", cell(1, 5)}}) {
    Snapshot(c.code, 20000, 19000, 78125, 78130, 10, 20);
    // Lets queued paint events run before the log is compared.
    QApplication::processEvents();
    EXPECT_EQ(log.Painted(), c.cells) << c.code;
    log.Clear();
  }
  Stop();
  delete m_ticker;
  m_ticker = nullptr;
  // At 640 pixels row 2's second page shows items 4, 5, 0, 1: the index
  // stands at position 2 and its volume at 3.
  CTickerBar& narrow = Make(640);
  Start();
  Tick();
  ASSERT_EQ(narrow.FirstItem(1), 4);
  PaintLog narrowLog(&narrow);
  narrow.repaint();
  QApplication::processEvents();
  narrowLog.Clear();
  Snapshot("HSKI", 20100, 19000);
  QApplication::processEvents();
  const platform::RECT at2 = narrow.CellRect(1, 2), at3 = narrow.CellRect(1, 3);
  // Painting is clipped to the widget, so the expected cells are clipped to its rectangle too.
  EXPECT_EQ(narrowLog.Painted(), (QRegion(at2.left, at2.top, at2.Width(), at2.Height()) +
                                  QRegion(at3.left, at3.top, at3.Width(), at3.Height())) &
                                     QRegion(narrow.rect()));
  narrowLog.Clear();
  // A quote the ticker does not show draws nothing.
  AddQuote("0005", 2);
  Snapshot("0005", 100, 90);
  QApplication::processEvents();
  EXPECT_TRUE(narrowLog.Painted().isEmpty());
  Stop();
}

// Saves pictures for looking at and checks only that the files could be written; their content is
// not compared.
TEST_F(TickerTest, GrabsAtTwoWidthsInTwoLanguages) {
  for (const auto language : {platform::Language::English, platform::Language::TraditionalChinese}) {
    // Set before the ticker is made, so that its labels are loaded in this language.
    platform::SetActiveLanguage(language);
    for (int width : {1024, 640}) {
      CTickerBar& ticker = Make(width);
      m_notices.show();
      Start();
      Snapshot("EUR", 0, 0, 78125, 78130);
      Snapshot("JPY", 0, 0, 1563400, 1563480);
      Snapshot("NIXI", 3852140, 3840000);
      Snapshot("INDI", 43000, 43120);
      Snapshot("HSKI", 2000012, 1990000, 0, 0, 812345);
      Snapshot("HSKZ", 20050, 20000, 0, 0, 800, 4321);
      // No last price here, so the picture also shows a contract standing at its previous close.
      Snapshot("HSKF", 0, 20010);
      ticker.repaint();
      // The names come out as ticker_en_1024 or ticker_zh_640, so the four pictures do not
      // overwrite each other.
      SaveGrab(ticker, std::string("ticker_") + (language == platform::Language::English ? "en_" : "zh_") +
                           std::to_string(width));
      Stop();
      delete m_ticker;
      m_ticker = nullptr;
    }
  }
}

}  // namespace
