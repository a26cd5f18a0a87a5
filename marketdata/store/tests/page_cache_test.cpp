/*
 * Tests a page text cache with a budget of 8000 bytes, first over a page database with no page
 * file and then with one in a temporary folder. The fixture builds and owns the pages, and the
 * tests read and write through the cache, then look at what is cached, changed and free. Sizes
 * steer the evictions: a row takes 80 bytes, so two pages of 50 rows fill the budget and a third
 * has to push one out. The last test checks the budget calculation by itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "page_cache.h"
#include "page_database.h"
#include "platform/clock.h"
#include "symbols.h"

namespace {

using tessary::kPageColumns;

// Pages outside any store: the cache and a page database without a page file.
class PageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_cache.Init(8000, &m_database)); }
  // The cache saves through the database as it empties, so before either goes.
  void TearDown() override { m_cache.Flush(); }

  // Copies exactly four bytes, so the id needs at least four characters. Holding the page by
  // unique_ptr keeps the returned reference valid when m_pages grows.
  CPageSymbol& MakePage(const char* id, int rows) {
    tagQZIPageSymbol rec{};
    rec.kind = QZI_SYMBOL_PAGE;
    std::memcpy(rec.id, id, 4);
    rec.pageKind = 2;
    rec.rowsPerSegment = static_cast<std::uint16_t>(rows);
    m_pages.push_back(std::make_unique<CPageSymbol>(nullptr, nullptr, rec, id));
    return *m_pages.back();
  }

  // Shrinks the text to the count the cache reports, so a refused read gives an empty string. A
  // '?' in the result would be a byte that was counted but not filled.
  std::string Read(CPageSymbol& page, int row, int count) {
    std::string text(static_cast<std::size_t>(count), '?');
    text.resize(static_cast<std::size_t>(m_cache.ReadPageText(page, row, 0, count, text.data())));
    return text;
  }

  int Write(CPageSymbol& page, int row, int column, const std::string& text) {
    return m_cache.WritePageText(page, row, column, static_cast<int>(text.size()), text.data());
  }

  // Members are destroyed in reverse order, so the cache goes before the database it points to,
  // and both go before the pages.
  std::vector<std::unique_ptr<CPageSymbol>> m_pages;
  CPageDatabase m_database;
  CPageCache m_cache;
};

TEST_F(PageCacheTest, TheLeastRecentlyUsedPageLendsItsBufferToTheNext) {
  CPageSymbol& a = MakePage("AAAA", 50);  // 4000 bytes each
  CPageSymbol& b = MakePage("BBBB", 50);
  CPageSymbol& c = MakePage("CCCC", 50);
  ASSERT_NE(m_cache.GetPageData(b), nullptr);
  char* bufferOfB = m_cache.GetPageData(b);
  // A is used after B, which leaves B as the oldest when C asks for 4000 bytes and none are free.
  ASSERT_NE(m_cache.GetPageData(a), nullptr);
  EXPECT_EQ(m_cache.GetFreeBytes(), 0);

  // C is expected in the very buffer B had, so a pointer from GetPageData shows another page's
  // text once its own page is evicted.
  char* bufferOfC = m_cache.GetPageData(c);
  EXPECT_EQ(bufferOfC, bufferOfB);
  EXPECT_TRUE(m_cache.IsCached(a));
  EXPECT_FALSE(m_cache.IsCached(b));
  EXPECT_EQ(m_cache.GetFreeBytes(), 0);
  // The lent buffer holds C's text, not B's.
  EXPECT_EQ(std::string(bufferOfC, 80), std::string(80, ' '));
}

TEST_F(PageCacheTest, AnEvictedTextComesBackBlankWithoutAPageFile) {
  CPageSymbol& a = MakePage("AAAA", 50);
  CPageSymbol& b = MakePage("BBBB", 50);
  CPageSymbol& c = MakePage("CCCC", 50);
  ASSERT_EQ(Write(a, 3, 0, "kept while cached"), 17);
  EXPECT_TRUE(m_cache.IsPageDirty(a));
  EXPECT_EQ(Read(a, 3, 17), "kept while cached");
  // Asking for one byte still brings in the whole page: B takes the remaining 4000 bytes, and C
  // then finds no room.
  Read(b, 0, 1);
  Read(c, 0, 1);  // evicts A
  EXPECT_FALSE(m_cache.IsCached(a));
  EXPECT_EQ(Read(a, 3, 17), std::string(17, ' '));
}

TEST_F(PageCacheTest, APageLargerThanTheBudgetIsRefusedBeforeAnythingLeaves) {
  CPageSymbol& a = MakePage("AAAA", 50);
  CPageSymbol& huge = MakePage("HUGE", 101);  // 8080 bytes
  ASSERT_NE(m_cache.GetPageData(a), nullptr);
  // The size has to be checked before evicting. A cache that made room first would drop A and
  // still be unable to hold 8080 bytes.
  EXPECT_EQ(m_cache.GetPageData(huge), nullptr);
  EXPECT_TRUE(m_cache.IsCached(a));
  EXPECT_FALSE(m_cache.IsCached(huge));
  EXPECT_EQ(m_cache.GetFreeBytes(), 4000);
  EXPECT_EQ(Read(huge, 0, 80), "");
}

TEST_F(PageCacheTest, ManySmallPagesEvictInOrderOfUse) {
  // 8000 bytes hold ten pages of 10 rows; each new one beyond pushes out the oldest.
  std::vector<CPageSymbol*> pages;
  // Ids run from P100 to P113, so they stay at the four characters MakePage copies. A page takes
  // 800 bytes.
  for (int i = 0; i < 14; ++i) {
    std::string id = "P" + std::to_string(100 + i);
    pages.push_back(&MakePage(id.c_str(), 10));
  }
  for (int i = 0; i < 10; ++i) ASSERT_NE(m_cache.GetPageData(*pages[static_cast<std::size_t>(i)]), nullptr);
  m_cache.GetPageData(*pages[0]);  // used again: now the newest
  for (int i = 10; i < 14; ++i) ASSERT_NE(m_cache.GetPageData(*pages[static_cast<std::size_t>(i)]), nullptr);
  EXPECT_EQ(m_cache.GetCount(), 10);
  EXPECT_TRUE(m_cache.IsCached(*pages[0]));
  // With page 0 renewed, pages 10, 11, 12 and 13 push out 1, 2, 3 and 4 in that order.
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(m_cache.IsCached(*pages[static_cast<std::size_t>(i)])) << i;
  for (int i = 5; i < 14; ++i) EXPECT_TRUE(m_cache.IsCached(*pages[static_cast<std::size_t>(i)])) << i;
  EXPECT_EQ(m_cache.GetFreeBytes(), 0);
}

TEST_F(PageCacheTest, ChangedTextsAgeAfterTheirLastChange) {
  platform::TestClock clock;
  CPageSymbol& a = MakePage("AAAA", 10);
  ASSERT_EQ(Write(a, 0, 0, "x"), 1);
  clock.Advance(std::chrono::seconds(1199));
  // One second short of the limit, so nothing is saved and the page stays changed.
  EXPECT_FALSE(m_cache.AgePage(a, FALSE, 1200));
  ASSERT_EQ(Write(a, 0, 0, "x"), 1);  // the same bytes: not a change
  // The total is now 1200 seconds since the first write. Had the repeated write restarted the age,
  // the page would be 1 second old and the next call would return false.
  clock.Advance(std::chrono::seconds(1));
  // Reaching the limit exactly is enough. An unforced save clears the changed mark but leaves the
  // page in the cache, so the repeated call finds nothing to save.
  EXPECT_TRUE(m_cache.AgePage(a, FALSE, 1200));
  EXPECT_FALSE(m_cache.IsPageDirty(a));
  EXPECT_TRUE(m_cache.IsCached(a));
  EXPECT_FALSE(m_cache.AgePage(a, FALSE, 1200));

  ASSERT_EQ(Write(a, 0, 0, "y"), 1);
  EXPECT_TRUE(m_cache.AgePage(a, TRUE, 1200));  // forced: out, and it had changed
  EXPECT_FALSE(m_cache.IsCached(a));
  EXPECT_EQ(m_cache.GetFreeBytes(), 8000);
  // The page is already out, so even a forced call has nothing to do.
  EXPECT_FALSE(m_cache.AgePage(a, TRUE, 1200));
}

TEST_F(PageCacheTest, WritesAndReadsStayOnThePage) {
  CPageSymbol& page = MakePage("AAAA", 20);
  const std::string hundred(100, 'w');
  struct Case {
    int row;
    int column;
    int count;
    int expected;
  };
  // The page holds 20 x 80 = 1600 bytes. A count running past the end is cut: row 19, column 79
  // leaves 1 byte. A start outside the rows or columns, or a count of zero or less, gives 0.
  for (Case c : {Case{19, 0, 100, 80}, {19, 79, 100, 1}, {0, 0, 1600, 1600}, {0, 0, 5000, 1600}, {19, 80, 10, 0},
                 {20, 0, 10, 0}, {-1, 0, 10, 0}, {0, -1, 10, 0}, {5, 0, -3, 0}, {5, 0, 0, 0}}) {
    // The max keeps the count of -3 from turning into a huge unsigned size.
    std::vector<char> text(static_cast<std::size_t>(std::max(c.count, 0)), 'w');
    EXPECT_EQ(m_cache.WritePageText(page, c.row, c.column, c.count, text.data()), c.expected)
        << c.row << "," << c.column << "," << c.count;
    // Larger than the largest count of 5000, so even a read that was not cut would stay inside the
    // buffer and show up in the '?' check.
    std::vector<char> buffer(6000, '?');
    EXPECT_EQ(m_cache.ReadPageText(page, c.row, c.column, c.count, buffer.data()), c.expected)
        << c.row << "," << c.column << "," << c.count;
    // Nothing beyond what was read is touched.
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.expected)], '?');
  }
  // The page was written and read just above, yet once marked as removed it takes and gives no
  // text.
  page.SetRemoved();
  EXPECT_EQ(Write(page, 0, 0, "x"), 0);
  EXPECT_EQ(Read(page, 0, 1), "");
}

TEST_F(PageCacheTest, FlushEmptiesTheCacheAndItsBudget) {
  CPageSymbol& a = MakePage("AAAA", 10);
  ASSERT_EQ(Write(a, 0, 0, "x"), 1);
  m_cache.Flush();
  EXPECT_EQ(m_cache.GetCount(), 0);
  // The budget drops to 0 along with the contents, so a page that fitted before the flush is now
  // refused.
  EXPECT_EQ(m_cache.GetBudget(), 0);
  EXPECT_EQ(m_cache.GetPageData(a), nullptr);
}

// The same with a page file in a temporary folder: the cache reads through to it.
class PageFileCacheTest : public PageCacheTest {
 protected:
  // The page file is opened before the cache is set up on the database. mkdtemp replaces the X's
  // in place, so the pattern holds the real folder name afterwards.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessary-pages-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    ASSERT_TRUE(m_database.OpenIn(m_folder, TRUE));
    PageCacheTest::SetUp();
  }
  // The order matters: the flush saves changed pages while the file is still open, and the folder
  // goes only after the file is closed.
  void TearDown() override {
    PageCacheTest::TearDown();
    m_database.CloseFile();
    std::filesystem::remove_all(m_folder);
  }

  // Asks the database directly, past the cache, to show what has really been saved.
  std::string InFile(CPageSymbol& page, int row, int count) {
    std::string text(static_cast<std::size_t>(count), '?');
    text.resize(static_cast<std::size_t>(m_database.ReadPageText(page, row, 0, count, text.data())));
    return text;
  }

  std::string m_folder;
};

TEST_F(PageFileCacheTest, TextsLeaveTheCacheIntoThePageFileAndComeBackFromIt) {
  CPageSymbol& a = MakePage("AAAA", 50);
  CPageSymbol& b = MakePage("BBBB", 50);
  CPageSymbol& c = MakePage("CCCC", 50);
  ASSERT_EQ(Write(a, 3, 0, "saved on eviction"), 17);
  EXPECT_EQ(InFile(a, 3, 17), std::string(17, ' '));  // changed in the cache only
  Read(b, 0, 1);
  Read(c, 0, 1);  // evicts A
  EXPECT_FALSE(m_cache.IsCached(a));
  EXPECT_EQ(InFile(a, 3, 17), "saved on eviction");
  // Loading A again evicts B, by now older than C. The write to B's text in the file below relies
  // on that.
  EXPECT_EQ(Read(a, 3, 17), "saved on eviction");

  // A text written to the file while the page is not cached is what the cache loads.
  ASSERT_EQ(m_database.WritePageText(b, 49, 70, 20, "written to the file"), 10);
  EXPECT_FALSE(m_cache.IsCached(b));
  // Row 49 is the last and column 70 leaves 10 bytes, so only "written to" was stored.
  EXPECT_EQ(Read(b, 49, 80).substr(70), "written to");
}

TEST(PageCacheBudget, UnitsOrASeventhOfTheMemoryWithinThirtyTwoBits) {
  constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    int units;
    std::uint64_t memory;
    std::int32_t budget;
  };
  // A positive unit count gives 16000 bytes a unit. Otherwise the budget is a seventh of the
  // memory, at least 200000: 1399999 / 7 is 199999, so the minimum applies. Results beyond 32 bits
  // stop at the maximum, as with 200000 units, which would be 3200000000. The minimum does not
  // touch unit counts: 1 unit stays at 16000.
  for (Case c : {Case{5, kGigabyte, 80000}, {1, 0, 16000}, {0, kGigabyte, 153391689}, {-1, kGigabyte, 153391689},
                 {0, 1399999, 200000}, {0, 1000000, 200000}, {0, 0, 200000}, {0, 64 * kGigabyte, kMax},
                 {200000, 0, kMax}}) {
    EXPECT_EQ(tessary::PageCacheBudget(c.units, c.memory), c.budget) << c.units << " " << c.memory;
  }
}

}  // namespace
