/*
 * Sends page rows into a running store as feed updates and reads them back through the public page
 * functions. The fixture adds one segmented page and one plain page, and the tests cover reads at
 * the edges, clearing, saving to the page file and the idle save. Restarting the store on the same
 * folder shows what was saved, since symbols and page texts must then come from the files.
 */
#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "store_fixture.h"

namespace tessary::test {
namespace {

class PageTextTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    AddPages();
  }

  // SEG1 has three segments of 24 rows, 72 in all, and PLN1 has 20 rows without segments.
  void AddPages() {
    tagQZIPageSymbol segmented = Page("SEG1", "S1", "GRP1", kPageKindSegmented, 24);
    tagQZIPageSymbol plain = Page("PLN1", "P1", "GRP1", 2, 20);
    ASSERT_TRUE(TessaryAddPageSymbol(&segmented));
    ASSERT_TRUE(TessaryAddPageSymbol(&plain));
  }

  // Page rows as the feed sends them.
  static void Rows(const char* id, int frameRow, int column, const char* text) {
    // The frame row counts through all segments. Zeroing the record and copying one byte less than
    // the field holds keeps the text terminated.
    tagQZIPageText rows{};
    std::memcpy(rows.pageId, id, 4);
    rows.row = frameRow;
    rows.column = column;
    std::strncpy(rows.text, text, sizeof rows.text - 1);
    TessaryOnFrameUpdate(FU_PAGEROWS, &rows);
  }

  // Tells a row that can't be read, "(none)", from a blank one, "". For a blank row
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the substring is empty.
  static std::string Row(const char* id, int segment, int row) {
    char buffer[80];
    if (TessaryReadPage(id, segment, row, 1, buffer) != 1) return "(none)";
    std::string text(buffer, 80);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(PageTextTest, ReadsStopAtThePagesEnd) {
  // Frame row 50 is 2 x 24 + 2, so it lands in segment 2, row 2.
  Rows("SEG1", 50, 0, "segment two, row two");
  EXPECT_EQ(Row("SEG1", 2, 2), "segment two, row two");

  std::vector<char> buffer(80 * 100);
  struct Case {
    const char* id;
    int segment;
    int firstRow;
    int rowCount;
    int rows;
  };
  // A read may run on into later segments: 100 rows from the top give 72. Segment -1 with row 30
  // would work out as row 6 but is refused, and 0x7FFFFFF0 plus 24 would overflow 32 bits. The
  // plain page ignores the segment number, so segment 7, row 19 still reads its last row.
  for (Case c : {Case{"SEG1", 2, 22, 5, 2}, {"SEG1", 0, 0, 100, 72}, {"SEG1", 2, 23, 1, 1}, {"SEG1", 2, 24, 1, 0},
                 {"SEG1", 0, 80, 5, 0}, {"SEG1", 3, 0, 1, 0}, {"SEG1", -1, 30, 1, 0}, {"SEG1", 0, -1, 3, 0},
                 {"SEG1", 0, 5, 0, 0}, {"SEG1", 0, 5, -2, 0}, {"SEG1", 1, 0x7FFFFFF0, 1, 0},
                 {"PLN1", 7, 19, 5, 1}, {"PLN1", 0, 20, 1, 0}, {"NONE", 0, 0, 1, 0}}) {
    std::fill(buffer.begin(), buffer.end(), '?');
    EXPECT_EQ(TessaryReadPage(c.id, c.segment, c.firstRow, c.rowCount, buffer.data()), c.rows)
        << c.id << " " << c.segment << " " << c.firstRow << " " << c.rowCount;
    // The byte right after the last returned row must be untouched.
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.rows) * 80], '?');
  }
  EXPECT_EQ(TessaryReadPage("SEG1", 0, 0, 1, nullptr), 0);
}

TEST_F(PageTextTest, ClearingASegmentLeavesTheOthersAndSendsNothing) {
  Rows("SEG1", 30, 0, "one");
  Rows("SEG1", 50, 0, "two");
  Rows("PLN1", 19, 0, "plain");
  // Drops the notices of the rows above, so anything found later would come from the clearing.
  m_sink.notices.clear();
  TessaryClearPage("SEG1", 1);
  // The plain page has no segments, so the number 2 is not refused and its text is blanked.
  TessaryClearPage("PLN1", 2);
  TessaryClearPage("SEG1", 3);  // no such segment
  // Frame row 30 is 24 + 6, which is segment 1, row 6.
  EXPECT_EQ(Row("SEG1", 1, 6), "");
  EXPECT_EQ(Row("SEG1", 2, 2), "two");
  EXPECT_EQ(Row("PLN1", 0, 19), "");
  EXPECT_TRUE(m_sink.notices.empty());

  // The result is the rows of one segment: 24 for SEG1, although it holds 72.
  EXPECT_EQ(TessaryGetPageDatabaseMaxSize("SEG1"), 24);
  EXPECT_EQ(TessaryGetPageDatabaseMaxSize("PLN1"), 20);
  EXPECT_EQ(TessaryGetPageDatabaseMaxSize("NONE"), 0);
}

