// The information page pane in a real pane frame on a real page, its rows
// fed to the running store as the feed's records.

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <fstream>

#include "../info_page_layout.h"
#include "qelboardpanes/board_hints.h"
#include "info_host.h"
#include "platform/clock.h"
#include "platform/window_dc.h"
#include "qelboardinfopage/info_page_items.h"

namespace {

using infotest::Big5;
using infotest::Store;
using infotest::TestSessionHost;
using infotest::TestView;

// Count compares pixels for exact equality, so these must match the colours the pane paints. One
// pixel of a glyph in the full colour is enough for a "greater than 0" check.
constexpr QRgb kFlash = qRgb(255, 0, 255);
constexpr QRgb kRegion0 = qRgb(255, 255, 0);
constexpr QRgb kPlain = qRgb(0, 255, 0);

// Counts bytes, not characters: 長江實業 in Big5 takes 8 of the 80 cells. A longer text would be cut
// at 80. Writing a padded text at column 0 replaces the whole row, leaving no remains of the old
// one.
std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Each test starts from the same small store, session host and test clock, then calls Open for a
// view with the pane in it. The tests act through store rows, keys, clicks or hints and read the
// result back from the pane's text, its window buffer or the messages the host has collected.
class InfoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterInfoPagePane();
    platform::SetScreenSize(platform::Size{1024, 768});
    infotest::PinBoardFont();
    // The layout is held once loaded. Dropping it here keeps one test's settings from carrying
    // over in memory; a test that writes its own settings has to drop it again after writing the
    // file.
    ForgetInfoPageLayout();
    m_store = std::make_unique<Store>();
    // Region 0 over the title row; region 1 (plain's slot) over the broker blocks.
    m_store->AddTemplate("T001", {{0, 0, 0, 79}, {7, 40, 16, 79}});
    // The template and the pages go in before Index, and the rows are written after it. Keep that
    // order when adding a page. Rows count on across segments of 24, so row 24 + 7 below is row 7
    // of segment 1.
    m_store->AddPage("0001", "HKSE", 3, Big5("長江實業"), "T001");
    m_store->AddPage("0005", "HKSE", 3, Big5("滙豐控股"));
    m_store->AddPage("123A", "HKBK", 5, Big5("經紀行"));
    m_store->AddPage("N001", "NEWS", 1, "news");
    m_store->Index();
    Store::Row("0001", 0, 0, Padded(Big5("長江實業") + "  0001  " + Big5("港元")));
    Store::Row("0001", 3, 0, Padded("Last   1.250  HKD   Vol 12.5K"));
    // The 40 bytes fill columns 40 to 79: bid numbers at 40, 45, 50 and 55, two blanks, then ask
    // numbers at 61, 66, 71 and 76. The tip and click tests depend on these columns.
    Store::Row("0001", 7, 40, "1234 5678 9012 3456  7890 1357 2468 1122");
    Store::Row("0001", 21, 0, Padded("0005 0011   0019"));
    Store::Row("0001", 24 + 7, 40, "4321");  // broker trace, segment 1
    Store::Row("123A", 3, 0, Padded("0001 0005"));
    m_host = std::make_unique<TestSessionHost>();
    m_clock = std::make_unique<platform::TestClock>();
  }
  // The notices hold a plain pointer to the view, so it is cleared before the view is destroyed.
  // The view then goes before the host and the store it was built on.
  void TearDown() override {
    m_store->Notices().m_view = nullptr;
    m_view.reset();
    m_host.reset();
    m_store.reset();
    platform::SetScreenSize(std::nullopt);
  }
  // A second call destroys the view of the first, and any pane pointer taken from it is dead
  // afterwards. The notices are pointed at the new view here, so store changes made after Open
  // reach it. The checks are EXPECT with a null result because ASSERT cannot be used in a function
  // that returns a value.
  CInfoPagePane* Open(platform::Size size, const char* symbol = "0001", int subMode = 0) {
    m_view = std::make_unique<TestView>();
    EXPECT_TRUE(m_view->Build(size, symbol, subMode));
    CInfoPagePane* pane = m_view->Pane();
    EXPECT_NE(pane, nullptr);
    if (!pane) return nullptr;
    m_store->Notices().m_view = m_view.get();
    m_view->ShowActive();
    return pane;
  }
  // What the screen shows of the pane: its window buffer.
  static QImage Shown(CInfoPagePane* pane) { return platform::WindowBackBuffer::Of(pane)->Image().copy(); }
  // An area outside the image leaves an empty box and counts 0. A check for 0 therefore says
  // something only about cells that are in view.
  static int Count(const QImage& image, QRgb colour, const QRect& area) {
    int n = 0;
    const QRect box = area & image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  // Row and column are those of the page; the scroll position is taken off to get pane pixels.
  // With cells 8 wide and the pane scrolled by 1 column, column 7 starts at (7 - 1) x 8 = 48.
  static QRect Cells(CInfoPagePane* pane, int row, int column, int count) {
    const platform::Point pos = pane->GetScrollPos();
    return QRect((column - pos.x) * pane->GetCellWidth(), (row - pos.y) * pane->GetCellHeight(),
                 count * pane->GetCellWidth(), pane->GetCellHeight());
  }
  // The length is given, so a NUL inside the row does not end the text early.
  static std::string RowOf(CInfoPagePane* pane, int row) { return std::string(pane->GetRowText(row), 80); }
  // The picture is for looking at by eye; the test checks no more than that it could be written.
  void SaveShown(CInfoPagePane* pane, const char* name) {
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("infopage_") + name + ".png");
    EXPECT_TRUE(Shown(pane).save(path));
  }

  std::unique_ptr<Store> m_store;
  std::unique_ptr<TestSessionHost> m_host;
  std::unique_ptr<platform::TestClock> m_clock;
  std::unique_ptr<TestView> m_view;
};

