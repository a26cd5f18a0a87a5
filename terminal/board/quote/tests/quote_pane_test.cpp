// The quotes pane in a pane frame on a page: rows from the page's lists,
// editing, moving, sorting, columns saved into the page, subscriptions and
// the live cells with their flashes.
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <chrono>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "quote_fixture.h"

namespace quotetest {
namespace {

using platform::RECT;

// Start of each quote request text: the fixture's user name padded with spaces. After it comes a
// sign and a code per quote, plus to subscribe and minus to drop.
const std::string kHead = "HP9DEMO            ";

class QuotePaneTest : public QuoteBoard {
 protected:
  // sendEvent delivers the event before it returns. As Qt does it, the held buttons are empty on
  // release, while press and move report the left one as down.
  static void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // The header starts a drag only after the mouse has moved some distance with the button held, so
  // the way is split into eight moves. For a distance of 80 they land at 10, 20 and so on up to
  // 80, which is the target itself.
  static void Drag(QWidget* target, QPoint from, QPoint to) {
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
      SendMouse(target, QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // Asks for the command's state as a menu would before it opens. The flag starts as FALSE, so a
  // command that no handler enables counts as disabled.
  static bool Enabled(CQuotePane* pane, platform::UINT id) {
    struct State : platform::CCmdUI {
      void Enable(BOOL on) override { enabled = on; }
      BOOL enabled = FALSE;
    } state;
    pane->OnCmdMsg(id, platform::CN_UPDATE_COMMAND_UI, &state, true);
    return state.enabled != FALSE;
  }
};

// Paint regions of the grid's row area, as Qt hands them over.
class PaintRecorder : public QObject {
 public:
  // The area has to outlive the recorder, whose destructor takes the filter off again.
  explicit PaintRecorder(QWidget* area) : m_area(area) { area->installEventFilter(this); }
  ~PaintRecorder() override { m_area->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // Regions add up until a test clears them. Returning false lets the widget paint as usual.
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion region;

 private:
  QWidget* m_area;
};

TEST_F(QuotePaneTest, ThirtyCodesShowTheFirst25AndTheInsertionRowSubscribedInOneBatch) {
  AddQuotes(30);
  std::string codes;
  for (int n = 1; n <= 30; ++n) codes += Code(n);
  CQuotePane* pane = Open(codes);
  CQuoteGrid& grid = *pane->GetGrid();
  // 25 symbols and the insertion row; the codes 0026 to 0030 are left out.
  EXPECT_EQ(grid.GetRowCount(), 26);
  EXPECT_EQ(grid.GetSymbolCount(), 25);
  EXPECT_EQ(grid.GetRowSymbol(25), nullptr);
  EXPECT_EQ(std::string(grid.GetRowSymbol(24)->code, 4), "0025");
  EXPECT_EQ(grid.GetCursorRow(), 0);
  EXPECT_EQ(grid.GetCursorColumn(), qel::kFieldName);
  // The search box shows the cursor's symbol in its short form, without leading zeros.
  EXPECT_EQ(m_host.m_searchText, "1");
  // One request text for the whole batch.
  std::string expected = kHead;
  for (int n = 1; n <= 25; ++n) expected += "+" + Code(n);
  // The vector has a single element: 25 subscriptions from +0001 to +0025 must not go out as
  // separate texts.
  EXPECT_EQ(m_session.sent, std::vector<std::string>{expected});
  // Insert needs room for another symbol, which a grid with 25 does not have.
  EXPECT_FALSE(Enabled(pane, kCmdInsertSymbol));
  // A full grid takes no typed symbol on its insertion row.
  EXPECT_FALSE(grid.MayTakeSymbol(25));
}

TEST_F(QuotePaneTest, TheSavedOrderCountsOnlyAsAPermutationOfTheList) {
  AddQuotes(4);
  struct Case {
    const char* shown;
    const char* rows;
  };
  const Case cases[] = {
      {"0003000100020004", "0003 0001 0002 0004 -"},
      {"000300010002", "0001 0002 0003 0004 -"},          // one missing
      {"0003000300020004", "0001 0002 0003 0004 -"},      // a duplicate
      {"00030001000200049999", "0001 0002 0003 0004 -"},  // one more, unknown ones dropped first
  };
  for (const Case& c : cases) {
    auto pane = std::make_unique<qel::CPaneData>();
    pane->m_mode = qel::kQuoteMode;
    pane->m_quoteData.m_symbols.SetPackedCodes("0001000200030004", 4);
    // The shown lists differ in length, so the count comes from the text: 12 characters are three
    // codes.
    pane->m_quoteData.m_shownSymbols.SetPackedCodes(c.shown, static_cast<int>(std::strlen(c.shown) / 4));
    m_host.m_page.InsertPane(-1, std::move(pane));
    ASSERT_TRUE(m_host.Build(platform::Size{500, 300}, {RECT{0, 0, 500, 300}}));
    auto* quotes = dynamic_cast<CQuotePane*>(m_host.Frame(0)->GetPane());
    ASSERT_NE(quotes, nullptr);
    const std::string rows = RowCodes(*quotes->GetGrid());
    if (std::string(c.shown) == "00030001000200049999")
      EXPECT_EQ(rows, "0003 0001 0002 0004 -") << c.shown;  // 9999 is no symbol: the rest is the list
    else
      EXPECT_EQ(rows, c.rows) << c.shown;
    // Each case needs a board of its own. The frames go before the page data they show, then the
    // host gets an empty splitter for the next Build; the last one is left for TearDown.
    delete m_host.m_split;
    m_host.m_split = new CQZSplitWnd(&m_host);
    m_host.m_page.RemovePane(0);
  }
}

TEST_F(QuotePaneTest, TypingOpensTheEditBoxAndACodeOnAnotherRowMovesHere) {
  AddQuotes(5);
  m_store.AddQuote("ab1c", "Lower case");
  // AddQuotes has already loaded the index, so the quote added after it needs another load before
  // its code can be typed.
  m_store.Index();
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003"}));
  CQuoteGrid& grid = *pane->GetGrid();
  pane->setFocus();
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_EQ(grid.GetCursorRow(), 3);
  // The digit that opens the box becomes its text. The caret stands behind it with nothing
  // selected, so the next digit is appended and does not replace it.
  QTest::keyClick(&grid, Qt::Key_1);
  CGridEdit* edit = grid.GetEditControl();
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text().toStdString(), "1");
  EXPECT_EQ(edit->cursorPosition(), 1);
  EXPECT_FALSE(edit->hasSelectedText());
  // "1" names 0001, shown on row 0: it moves to the end, its old row goes.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(RowCodes(grid), "0002 0003 0001 -");
  // A typed symbol changes both the user's list and the shown order.
  EXPECT_EQ(Codes(Pane().m_quoteData.m_symbols), "0002 0003 0001");
  EXPECT_EQ(Codes(Pane().m_quoteData.m_shownSymbols), "0002 0003 0001");
  // Still three symbols after the move, so row 3 is again the insertion row, ready for the next
  // code.
  EXPECT_EQ(grid.GetCursorRow(), 3);
  m_session.Flush();
  // The move adds 0001 at the end and removes it from row 0; the count has to come out as one, not
  // two or none.
  EXPECT_EQ(m_session.References("0001"), 1);

  // Enter on a symbol row edits its code; a lower-case code is found as typed,
  // an upper-case one also when typed in lower case.
  QTest::keyClick(&grid, Qt::Key_Home);
  QTest::keyClick(&grid, Qt::Key_Return);
  ASSERT_TRUE(edit->isVisible());
  // The box offers the short form, "2" for 0002.
  EXPECT_EQ(edit->text().toStdString(), "2");
  edit->setText("ab1c");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(RowCodes(grid), "ab1c 0003 0001 -");
  // The replaced symbol is no longer shown anywhere, so its last reference is gone.
  EXPECT_EQ(m_session.References("0002"), 0);
  QTest::keyClick(&grid, Qt::Key_Return);
  // The cursor has stayed on row 0 after the replacement. A code with letters has no shorter form
  // and is shown whole.
  EXPECT_EQ(edit->text().toStdString(), "ab1c");
  QTest::keyClick(edit, Qt::Key_Return);  // unchanged: nothing moves
  EXPECT_EQ(RowCodes(grid), "ab1c 0003 0001 -");

  // A text that names nothing: the message, and the list as it was.
  platform::MessageBoxRecorder boxes;
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Z);
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages()[0].text, "Symbol not found");
  EXPECT_EQ(RowCodes(grid), "ab1c 0003 0001 -");
}

TEST_F(QuotePaneTest, InsertDeleteAndTheCursorKeys) {
  AddQuotes(5);
  CQuotePane* pane = Open(Packed({"0001", "0002"}));
  CQuoteGrid& grid = *pane->GetGrid();
  pane->setFocus();
  EXPECT_TRUE(Enabled(pane, kCmdDeleteSymbol));
  EXPECT_TRUE(Enabled(pane, kCmdInsertSymbol));
  EXPECT_TRUE(Enabled(pane, kCmdAlert));
  EXPECT_TRUE(Enabled(pane, kCmdFind));

  // Insert opens an empty row after the cursor with the edit box; Esc drops it.
  QTest::keyClick(&grid, Qt::Key_Insert);
  // Row 1 waits for a symbol. It is shown as an empty row but is not counted as a symbol.
  EXPECT_EQ(grid.GetPendingInsertRow(), 1);
  EXPECT_EQ(RowCodes(grid), "0001 - 0002 -");
  EXPECT_EQ(grid.GetSymbolCount(), 2);
  CGridEdit* edit = grid.GetEditControl();
  ASSERT_TRUE(edit->isVisible());
  // Escape undoes the whole insertion: the waiting row goes and the cursor is back on row 0, where
  // it was.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(RowCodes(grid), "0001 0002 -");
  EXPECT_EQ(grid.GetPendingInsertRow(), -1);
  EXPECT_EQ(grid.GetCursorRow(), 0);

  // Insert, type, Enter: the symbol takes the new row.
  QTest::keyClick(&grid, Qt::Key_Insert);
  edit->setText("5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(RowCodes(grid), "0001 0005 0002 -");
  // The two lists part here: the new symbol goes to the end of the user's list, while the shown
  // order has it on row 1, where it was inserted.
  EXPECT_EQ(Codes(Pane().m_quoteData.m_symbols), "0001 0002 0005");
  EXPECT_EQ(Codes(Pane().m_quoteData.m_shownSymbols), "0001 0005 0002");
  EXPECT_EQ(grid.GetPendingInsertRow(), -1);

  // Delete keeps the row index; on the last symbol the cursor goes up one.
  QTest::keyClick(&grid, Qt::Key_End);
  QTest::keyClick(&grid, Qt::Key_Up);
  // End goes to the insertion row 3, and Up from there to 0002, the last symbol.
  EXPECT_EQ(grid.GetCursorRow(), 2);
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(RowCodes(grid), "0001 0005 -");
  // Index 2 would now be the insertion row, so the cursor goes to 0005 on row 1 instead.
  EXPECT_EQ(grid.GetCursorRow(), 1);
  QTest::keyClick(&grid, Qt::Key_Home);
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(RowCodes(grid), "0005 -");
  EXPECT_EQ(Codes(Pane().m_quoteData.m_symbols), "0005");
  // One symbol left: no delete.
  EXPECT_FALSE(Enabled(pane, kCmdDeleteSymbol));
  // The key obeys the same rule as the command, so the last symbol stays.
  QTest::keyClick(&grid, Qt::Key_Delete);
  EXPECT_EQ(RowCodes(grid), "0005 -");
  // Home and End, and the keys that do nothing.
  QTest::keyClick(&grid, Qt::Key_End);
  // With one symbol the insertion row is row 1, the last one there is; Down and Page Down have
  // nowhere to go.
  EXPECT_EQ(grid.GetCursorRow(), 1);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_PageDown);
  EXPECT_EQ(grid.GetCursorRow(), 1);
  QTest::keyClick(&grid, Qt::Key_Home);
  EXPECT_EQ(grid.GetCursorRow(), 0);
  // The page remembers the symbol under the cursor.
  EXPECT_EQ(Pane().m_lastQuote, std::string("0005"));
}

TEST_F(QuotePaneTest, SortingTwiceReversesAndKeepsTheInsertionRowLast) {
  AddQuotes(4);
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003", "0004"}));
  CQuoteGrid& grid = *pane->GetGrid();
  // Last prices of 0001 to 0004 in turn. Ascending they run 1100, 1200, 1300, 1400, which is 0002,
  // 0004, 0001, 0003.
  const int lasts[] = {1300, 1100, 1400, 1200};
  for (int n = 0; n < 4; ++n) Store::Snapshot(Store::Quote(Code(n + 1).c_str(), lasts[n], 1000));
  QTest::keyClick(&grid, Qt::Key_Down);  // the cursor on 0002
  QHeaderView* header = grid.CListCtrl2::GetHeaderCtrl();
  const int lastColumn = 2;  // Name, ID, Last...
  // A few pixels inside the title, so that the click does not land on the border where a column is
  // resized.
  const QPoint title(header->sectionViewportPosition(lastColumn) + 5, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
  EXPECT_EQ(RowCodes(grid), "0002 0004 0001 0003 -");
  EXPECT_TRUE(grid.IsSortAscending());
  // The cursor follows its symbol and not its row: 0002 was on row 1 and is now first.
  EXPECT_EQ(grid.GetCursorRow(), 0);
  // Sorting is saved as the shown order, so the page brings it back later.
  EXPECT_EQ(Codes(Pane().m_quoteData.m_shownSymbols), "0002 0004 0001 0003");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
  EXPECT_EQ(RowCodes(grid), "0003 0001 0004 0002 -");
  EXPECT_FALSE(grid.IsSortAscending());
  // Reversed, 0002 is the last symbol, on row 3 just above the insertion row.
  EXPECT_EQ(grid.GetCursorRow(), 3);
  // The user's own order stays; Symbol Name sorts by it.
  EXPECT_EQ(Codes(Pane().m_quoteData.m_symbols), "0001 0002 0003 0004");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
  EXPECT_EQ(RowCodes(grid), "0001 0002 0003 0004 -");
}

TEST_F(QuotePaneTest, ADraggedColumnAndAResizeAreSavedIntoThePage) {
  AddQuotes(2);
  CQuotePane* pane = Open(Packed({"0001", "0002"}), {1, 3, 4, 5});
  CQuoteGrid& grid = *pane->GetGrid();
  QHeaderView* header = grid.CListCtrl2::GetHeaderCtrl();
  const int y = header->height() / 2;
  // Bid (index 2) dragged before Last (index 1).
  const int bidX = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
  // Dropped 3 pixels inside Last's left edge, so Bid lands in front of it.
  const int lastX = header->sectionViewportPosition(1) + 3;
  Drag(header->viewport(), QPoint(bidX, y), QPoint(lastX, y));
  // A reference to the page's own array, so the checks after the resize see the new width.
  const qel::CQuoteColumnArray& columns = Pane().m_quoteData.m_columns;
  ASSERT_EQ(columns.GetSize(), 4);
  EXPECT_EQ(columns[0].nFieldId, 1);
  EXPECT_EQ(columns[1].nFieldId, 4);
  EXPECT_EQ(columns[2].nFieldId, 3);
  EXPECT_EQ(columns[3].nFieldId, 5);
  // Widths are looked up by field, because after the drag a position no longer matches the
  // original column number.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(columns[i].nWidth, grid.GetColumnWidth(columns[i].nFieldId));

  // A resize below the grid's minimum of 20 is raised to it and stored.
  const int edge = header->sectionViewportPosition(header->logicalIndex(3)) + header->sectionSize(3) - 1;
  Drag(header->viewport(), QPoint(edge, y), QPoint(edge - 200, y));
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.GetColumnWidth(5), 20);
  EXPECT_EQ(columns[3].nWidth, 20);
}

TEST_F(QuotePaneTest, SubscriptionsStayBalancedThroughReplaceMoveDeleteAndDestruction) {
  AddQuotes(6);
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003"}));
  CQuoteGrid& grid = *pane->GetGrid();
  // Drops the text that Open caused.
  m_session.sent.clear();
  // The rows become 0004, 0002, 0003, and 0001 loses its reference.
  grid.PutSymbol(0, TessaryGetQuoteSymbol("0004"));  // replace
  // Row 3 is the insertion row and 0003 is on row 2, so it is added and its old row goes: the rows
  // are the same as before, with 0003 still counted once.
  grid.PutSymbol(3, TessaryGetQuoteSymbol("0003"));  // append a shown one: its old row goes
  grid.MoveCursor(0, TRUE);
  // Removes 0004 from row 0, which leaves 0002 and 0003; 0005 then joins at the end.
  grid.DeleteCursorSymbol();
  grid.PutSymbol(grid.GetInsertionRow(), TessaryGetQuoteSymbol("0005"));
  m_session.Flush();
  EXPECT_EQ(RowCodes(grid), "0002 0003 0005 -");
  for (const char* code : {"0001", "0004", "0006"}) EXPECT_EQ(m_session.References(code), 0) << code;
  for (const char* code : {"0002", "0003", "0005"}) EXPECT_EQ(m_session.References(code), 1) << code;
  EXPECT_EQ(m_session.Subscribed(), 3);
  // Destroying the pane has to give back what it subscribed. The three drops arrive as one text,
  // in row order.
  delete m_host.m_split;
  m_host.m_split = nullptr;
  m_session.Flush();
  EXPECT_EQ(m_session.Subscribed(), 0);
  ASSERT_FALSE(m_session.sent.empty());
  EXPECT_EQ(m_session.sent.back(), kHead + "-0002-0003-0005");
}

TEST_F(QuotePaneTest, AnUpdateInvalidatesOnlyItsMaskedCellsAndLastFlashesForTwoSeconds) {
  AddQuotes(3);
  // In place before the pane exists, so that the flash times are measured with it from the start.
  platform::TestClock clock;
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003"}), {1, 3, 4, 5, 15});
  CQuoteGrid& grid = *pane->GetGrid();
  tagQZISnapshot quote = Store::Quote("0002", 1250, 1200);
  quote.bid = 1100;
  quote.ask = 1260;
  Store::Snapshot(quote);
  Store::Fields("0002", {{FID_TRADE, 1250}});  // the day's first trade renews every field
  // The first trade has renewed the fields, so close, bid and ask are set again as the starting
  // point.
  Store::Fields("0002", {{FID_PREVCLOSE, 1200}, {FID_BID, 1100}, {FID_ASK, 1260}});
  // Pending paints are worked off here; otherwise they would count as part of the recorded region.
  QCoreApplication::processEvents();

  PaintRecorder paints(grid.GetRowArea());
  Store::Fields("0002", {{FID_BID, 1110}});
  RECT bid;
  ASSERT_TRUE(grid.GetCellRectangle(1, qel::kFieldBid, &bid));
  QCoreApplication::processEvents();
  // Exactly the Bid cell on row 1, no more and no less. A changed bid repaints but does not flash.
  EXPECT_EQ(paints.region, QRegion(bid.left, bid.top, bid.Width(), bid.Height()));
  EXPECT_FALSE(grid.IsFlashing(TessaryGetQuoteSymbol("0002"), qel::kFieldBid));

  // A trade below the close clears the bid and ask: those, Last and Change
  // repaint, the name does not; Last flashes in slot 82.
  paints.region = QRegion();
  // 1150 is below the close of 1200, so the flash uses the down colour.
  Store::Fields("0002", {{FID_TRADE, 1150}});
  QCoreApplication::processEvents();
  QRegion expected;
  for (const int field : {qel::kFieldLast, qel::kFieldBid, qel::kFieldAsk, qel::kFieldChange}) {
    RECT cell;
    ASSERT_TRUE(grid.GetCellRectangle(1, field, &cell));
    expected += QRegion(cell.left, cell.top, cell.Width(), cell.Height());
  }
  EXPECT_EQ(paints.region, expected);
  RECT last;
  ASSERT_TRUE(grid.GetCellRectangle(1, qel::kFieldLast, &last));
  EXPECT_TRUE(grid.IsFlashing(TessaryGetQuoteSymbol("0002"), qel::kFieldLast));
  QImage image = grid.GetRowArea()->grab().toImage();
  EXPECT_TRUE(Shows(image, last, SlotColour(qel::kSlotDown)));
  // Slot 89 is what the Last cell uses when it is not flashing, as the check after the flash
  // shows.
  EXPECT_FALSE(Shows(image, last, SlotColour(89)));

  clock.Advance(std::chrono::milliseconds(1900));
  // The test runs the check itself. At 1900 ms the flash is still on; with the 200 added it is at
  // 2100 ms, past the two seconds.
  m_session.Flashes().FlashCheck();
  EXPECT_TRUE(grid.IsFlashing(TessaryGetQuoteSymbol("0002"), qel::kFieldLast));
  clock.Advance(std::chrono::milliseconds(200));
  // grab() paints the area too, and the recorder saw it, so the region is emptied before the step
  // that counts.
  paints.region = QRegion();
  m_session.Flashes().FlashCheck();
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid.IsFlashing(TessaryGetQuoteSymbol("0002"), qel::kFieldLast));
  // The end of the flash repaints just the cell that was flashing.
  EXPECT_EQ(paints.region, QRegion(last.left, last.top, last.Width(), last.Height()));
  image = grid.GetRowArea()->grab().toImage();
  EXPECT_TRUE(Shows(image, last, SlotColour(89)));
  EXPECT_FALSE(Shows(image, last, SlotColour(qel::kSlotUp)));