TEST_F(PageTextTest, WithThePageFileTextsOutliveTheCacheAndTheStore) {
  // 16000 bytes hold two pages of 100 rows.
  Restart(1, TRUE);
  for (const char* id : {"BIGA", "BIGB", "BIGC"}) {
    tagQZIPageSymbol page = Page(id, id, "GRP1", 1, 100);
    ASSERT_TRUE(TessaryAddPageSymbol(&page));
  }
  Rows("BIGA", 99, 0, "saved on eviction");
  Rows("BIGB", 0, 0, "saved at the stop");
  Row("BIGC", 0, 0);  // evicts BIGA
  EXPECT_FALSE(Server().Pages().Cache()->IsCached(*Server().Symbols().FindPage("BIGA")));
  EXPECT_EQ(Row("BIGA", 0, 99), "saved on eviction");

  Restart(1, TRUE);
  EXPECT_EQ(Row("BIGA", 0, 99), "saved on eviction");
  EXPECT_EQ(Row("BIGB", 0, 0), "saved at the stop");
  CQZDFStream item;
  EXPECT_TRUE(Server().Pages().Database()->FindItem("BIGB", &item));
  // 100 rows of 80 bytes.
  EXPECT_EQ(item.GetLength(), 8000);
  item.Close();
  // Deleting the symbol must also take the page's text out of the file.
  ASSERT_TRUE(TessaryDelPageSymbol("BIGB"));
  EXPECT_FALSE(Server().Pages().Database()->FindItem("BIGB", &item));

  Server().Stop();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder)) files.push_back(entry.path().filename());
  // The directory gives its entries in no fixed order. Capital W sorts before small w, so the
  // wqPage files come last.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"WqSymbol.bdf", "WqSymbol.idx", "WqSymbol.mir", "WqTick.bdf",
                                              "WqTick.idx", "WqTick.mir", "wqPage.bdf", "wqPage.idx",
                                              "wqPage.mir"}));

  // Without the page file the terminal's pages start blank.
  ASSERT_TRUE(Start(5, FALSE));
  // Blank and not "(none)": the page symbol survived, only its text is not taken from the file.
  EXPECT_EQ(Row("BIGA", 0, 99), "");
}

TEST_F(PageTextTest, TheIdleSaveGoesRoundThePageListTwentyAtATime) {
  platform::TestClock clock;
  Restart(0, TRUE);
  // 50 pages in page list order: the two of SetUp, then 48 of one row.
  std::vector<std::string> ids;
  for (int i = 0; i < 48; ++i) {
    ids.push_back("I" + std::to_string(100 + i));
    tagQZIPageSymbol page = Page(ids.back().c_str(), ids.back().c_str(), "GRP1", 2, 1);
    ASSERT_TRUE(TessaryAddPageSymbol(&page));
  }
  ASSERT_EQ(Server().Symbols().PageList().size(), 50u);
  // The list entry is read with an explicit length of 4 and not as a terminated string.
  auto listed = [&](std::size_t at) { return std::string(Server().Symbols().PageList()[at].data(), 4); };
  // Positions and not ids decide when a page is visited: 19 ends the first round of twenty, 20
  // starts the next, and 45 lies inside a later one.
  for (std::size_t at : {19u, 20u, 45u}) Rows(listed(at).c_str(), 0, 0, "changed");
  clock.Advance(std::chrono::seconds(1199));
  EXPECT_EQ(TessaryOnIdle(), 0);  // too young: pages 0 to 19 visited
  clock.Advance(std::chrono::seconds(1));
  // Visited: 20 (saved); 21 to 40; 41 to 45 (saved); 46 to 49 and 0 to 15; 16 to 19 (saved).
  std::vector<int> results;
  // A call stops at its first save or after twenty pages, and the next one goes on behind it. The
  // fourth call wraps round the end: 4 pages up to 49, then 16 from 0.
  for (int call = 0; call < 5; ++call) results.push_back(TessaryOnIdle());
  EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 0, 1}));
  for (std::size_t at : {19u, 20u, 45u})
    EXPECT_FALSE(Server().Pages().Cache()->IsPageDirty(*Server().Symbols().FindPage(listed(at).c_str())));

  // A short list is visited whole.
  Restart(0, TRUE);
  Rows("PLN1", 3, 0, "changed");
  clock.Advance(std::chrono::seconds(1200));
  EXPECT_EQ(TessaryOnIdle(), 1);
  EXPECT_EQ(TessaryOnIdle(), 0);
}

}  // namespace
}  // namespace tessary::test