TEST_F(InfoPageTest, ShowsItsSegmentColouredByTheTemplateAndSubscribesIt) {
  CInfoPagePane* pane = Open({720, 560});
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetRows().count, 24);
  EXPECT_EQ(RowOf(pane, 3).substr(0, 12), "Last   1.250");
  EXPECT_STREQ(pane->GetSubscribedPage(), "0001");
  // A subscription message holds a plus sign, the page code and a 0, here +00010; a removal has a
  // minus sign in that place. The last message sent is the one looked at.
  ASSERT_FALSE(m_host->m_sent.empty());
  EXPECT_NE(m_host->m_sent.back().find("+00010"), std::string::npos) << m_host->m_sent.back();
  EXPECT_EQ(m_view->m_searchText, "1");  // the short form
  const QImage shown = Shown(pane);
  EXPECT_GT(Count(shown, kRegion0, Cells(pane, 0, 0, 8)), 0) << "the title takes region 0's colour";
  EXPECT_GT(Count(shown, kPlain, Cells(pane, 3, 0, 12)), 0) << "text outside the regions takes slot 12";
  EXPECT_EQ(Count(shown, kFlash, shown.rect()), 0);
  infotest::Saved(pane, "page");
}

// Just the byte in column 10 changes, but the number it belongs to fills columns 7 to 11, and all
// of that has to flash. The cells on both sides, 0 to 6 and 12 to 79, must stay as they were.
TEST_F(InfoPageTest, AChangedDigitFlashesItsWholeNumberForTwoSeconds) {
  CInfoPagePane* pane = Open({720, 560});
  Store::Row("0001", 3, 10, "6");  // 1.250 -> 1.260
  EXPECT_EQ(RowOf(pane, 3).substr(7, 5), "1.260");
  QImage shown = Shown(pane);
  EXPECT_GT(Count(shown, kFlash, Cells(pane, 3, 7, 1)), 0);   // the 1
  EXPECT_GT(Count(shown, kFlash, Cells(pane, 3, 11, 1)), 0);  // the 0
  EXPECT_EQ(Count(shown, kFlash, Cells(pane, 3, 0, 7)), 0);
  EXPECT_EQ(Count(shown, kFlash, Cells(pane, 3, 12, 68)), 0);
  SaveShown(pane, "flash");
  // The test clock moves by hand and FlashCheck is called by hand, so nothing depends on real
  // time. The checks fall at 1.9 and 2.1 seconds, one on each side of the two-second limit.
  m_clock->Advance(std::chrono::milliseconds(1900));
  m_view->m_flash.FlashCheck();
  EXPECT_GT(Count(Shown(pane), kFlash, Cells(pane, 3, 7, 5)), 0) << "still flashing";
  m_clock->Advance(std::chrono::milliseconds(200));
  m_view->m_flash.FlashCheck();
  shown = Shown(pane);
  EXPECT_EQ(Count(shown, kFlash, shown.rect()), 0);
  EXPECT_GT(Count(shown, kPlain, Cells(pane, 3, 7, 5)), 0);
  SaveShown(pane, "flash_ended");
}