  // A quote reset notice flashes it again; a stopped service draws the background only.
  const qelboard::SymbolResetHint notice{qelboard::SymbolResetHint::kQuote, TessaryGetQuoteSymbol("0002"), 0};
  pane->OnDocUpdate(nullptr, qelboard::kHintSymbolReset, const_cast<qelboard::SymbolResetHint*>(&notice));
  EXPECT_TRUE(grid.IsFlashing(TessaryGetQuoteSymbol("0002"), qel::kFieldLast));
  m_session.stopped = TRUE;
  image = grid.GetRowArea()->grab().toImage();
  // Every third pixel in both directions is enough to catch text or lines. ASSERT stops at the
  // first wrong one instead of reporting thousands.
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, Rgb(SlotColour(qel::kSlotGridBack))) << x << "," << y;
}

TEST_F(QuotePaneTest, RefreshAsksForEveryQuoteAgainAndClearsTheFlashes) {
  AddQuotes(2);
  CQuotePane* pane = Open(Packed({"0001", "0002"}));
  CQuoteGrid& grid = *pane->GetGrid();
  Store::Fields("0001", {{FID_TRADE, 1000}});
  EXPECT_TRUE(grid.IsFlashing(TessaryGetQuoteSymbol("0001"), qel::kFieldLast));
  m_session.sent.clear();
  pane->OnDocUpdate(nullptr, qelboard::kHintRefresh, nullptr);
  EXPECT_FALSE(grid.IsFlashing(TessaryGetQuoteSymbol("0001"), qel::kFieldLast));
  // Each quote is dropped and asked for again in texts of its own, row by row. Merged into one
  // batch, the two could not be told from no change.
  EXPECT_EQ(m_session.sent, (std::vector<std::string>{kHead + "-0001", kHead + "+0001", kHead + "-0002",
                                                      kHead + "+0002"}));
}

