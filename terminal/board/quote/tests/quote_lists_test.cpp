// The pane's lists as stored, the option and font hints, the search box, a
// click on a half-shown row, and menu 7.
#include <QTest>

#include "platform/menu_resources.h"
#include "platform/message_box.h"
#include "quote_fixture.h"
#include "strimble/search_box.h"

namespace quotetest {
namespace {

using platform::RECT;

using QuoteListsTest = QuoteBoard;

TEST_F(QuoteListsTest, StoredDuplicatesKeepTheFirstAndWidthsClamp) {
  AddQuotes(3);
  auto pane = std::make_unique<qel::CPaneData>();
  pane->m_mode = qel::kQuoteMode;
  // Read in fours: 0002, 0001, 0002, 0003, 0001, 9999. The repeats go, and so does 9999, which the
  // store does not have; 0002, 0001, 0003 remain.
  pane->m_quoteData.m_symbols.SetPackedCodes("000200010002000300019999", 6);
  // Four entries for three symbols, with 0001 twice, so the saved order is not used and the rows
  // follow the list.
  pane->m_quoteData.m_shownSymbols.SetPackedCodes("0003000200010001", 4);
  // The second 1 is dropped, which leaves three columns. Index 1 is the Last field, whose width of
  // 70000 is cut to 32767.
  const int ids[] = {1, 3, 1, 4};
  pane->m_quoteData.m_columns.SetFieldIds(ids, 4);
  pane->m_quoteData.m_columns[1].nWidth = 70000;
  pane->m_quoteData.m_columns[2].nWidth = 90;
  m_host.m_page.InsertPane(-1, std::move(pane));
  ASSERT_TRUE(m_host.Build(platform::Size{600, 300}, {RECT{0, 0, 600, 300}}));
  CQuoteGrid& grid = *dynamic_cast<CQuotePane*>(m_host.Frame(0)->GetPane())->GetGrid();
  // The shown order names 0001 twice and 0003 never... it is no permutation.
  EXPECT_EQ(RowCodes(grid), "0002 0001 0003 -");
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_EQ(grid.GetColumnWidth(qel::kFieldLast), 32767);
  m_session.Flush();
  // Two entries in the stored list still make a single subscription.
  EXPECT_EQ(m_session.References("0002"), 1);
}

TEST_F(QuoteListsTest, OptionHintsRebuildColumnsAndRowsFromTheUsersOrder) {
  AddQuotes(4);
  CQuotePane* pane = Open(Packed({"0001", "0002", "0003"}), {1, 3});
  CQuoteGrid& grid = *pane->GetGrid();
  const int columns[] = {2, 9, 3};
  // The page's lists change behind the grid's back; it picks them up only when a hint with the
  // matching flag arrives.
  Pane().m_quoteData.m_columns.SetFieldIds(columns, 3);
  Pane().m_quoteData.m_symbols.SetPackedCodes("000400030001", 3);
  // Flags 1 and 2 alone touch neither.
  pane->OnDocUpdate(nullptr, qelboard::kHintOptions, reinterpret_cast<void*>(std::uintptr_t{2}));
  EXPECT_EQ(grid.GetColumnCount(), 2);
  pane->OnDocUpdate(nullptr, qelboard::kHintOptions, reinterpret_cast<void*>(std::uintptr_t{qelboard::kOptionQuoteFields}));
  EXPECT_EQ(grid.GetColumnCount(), 3);
  // The cursor column goes to the first of the new columns.
  EXPECT_EQ(grid.GetCursorColumn(), qel::kFieldId);
  // Emptied so that the comparison below sees only what the symbol hint sends.
  m_session.sent.clear();
  pane->OnDocUpdate(nullptr, qelboard::kHintOptions, reinterpret_cast<void*>(std::uintptr_t{qelboard::kOptionSymbolLists}));
  EXPECT_EQ(RowCodes(grid), "0004 0003 0001 -");
  // The hint also overwrites the saved row order with the user's list.
  EXPECT_EQ(Codes(Pane().m_quoteData.m_shownSymbols), "0004 0003 0001");
  EXPECT_EQ(grid.GetCursorRow(), 0);
  // One batch: 0002 goes, 0004 comes, the others stay as they were.
  EXPECT_EQ(m_session.sent, std::vector<std::string>{"HP9DEMO            -0002+0004"});

  // A larger board font: the list font follows, the top row stays.
  const int rowHeight = grid.GetRowHeight();
  qel::BoardFont().points = 24;
  pane->OnDocUpdate(nullptr, kHintFont, nullptr);
  EXPECT_GT(grid.GetRowHeight(), rowHeight);
  // The board font is shared by the whole program, so a later test would otherwise start with 24
  // points.
  qel::BoardFont().points = qel::kDefaultBoardPoints;
}

TEST_F(QuoteListsTest, TheSearchBoxPutsItsSymbolAtTheCursor) {
  AddQuotes(4);
  CQuotePane* pane = Open(Packed({"0001", "0002"}));
  CQuoteGrid& grid = *pane->GetGrid();
  // Builds the notification a search box sends on Enter and returns whether the pane handled it.
  // The zeroed struct and the length less one keep the text terminated.
  const auto enter = [&](const char* text) {
    NMSEARCHBOX box{};
    box.hdr.code = SBN_ENTER;
    box.hdr.idFrom = kCmdSearchText;
    std::strncpy(box.szText, text, sizeof box.szText - 1);
    platform::LRESULT result = 0;
    return pane->OnNotifyMsg(kCmdSearchText, &box.hdr, &result);
  };
  grid.MoveCursor(1, TRUE);
  // "4" is the short form of 0004, which replaces 0002 on the cursor's row 1.
  EXPECT_TRUE(enter("4"));
  EXPECT_EQ(RowCodes(grid), "0001 0004 -");
  EXPECT_EQ(m_host.m_searchText, "4");
  platform::MessageBoxRecorder boxes;
  // An unknown text still counts as handled: the user gets one message, the host hears of the
  // miss, and the rows stay.
  EXPECT_TRUE(enter("77"));
  EXPECT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(m_host.m_notFound, 1);
  EXPECT_EQ(RowCodes(grid), "0001 0004 -");
}

TEST_F(QuoteListsTest, AClickOnTheHalfShownBottomRowMovesTheCursorThere) {
  AddQuotes(12);
  std::string codes;
  for (int n = 1; n <= 12; ++n) codes += Code(n);
  CQuotePane* pane = Open(codes, {1, 3}, 300, 150);
  CQuoteGrid& grid = *pane->GetGrid();
  const int bottom = grid.GetBottomRowIndex();
  // Top row plus rows per page less one is the last row in full view. With top row 0 and 5 rows
  // per page that is row 4, so a bottom index of 5 means a row cut off by the edge.
  ASSERT_GT(bottom, grid.GetTopRowIndex() + grid.GetRowsPerPage() - 1);  // half shown
  RECT row;
  ASSERT_TRUE(grid.GetRowRectangle(bottom, &row));
  // Two pixels below the row's top, because its lower part lies outside the area.
  QTest::mouseClick(grid.GetRowArea(), Qt::LeftButton, {}, QPoint(20, row.top + 2));
  EXPECT_EQ(grid.GetCursorRow(), bottom);
  EXPECT_EQ(m_host.m_active, m_host.Frame(0));
  // Keys the grid does not take go on to the frame: Tab moves to the next pane.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(m_host.m_nextPane, std::vector<BOOL>{FALSE});
  // Without an active window Qt has no focus widget at all, so that state is accepted too.
  EXPECT_TRUE(grid.hasFocus() || !QApplication::focusWidget());
}

TEST_F(QuoteListsTest, DeleteOnAnInsertedRowDropsIt) {
  AddQuotes(3);
  CQuotePane* pane = Open(Packed({"0001", "0002"}));
  CQuoteGrid& grid = *pane->GetGrid();
  grid.MoveCursor(0, TRUE);
  // The waiting row opens at index 1, behind the cursor's row 0.
  pane->OnCmdMsg(kCmdInsertSymbol, platform::CN_COMMAND, nullptr);
  EXPECT_EQ(RowCodes(grid), "0001 - 0002 -");
  // The waiting row counts as no symbol.
  EXPECT_EQ(grid.GetSymbolCount(), 2);
  // With a row waiting, Delete removes that row and no symbol, so the page's list stays the same.
  pane->OnCmdMsg(kCmdDeleteSymbol, platform::CN_COMMAND, nullptr);
  EXPECT_EQ(RowCodes(grid), "0001 0002 -");
  EXPECT_EQ(grid.GetPendingInsertRow(), -1);
  EXPECT_EQ(Codes(Pane().m_quoteData.m_symbols), "0001 0002");
}

TEST_F(QuoteListsTest, MenuSevenHoldsTheGridsCommandsInOrder) {
  // SetUp has registered the pane already; the menu must not change through a second call.
  RegisterQuotePane();
  for (const auto& [language, insert] : {std::pair{platform::Language::English, "&Insert\tIns"},
                                        std::pair{platform::Language::TraditionalChinese, "插入(&I)\tIns"}}) {
    platform::SetActiveLanguage(language);
    const std::optional<platform::MenuResource> menu = platform::LoadMenu(kQuoteMenuResource);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->size(), 1u);
    std::vector<platform::UINT> ids;
    for (const platform::MenuItem& item : menu->front().items) ids.push_back(item.id);
    // The first 0 belongs to a submenu, the one with two items checked below. Index 4 is 10031,
    // the insert command whose text differs by language.
    EXPECT_EQ(ids, (std::vector<platform::UINT>{0, 10007, 10008, 0, 10031, 10032, 0, 10034, 0, 10014, 10017, 10013}));
    EXPECT_EQ(menu->front().items[4].text, insert);
    EXPECT_EQ(menu->front().items[0].items.size(), 2u);
  }
  // The active language is global, so the override is taken back for the tests that follow.
  platform::SetActiveLanguage(std::nullopt);
}

}  // namespace
}  // namespace quotetest