TEST_F(InfoPageTest, AWholeRowRepaintsWithoutFlashingAndUnchangedBytesDoNothing) {
  CInfoPagePane* pane = Open({720, 560});
  // All 80 bytes of the row are written at once, which counts as a new row and not as a changed
  // number. The shorter writes in the other tests do flash.
  Store::Row("0001", 5, 0, Padded("High   1.300  Low   1.200"));
  QImage shown = Shown(pane);
  EXPECT_EQ(Count(shown, kFlash, shown.rect()), 0);
  EXPECT_GT(Count(shown, kPlain, Cells(pane, 5, 0, 4)), 0);
  Store::Row("0001", 3, 7, "1.250");  // as it was
  EXPECT_EQ(Shown(pane), shown);
}

TEST_F(InfoPageTest, RowsOfAnotherPageOrSegmentAreIgnored) {
  CInfoPagePane* pane = Open({720, 560});
  const QImage before = Shown(pane);
  Store::Row("0005", 3, 10, "6");
  // Row 27 of the page is row 3 of segment 1. It has the same row number within its segment as the
  // row on show, so a pane that compared only that number would take it.
  Store::Row("0001", 24 + 3, 10, "6");  // segment 1
  EXPECT_EQ(RowOf(pane, 3).substr(7, 5), "1.250");
  EXPECT_EQ(Shown(pane), before);
}

TEST_F(InfoPageTest, ATextPastTheRowGoesOnInTheNextRowAndStopsAtTheSegmentsEnd) {
  CInfoPagePane* pane = Open({720, 560});
  // 30 bytes from column 70: the first ten fill columns 70 to 79, the other twenty go on at column
  // 0 of the next row.
  const std::string text = "ABCDEFGHIJ0123456789KLMNOPQRST";
  Store::Row("0001", 10, 70, text);
  EXPECT_EQ(RowOf(pane, 10).substr(70), "ABCDEFGHIJ");
  EXPECT_EQ(RowOf(pane, 11).substr(0, 20), "0123456789KLMNOPQRST");
  EXPECT_GT(Count(Shown(pane), kFlash, Cells(pane, 11, 0, 10)), 0);
  // The store writes on into segment 1; this pane's rows end with segment 0.
  Store::Row("0001", 23, 70, text);
  EXPECT_EQ(RowOf(pane, 23).substr(70), "ABCDEFGHIJ");
  EXPECT_EQ(Store::Read("0001", 1, 0).substr(0, 20), "0123456789KLMNOPQRST");
  EXPECT_EQ(pane->GetRows().count, 24);
}

TEST_F(InfoPageTest, AClearedPageIsReadAgain) {
  CInfoPagePane* pane = Open({720, 560});
  // The braces zero the whole record, so the four code bytes copied without their terminator are
  // followed by whatever zeros the field has left.
  tagQZIBlankPages blank{};
  blank.mode = 2;
  std::memcpy(blank.code, "0001", 4);
  TessaryOnFrameUpdate(FU_BLANKPAGES, &blank);
  EXPECT_EQ(RowOf(pane, 3), std::string(80, ' '));
}