TEST_F(QuotePaneTest, AnAlertCrossingBeepsOnceAndColoursTheRowUntilBackInside) {
  AddQuotes(2);
  CQuotePane* pane = Open(Packed({"0001", "0002"}), {1, 3, 4});
  CQuoteGrid& grid = *pane->GetGrid();
  qel::AlertEntry alert;
  // Alert codes are four plain characters, copied without a terminator.
  std::memcpy(alert.code, "0002", 4);
  alert.nUpper = 1300;
  alert.nLower = 1000;
  Pane().m_quoteData.m_alerts.Add(alert);
  // The alert was written straight into the page, so the frame has to be told to build its watches
  // from it.
  m_host.Frame(0)->RebuildAlertWatches();
  const tagQZIQuoteSymbol* watched = TessaryGetQuoteSymbol("0002");
  platform::MessageBeepRecorder beeps;
  // 1200 lies between the limits 1000 and 1300, so neither the snapshot nor the first trade may
  // beep.
  Store::Snapshot(Store::Quote("0002", 1200, 1200));
  Store::Fields("0002", {{FID_TRADE, 1200}});
  EXPECT_TRUE(beeps.Beeps().empty());
  // The trade at 1200 may have left a flash, which would spoil the check after the crossing.
  grid.ClearFlashes();
  // 1350 is above the upper limit of 1300: this is the crossing.
  Store::Fields("0002", {{FID_TRADE, 1350}});
  // The crossing repaints the row instead of flashing.
  EXPECT_FALSE(grid.IsFlashing(watched, qel::kFieldLast));
  Store::Fields("0002", {{FID_TRADE, 1360}});
  // 1360 is still outside, so there is no second beep, and with no new crossing the Last cell
  // flashes as usual.
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
  EXPECT_TRUE(grid.IsFlashing(watched, qel::kFieldLast));
  RECT row;
  ASSERT_TRUE(grid.GetRowRectangle(1, &row));
  QImage image = grid.GetRowArea()->grab().toImage();
  // Only the first 20 pixels are searched. They belong to the Name column, so the flashing Last
  // cell has no part in the result.
  EXPECT_TRUE(Shows(image, RECT{row.left, row.top, row.left + 20, row.bottom}, SlotColour(qel::kSlotAlertAbove)));
  Store::Fields("0002", {{FID_TRADE, 1250}});
  // Coming back inside the limits beeps as well, and the row loses its alert colour.
  EXPECT_EQ(beeps.Beeps(), (std::vector<unsigned>{0, 0}));
  image = grid.GetRowArea()->grab().toImage();
  EXPECT_FALSE(Shows(image, row, SlotColour(qel::kSlotAlertAbove)));
}