TEST_F(InfoPageTest, StockAndBrokerNumbersHaveTipsOnlyOnTheQuotesPage) {
  CInfoPagePane* pane = Open({720, 560});
  // Sends the tooltip event straight to the pane, without waiting for a hover. Qt takes a tip down
  // with a delay, so the old one must be gone first; otherwise its text would be read as the
  // answer for this cell.
  const auto tipAt = [&](CInfoPagePane* target, int row, int column) {
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000);
    const QPoint at = Cells(target, row, column, 1).center();
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  };
  ASSERT_TRUE(m_view->isActiveWindow());
  // Column 1 lies inside 0005, and any cell of a number will do. The page name is stored in Big5
  // and comes out in the tip as UTF-8.
  EXPECT_EQ(tipAt(pane, 21, 1), "[0005] " + std::string("滙豐控股"));
  // A broker number finds its page by its first three digits and an A: 1234 leads to 123A.
  EXPECT_EQ(tipAt(pane, 7, 42), "[1234] " + std::string("經紀行"));
  EXPECT_EQ(tipAt(pane, 7, 47), "");   // 5678: no page 567A
  EXPECT_EQ(tipAt(pane, 21, 12), "");  // 0019 is no page
  EXPECT_EQ(tipAt(pane, 3, 8), "");    // no number row
  platform::RECT cells{};
  // A broker hit is 10000 plus the number, so 1234 gives 11234 and 7890 gives 17890. A stock
  // number comes back as it is, 0005 as 5, and -1 means no number there. The rectangle covers the
  // whole number, columns 40 to 43, not just the cell asked about.
  EXPECT_EQ(pane->HitTest(Cells(pane, 7, 40, 1).center().x(), Cells(pane, 7, 40, 1).center().y(), &cells), 11234);
  EXPECT_EQ(cells.left, 40 * pane->GetCellWidth());
  EXPECT_EQ(cells.right, 44 * pane->GetCellWidth());
  EXPECT_EQ(pane->HitTest(Cells(pane, 7, 62, 1).center().x(), Cells(pane, 7, 62, 1).center().y(), nullptr), 17890)
      << "the ask block shares the bid block's rows";
  EXPECT_EQ(pane->GetToolTipText(40000), "");
  // Each Open destroys the view before it, so the pane from the top of the test must not be used
  // from here on. SetUp wrote 4321 at row 7, column 40 of segment 1, so that segment has a number
  // where the quotes page has its broker block.
  for (int sub : {1, 2}) {
    CInfoPagePane* trace = Open({720, 560}, "0001", sub);
    EXPECT_EQ(trace->HitTest(Cells(trace, 7, 42, 1).center().x(), Cells(trace, 7, 42, 1).center().y(), nullptr), -1);
    EXPECT_EQ(tipAt(trace, 7, 42), "") << sub;
  }
  m_view->setEnabled(false);
  EXPECT_EQ(tipAt(m_view->Pane(), 21, 1), "");
}

TEST_F(InfoPageTest, BrokerPagesListStockNumbersFromTheirRow) {
  CInfoPagePane* pane = Open({720, 560}, "123A");
  // Row 3 of 123A holds 0001 in columns 0 to 3 and 0005 in columns 5 to 8, so column 6 must give
  // the second number.
  EXPECT_EQ(pane->HitTest(Cells(pane, 3, 6, 1).center().x(), Cells(pane, 3, 6, 1).center().y(), nullptr), 5);
}

TEST_F(InfoPageTest, ControlClickOpensTheBrokerPageAndADoubleClickComesBackWithBackward) {
  CInfoPagePane* pane = Open({720, 560});
  QTest::mouseClick(pane, Qt::LeftButton, Qt::ControlModifier, Cells(pane, 7, 41, 1).center());
  // The pane data stays the same object through the page changes below, while the pane itself is
  // asked from the view again at each step.
  qel::CPaneData* data = m_view->m_page.GetPane(0);
  EXPECT_STREQ(data->m_symbol, "123A");
  EXPECT_STREQ(m_view->Pane()->GetSubscribedPage(), "123A");
  EXPECT_NE(m_host->m_sent.back().find("+123A0"), std::string::npos) << m_host->m_sent.back();
  EXPECT_EQ(m_view->Pane()->GetRows().count, 24);
  // Without Ctrl a click only activates.
  QTest::mouseClick(m_view->Pane(), Qt::LeftButton, Qt::NoModifier, Cells(m_view->Pane(), 3, 1, 1).center());
  EXPECT_STREQ(data->m_symbol, "123A");
  QTest::mouseDClick(m_view->Pane(), Qt::LeftButton, Qt::NoModifier, Cells(m_view->Pane(), 3, 6, 1).center());
  EXPECT_STREQ(data->m_symbol, "0005");
  m_view->Frame(0)->OnCmdMsg(kCmdBackward, platform::CN_COMMAND, nullptr);
  EXPECT_STREQ(data->m_symbol, "0001") << "the Ctrl+click was not recorded; Backward returns to the first page";
}

TEST_F(InfoPageTest, AStockRow1SettingMakesBothStockRowsThatRow) {
  // The stream is a temporary and closes at the end of this statement, so the settings are on disk
  // before the layout is read again.
  std::ofstream(qel::GetProfileFile()) << "[KVRA Page]\nStockRow1=18\n";
  ForgetInfoPageLayout();
  Store::Row("0001", 18, 0, Padded("0005"));
  CInfoPagePane* pane = Open({720, 560});
  EXPECT_EQ(LoadInfoPageLayout().stockRow2, 18);
  EXPECT_EQ(pane->HitTest(Cells(pane, 18, 1, 1).center().x(), Cells(pane, 18, 1, 1).center().y(), nullptr), 5);
  // Row 21 still holds 0005 from SetUp, but it is no longer a stock row, so the number there is
  // not found.
  EXPECT_EQ(pane->HitTest(Cells(pane, 21, 1, 1).center().x(), Cells(pane, 21, 1, 1).center().y(), nullptr), -1);
}

TEST_F(InfoPageTest, ABrokerBlockReachingPastTheRowIsCutAtItsEnd) {
  // The ask block's defaults reach column 80; a setting may reach anywhere.
  std::ofstream(qel::GetProfileFile()) << "[KVRA Page]\nAskBrokerCol=70\nAskBrokerWidth=5000\nAskBrokerRow=9\n";
  ForgetInfoPageLayout();
  // 16 blanks from column 60 put 9876 in columns 76 to 79, the last four cells of the row. The
  // point asked about, column 78, lies inside it.
  Store::Row("0001", 9, 60, std::string(16, ' ') + "9876");
  CInfoPagePane* pane = Open({1000, 560});
  const QPoint at = Cells(pane, 9, 78, 1).center();
  platform::RECT cells{};
  EXPECT_EQ(pane->HitTest(at.x(), at.y(), &cells), 19876);
  EXPECT_EQ(cells.right, 80 * pane->GetCellWidth());
  // FindCodeAt gives the bare number, without the 10000 that HitTest adds. 0 means no code: a
  // block from column 79 leaves out the asked column 78, and one from 200 starts past the row's
  // end.
  EXPECT_EQ(pane->FindCodeAt(9, 70, 5000, at.x(), nullptr), 9876);
  EXPECT_EQ(pane->FindCodeAt(9, 79, 5000, at.x(), nullptr), 0);
  EXPECT_EQ(pane->FindCodeAt(9, 200, 5, at.x(), nullptr), 0);
}