TEST_F(QuotePaneTest, AGridOfEveryFieldLooksRight) {
  static const char* const kNames[] = {"長江實業", "匯豐控股", "中華電力", "香港中華煤氣", "九龍倉集團"};
  // The store gets the names as Big5 bytes, while the literals here are UTF-8.
  for (int n = 0; n < 5; ++n) m_store.AddQuote(Code(n + 1).c_str(), Big5(kNames[n]), 3, 10, 2);
  m_store.AddQuote("EURU", "EUR/USD", 0, 10, 4);
  m_store.Index();
  std::vector<int> fields;
  // Every field id from 0 on gets a column, so each kind of cell is drawn at least once.
  for (int id = 0; id < qel::kQuoteFieldCount; ++id) fields.push_back(id);
  platform::TestClock clock;
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003", "0004", "0005", "EURU"}), fields, 1100, 260);
  CQuoteGrid& grid = *pane->GetGrid();
  for (int n = 1; n <= 5; ++n) {
    // Gives 1037, 1074, 1111, 1148 and 1185 against a close of 1100: the first two are down, the
    // other three up.
    tagQZISnapshot quote = Store::Quote(Code(n).c_str(), 1000 + 37 * n, 1100);
    quote.previous1 = 1090;
    quote.bid = quote.last - 1;
    quote.ask = quote.last + 1;
    quote.open = 1080;
    quote.high = 1300;
    quote.low = 1000;
    quote.tradeVolume = 2000;
    quote.totalVolume = 1234567 * n;
    quote.volumeAtAsk = 30000 * n;
    quote.volumeAtBid = 10000;
    quote.volumeSum = 1000;
    quote.turnoverSum = 1000.0f * quote.last;
    quote.previousTotalVolume = 999999;
    Store::Snapshot(quote);
  }
  tagQZISnapshot highlight = Store::Quote("0003", 1111, 1100);
  highlight.bid = 1110;
  highlight.value34 = 1110;
  highlight.value35 = 1200;
  Store::Snapshot(highlight);
  tagQZISnapshot pair = Store::Quote("EURU", 10850, 10840);
  pair.bid = 10851;
  pair.ask = 10856;
  Store::Snapshot(pair);
  qel::AlertEntry alert;
  std::memcpy(alert.code, "0004", 4);
  alert.nUpper = 1100;
  Pane().m_quoteData.m_alerts.Add(alert);
  // Built only after 0004 has its snapshot at 1148, so the trade at 1160 below is the first trade
  // the watch sees above 1100.
  m_host.Frame(0)->RebuildAlertWatches();
  Store::Fields("0004", {{FID_TRADE, 1160}});     // the alert row
  // 1050 is below the close of 1100 and 1190 is above it, which gives one flash in each direction.
  Store::Fields("0001", {{FID_TRADE, 1050}});     // a flash down
  Store::Fields("0002", {{FID_TRADE, 1190}});     // a flash up
  grid.MoveCursor(4, TRUE);
  QCoreApplication::processEvents();
  const QImage image = Grab(pane, "every_field");
  EXPECT_EQ(grid.GetColumnCount(), 29);
  RECT last;
  ASSERT_TRUE(grid.GetCellRectangle(0, qel::kFieldLast, &last));
  // The image shows the whole pane, but cell rectangles count from the row area, so its position
  // in the pane is added.
  const QPoint rowArea = grid.GetRowArea()->mapTo(pane, QPoint(0, 0));
  EXPECT_TRUE(Shows(image, last, SlotColour(qel::kSlotDown), rowArea));

  // Printed: titles and texts in their colours, without backgrounds or alert rows.
  QImage paper(1100, 260, QImage::Format_RGB32);
  paper.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved and its pixels are read.
    QPainter painter(&paper);
    platform::CDC dc(&painter);
    grid.PrintGrid(&dc);
  }
  paper.save(QDir(QString::fromStdString(::testing::TempDir())).filePath("quotes_printed.png"));
  const int titles = grid.CListCtrl2::GetHeaderCtrl()->height();
  // 0004 is in alert on the screen at this moment; none of its row colour may reach the paper.
  EXPECT_FALSE(Shows(paper, RECT{0, 0, 1100, 260}, SlotColour(qel::kSlotAlertAbove)));
  EXPECT_TRUE(Shows(paper, RECT{0, 0, 200, titles}, SlotColour(qel::kSlotGridBack)));  // black titles
  EXPECT_TRUE(Shows(paper, RECT{0, titles, 1100, 260}, SlotColour(qel::kSlotDown)));
  int background = 0;
  // Row 3 is 0004, the alert row. The line lies one pixel below its top edge, above the text, so
  // an unfilled cell shows the white paper there. Of 200 pixels more than half have to be white.
  for (int x = 0; x < 200; ++x) background += (paper.pixel(x, titles + 3 * grid.GetRowHeight() + 1) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(background, 100);  // the alert row's cells are not filled
}

}  // namespace
}  // namespace quotetest