TEST_F(InfoPageTest, KeysAndBarsScrollByWholeCellsAndThePositionIsKept) {
  CInfoPagePane* pane = Open({260, 150});
  ASSERT_TRUE(pane->HasVertBar());
  ASSERT_TRUE(pane->HasHorzBar());
  platform::Size page;
  pane->GetPageSize(&page, nullptr);
  QScrollBar* vertical = m_view->Frame(0)->GetScrollBarCtrl(1);
  const int last = vertical->maximum();
  // The range ends one row later than a full last page would need. With 5 rows to a page it ends
  // at 20, where rows 20 to 23 are shown and one row stays empty.
  EXPECT_EQ(last, 24 - page.cy + 1);
  QTest::keyClick(pane, Qt::Key_PageDown);
  // A page step is one row less than the page, so a row of the old view stays in sight; it is at
  // least 1 so that a very low pane still moves.
  EXPECT_EQ(pane->GetScrollPos().y, std::max(page.cy - 1, 1));
  QTest::keyClick(pane, Qt::Key_End);
  EXPECT_EQ(pane->GetScrollPos().y, last);
  EXPECT_EQ(m_view->m_page.GetPane(0)->m_textRow, last);
  EXPECT_EQ(vertical->value(), last);
  QTest::keyClick(pane, Qt::Key_Right);
  EXPECT_EQ(pane->GetScrollPos().x, 1);
  EXPECT_EQ(m_view->m_page.GetPane(0)->m_textColumn, 1);
  pane->Scroll(0x0606, 0);
  pane->Scroll(0x0303, 0);
  SaveShown(pane, "scrolled");
  // The high byte of actions is for the rows, the low byte for the columns, and FF leaves that
  // direction alone. The codes are 0 and 1 for a cell back and forward, 2 and 3 for a page, 5 for
  // the thumb, 6 and 7 for start and end. The cases run in order and each starts where the one
  // before stopped, so a new one in the middle shifts those after it.
  const struct {
    unsigned actions;
    int thumb;
    platform::Point expected;
  } cases[] = {
      {0x0606, 0, {0, 0}},                 // both to the start
      {0x01FF, 0, {0, 1}},                 // a row forward
      {0x03FF, 0, {0, 1 + std::max(page.cy - 1, 1)}},
      {0x02FF, 0, {0, 1}},                 // a page back
      {0x02FF, 0, {0, 0}},                 // stopped at 0
      {0xFF05, 7, {7, 0}},                 // the thumb
      {0xFF00, 0, {6, 0}},                 // a column back
      {0x07FF, 0, {6, last}},              // to the end
      {0x0407, 0, {m_view->Frame(0)->GetScrollBarCtrl(0)->maximum(), last}},  // 4 is no action
  };
  for (const auto& c : cases) {
    pane->Scroll(c.actions, c.thumb);
    EXPECT_EQ(pane->GetScrollPos().x, c.expected.x) << std::hex << c.actions;
    EXPECT_EQ(pane->GetScrollPos().y, c.expected.y) << std::hex << c.actions;
  }
  // The position comes back with the pane.
  pane->Scroll(0x0606, 0);
  // One step both ways first, since a pane that had forgotten its position could show 0, 0 by
  // itself.
  pane->Scroll(0x0101, 0);
  m_view->Frame(0)->SetMode(qel::kQuoteMode);
  m_view->Frame(0)->SetMode(qel::kInfoPageMode);
  QApplication::processEvents();
  EXPECT_EQ(m_view->Pane()->GetScrollPos().x, 1);
  EXPECT_EQ(m_view->Pane()->GetScrollPos().y, 1);
}

TEST_F(InfoPageTest, AFlashEndingOutOfViewDrawsNothing) {
  CInfoPagePane* pane = Open({720, 120});
  Store::Row("0001", 3, 10, "6");
  // The scroll must come before the clock moves: the flash is still on when row 3 leaves, and ends
  // while other rows stand in its place. Comparing whole pictures shows that none of them was
  // painted over.
  pane->Scroll(0x07FF, 0);  // row 3 leaves the view
  const QImage before = Shown(pane);
  m_clock->Advance(std::chrono::milliseconds(2100));
  m_view->m_flash.FlashCheck();
  EXPECT_EQ(Shown(pane), before);
}

TEST_F(InfoPageTest, FontAndRefreshHintsMeasureAndReadAgain) {
  CInfoPagePane* pane = Open({720, 560});
  const int height = pane->GetCellHeight();
  // This changes the shared board font, and the pane measures its cells anew only when the hint
  // arrives. SetUp pins the font again for the next test.
  qel::BoardFont().points = 16;
  pane->OnDocUpdate(nullptr, kHintFont, nullptr);
  EXPECT_GT(pane->GetCellHeight(), height);
  const std::size_t sent = m_host->m_sent.size();
  pane->OnDocUpdate(nullptr, qelboard::kHintRefresh, nullptr);
  ASSERT_EQ(m_host->m_sent.size(), sent + 2);  // removal, then addition
  EXPECT_NE(m_host->m_sent[sent].find("-00010"), std::string::npos);
  EXPECT_NE(m_host->m_sent[sent + 1].find("+00010"), std::string::npos);
  TessaryClearPage("0001", 0);
  qelboard::SymbolResetHint notice{0, "0001", 0};
  pane->OnDocUpdate(nullptr, qelboard::kHintSymbolReset, &notice);
  EXPECT_EQ(RowOf(pane, 3), std::string(80, ' '));
}

TEST_F(InfoPageTest, APageThatIsNotInTheStoreGivesAnEmptyPaneAndNoSubscription) {
  CInfoPagePane* pane = Open({720, 560});
  // The symbol is changed behind the pane's back, so it goes on showing 0001 until Reload looks
  // the page up. The four bytes replace four, and the terminator behind them stays.
  std::memcpy(m_view->m_page.GetPane(0)->m_symbol, "9999", 4);
  pane->Reload(TRUE);
  EXPECT_EQ(pane->GetRows().count, 0);
  EXPECT_STREQ(pane->GetSubscribedPage(), "");
}

TEST_F(InfoPageTest, PrintingShowsTheVisibleRowsInBlackOnWhite) {
  CInfoPagePane* pane = Open({720, 400});
  ASSERT_TRUE(pane->HasVertBar());
  pane->Scroll(0x01FF, 0);
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath("infopage_print.pdf");
  {
    // The block ends the writer before pdftotext opens the file, as the PDF is complete only then.
    // The context is declared after the writer and so is destroyed before it.
    QPdfWriter writer(path);
    writer.setResolution(96);
    platform::CDC dc(&writer);
    ASSERT_TRUE(dc.IsPrinting());
    pane->RealizePalette(&dc);
    pane->Draw(&dc);
    pane->ReleasePalette(&dc);
  }
  QProcess text;
  // The test needs the pdftotext program on the path; if it cannot be started, waitForFinished
  // fails and the test stops here. The last argument sends the text to standard output.
  text.start("pdftotext", {"-layout", path, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  // Every character is placed in its own cell, so the words come out spaced.
  std::string out = text.readAllStandardOutput().toStdString();
  std::erase(out, ' ');
  EXPECT_NE(out.find("Last1.250HKDVol12.5K"), std::string::npos) << out;
  EXPECT_NE(out.find("12345678"), std::string::npos) << out;  // the broker block, cut at the pane's width
  EXPECT_EQ(out.find("長江實業"), std::string::npos) << "row 0 is scrolled away";
}

TEST_F(InfoPageTest, APrintClipStartsAfterAHalfCharacterAndEndsBeforeOne) {
  // The a is in column 0, 中 in 1 and 2, 文 in 3 and 4, 字 in 5 and 6, and b in 7. The row is written
  // before Open, so the pane reads it from the store.
  Store::Row("0001", 2, 0, Padded("a" + Big5("中文字") + "bcdef"));
  CInfoPagePane* pane = Open({240, 560});
  ASSERT_TRUE(pane->HasHorzBar());
  const char* row = pane->GetRowText(2);
  const int cell = pane->GetCellWidth();
  struct Case {
    int first;    // first visible column
    int columns;  // client width in cells
    std::string part;
  } const cases[] = {
      {1, 4, Big5("中文")},             // starts on a lead byte
      {2, 4, Big5("文字")},             // starts on a trail byte: one later
      {1, 3, Big5("中")},               // the last byte a lead byte: one fewer
      {0, 2, "a"},                      //
  };
  // From column 2 the start moves to 3 and four columns are still taken, 3 to 6, giving 文字. Three
  // columns from 1 end on the lead byte in column 3, which is dropped, leaving 中.
  for (const Case& c : cases) {
    pane->SetScrollPos(c.first, -1);
    ASSERT_EQ(pane->GetScrollPos().x, c.first);
    const std::string part = pane->ClipRowForPrint(nullptr, platform::RECT{0, 0, c.columns * cell, 100}, row);
    EXPECT_EQ(part, c.part) << c.first << " " << c.columns;
  }
}

}  // namespace
