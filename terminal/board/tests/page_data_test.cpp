/*
 * Pins down how a page is stored, read back and edited in memory. Stored turns a page into archive
 * bytes and Loaded turns them back; the tests compare these with a golden fixture of two panes, or
 * overwrite fields of it at the offsets named here. The board font lives outside the page in
 * qel::BoardFont(), yet is stored and restored with it. A password has to be sealed before storing
 * and opened after loading. The later tests work without stored bytes, on the clamping of TAParam
 * and on the pane list, which holds up to four panes.
 */
#include "qelboardcore/page_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "page_test_support.h"
#include "qelboardcore/page_password.h"
#include "qelshellcore/color_tables.h"

namespace {

using namespace pagetest;
using platform::Archive;
using platform::ArchiveException;
using platform::MemoryFile;
using qel::CPageData;
using qel::CPaneData;
using qel::TAParam;

// The page's class header takes 15 bytes, six integers 24, two hosts 512, user id and password 17
// each, the font face 32, and font size, style and line spacing 12: 629 together.
constexpr std::size_t kColorSetAt = 629;
constexpr std::size_t kColorSetSize = 1905;
constexpr std::size_t kTaAt = kColorSetAt + kColorSetSize;  // 2534
// TAParam is stored as fourteen 32-bit values, hence 56 bytes.
constexpr std::size_t kFirstPaneAt = kTaAt + 56;            // 2590
// The 15 bytes are three 16-bit words (the 0xFFFF tag, the schema and the name length) and the
// nine letters of CPaneData.
constexpr std::size_t kFirstPaneBody = kFirstPaneAt + 15;   // after the new-class header

// Offsets of a pane body's fields.
constexpr std::size_t kRect = 0, kSymbol = 16, kTextColumn = 21, kTextRow = 25, kSubMode = 29, kMode = 33,
                      kPeriod = 49, kPriceVolumeTick = 53, kTimeSalesTick = 57;

// BoardFont is shared by the whole process, so it is reset before and after each test. Otherwise
// the font of a page loaded in one test would show up in the next.
class PageData : public ::testing::Test {
 protected:
  void SetUp() override { qel::BoardFont() = {"Arial", 12, 0}; }
  void TearDown() override { qel::BoardFont() = {"Arial", 12, 0}; }
  ScratchFolder folder;
};

void ExpectPanesEqual(const CPaneData& a, const CPaneData& b) {
  EXPECT_EQ(a.m_rect, b.m_rect);
  EXPECT_STREQ(a.m_symbol, b.m_symbol);
  EXPECT_EQ(a.m_textColumn, b.m_textColumn);
  EXPECT_EQ(a.m_textRow, b.m_textRow);
  EXPECT_EQ(a.m_subMode, b.m_subMode);
  EXPECT_EQ(a.m_mode, b.m_mode);
  EXPECT_EQ(a.m_grid, b.m_grid);
  EXPECT_EQ(a.m_allData, b.m_allData);
  EXPECT_EQ(a.m_inspector, b.m_inspector);
  EXPECT_EQ(a.m_period, b.m_period);
  EXPECT_EQ(a.m_priceVolumeTickMode, b.m_priceVolumeTickMode);
  EXPECT_EQ(a.m_timeSalesTickMode, b.m_timeSalesTickMode);
  EXPECT_EQ(Codes(a.m_quoteData.m_symbols), Codes(b.m_quoteData.m_symbols));
  EXPECT_EQ(Codes(a.m_quoteData.m_shownSymbols), Codes(b.m_quoteData.m_shownSymbols));
  EXPECT_EQ(a.m_quoteData.m_columns, b.m_quoteData.m_columns);
  EXPECT_EQ(a.m_quoteData.m_alerts, b.m_quoteData.m_alerts);
  EXPECT_STREQ(a.m_lastQuote, b.m_lastQuote);
}

// Every field but the hosts, which come from the settings file.
void ExpectPagesEqual(const CPageData& a, const CPageData& b) {
  EXPECT_EQ(a.m_width, b.m_width);
  EXPECT_EQ(a.m_height, b.m_height);
  EXPECT_EQ(a.m_activePane, b.m_activePane);
  EXPECT_EQ(a.m_zoomed, b.m_zoomed);
  EXPECT_EQ(a.m_stockType, b.m_stockType);
  EXPECT_EQ(a.m_lineSpacing, b.m_lineSpacing);
  EXPECT_STREQ(a.m_userId, b.m_userId);
  // GetPassword is empty after a load until OpenPassword succeeds, so a page with a sealed
  // password must be opened before it is compared.
  EXPECT_STREQ(a.GetPassword(), b.GetPassword());
  EXPECT_EQ(a.m_taParam, b.m_taParam);
  // A colour set reads its colours back palette-relative.
  for (int i = 0; i < qel::kColorSlotCount; ++i)
    EXPECT_EQ(qel::PaletteRelative(a.m_colorSet.m_colors[i]), qel::PaletteRelative(b.m_colorSet.m_colors[i])) << i;
  for (int i = 0; i < qel::kCustomColorCount; ++i)
    EXPECT_EQ(qel::PaletteRelative(a.m_colorSet.m_customColors[i]),
              qel::PaletteRelative(b.m_colorSet.m_customColors[i]));
  EXPECT_EQ(a.m_colorSet.m_palette, b.m_colorSet.m_palette);
  // A failed assertion leaves this helper, not the calling test. It keeps the loop from
  // dereferencing a null pane when the counts differ.
  ASSERT_EQ(a.GetPaneCount(), b.GetPaneCount());
  for (int i = 0; i < a.GetPaneCount(); ++i) ExpectPanesEqual(*a.GetPane(i), *b.GetPane(i));
}

TEST_F(PageData, ANewPageAndPaneHoldTheirDefaults) {
  const CPageData page;
  EXPECT_EQ(page.GetPaneCount(), 0);
  EXPECT_EQ(page.GetPane(0), nullptr);
  EXPECT_EQ(page.m_taParam, (TAParam{{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {2, 1}}));
  EXPECT_TRUE(page.IsConnectInfoIncomplete());
  EXPECT_STREQ(qel::BoardFont().face, "Arial");
  EXPECT_EQ(qel::BoardFont().points, 12);

  const CPaneData pane;
  EXPECT_EQ(Codes(pane.m_quoteData.m_symbols),
            (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005", "0006", "0008", "0010", "0011", "0012",
                                      "0013", "0014", "0016", "0017", "0019", "HSKI"}));
  EXPECT_EQ(Codes(pane.m_quoteData.m_shownSymbols), Codes(pane.m_quoteData.m_symbols));
  std::vector<int> ids;
  for (const qel::QuoteColumn& c : pane.m_quoteData.m_columns.Items()) {
    ids.push_back(c.nFieldId);
    EXPECT_EQ(c.nWidth, 0);
  }
  // Thirteen columns in list order, which is not the order of the ids: 15 stands between 9 and 10.
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 16}));
  EXPECT_EQ(pane.m_grid, 1);
  EXPECT_EQ(pane.m_inspector, 1);
  EXPECT_TRUE(pane.m_quoteData.m_alerts.IsEmpty());
}

TEST_F(PageData, TwoPanesStoreAsTheGoldenBytes) {
  const Bytes bytes = Stored(*GoldenPage());
  // A mismatch ends the test here, so the offsets below index into bytes of known length.
  ASSERT_EQ(bytes, Fixture("page_two_panes.bin"));
  // The offset table: active pane before the count, font and spacing before the colour set.
  EXPECT_EQ(I32At(bytes, 23), 1);
  EXPECT_EQ(I32At(bytes, 27), 2);
  EXPECT_EQ(std::memcmp(&bytes[585], "Arial\0", 6), 0);
  EXPECT_EQ(I32At(bytes, 625), 2);
  EXPECT_EQ(U16At(bytes, kColorSetAt), 0xFFFF);
  // The second pane and its quote data name their classes by number.
  const std::size_t firstQuote = kFirstPaneBody + 61;
  EXPECT_EQ(U16At(bytes, firstQuote), 0xFFFF);
  // The quote data's class header takes 16 bytes. Then come two symbol lists of 2 + 16 * 5 = 82
  // bytes, the column list of 2 + 13 * 8 = 106, an alert count of 2 and the last quote of 5, which
  // makes 293.
  const std::size_t secondPane = firstQuote + 16 + (2 + 16 * 5) * 2 + 2 + 13 * 8 + 2 + 5;
  // Classes and objects are numbered together: page class 1, page 2, colour set class 3, colour
  // set 4, pane class 5, first pane 6, quote data class 7. The high bit marks a class already
  // named earlier in the archive.
  EXPECT_EQ(U16At(bytes, secondPane), 0x8005);
  EXPECT_EQ(U16At(bytes, secondPane + 2 + 61), 0x8007);
}

TEST_F(PageData, ReadBackEqualsTheWrittenPageInEveryField) {
  struct Case {
    const char* host;
    const char* host2;
  };
  for (const Case& c : {Case{"ini-a.example", "ini-b.example"}, Case{"", ""}}) {
    folder.SetHosts(c.host, c.host2);
    const std::unique_ptr<CPageData> written = GoldenPage();
    written->m_zoomed = 1;
    // Sixteen characters are the longest password that fits the 17-byte field with its NUL.
    written->SetPassword("secret16charsABC");
    written->m_colorSet.m_colors[150] = 0x02123456;
    written->m_taParam.kd = 14;
    const qel::PasswordKey key({});
    // Sealing has to come before Stored, which throws on a password that is not sealed. The box is
    // kept for OpenPassword, because the page bytes alone cannot give the password back.
    const Bytes box = written->SealPassword(key);
    qel::BoardFont() = {"Courier", 20, kQZFontBold};
    const Bytes bytes = Stored(*written);
    // Yet another font is set before the load, so the Courier found afterwards must have come from
    // the bytes.
    qel::BoardFont() = {"Other", 9, 0};

    std::unique_ptr<CPageData> read = Loaded(bytes);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->OpenPassword(key, box));
    ExpectPagesEqual(*read, *written);
    EXPECT_STREQ(read->m_hostName, c.host);
    EXPECT_STREQ(read->m_hostName2, c.host2);
    EXPECT_STREQ(qel::BoardFont().face, "Courier");
    EXPECT_EQ(qel::BoardFont().points, 20);
    EXPECT_EQ(qel::BoardFont().style, kQZFontBold);
  }
}

TEST_F(PageData, AnAbsentSettingsFileEmptiesTheHosts) {
  const std::unique_ptr<CPageData> read = Loaded(Fixture("page_two_panes.bin"));
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->m_hostName, "");
  EXPECT_STREQ(read->m_hostName2, "");
  ExpectPagesEqual(*read, *GoldenPage());
}

// A value of the golden bytes replaced: the read either fails (and leaves
// the board font) or takes a sound value.
TEST_F(PageData, BadStoredValuesFailTheReadOrAreBroughtIntoRange) {
  // A bad size, pane count or rectangle makes the read throw. A bad active pane, mode, text
  // position or font size is replaced, and the rest of the page is kept.
  enum Outcome { fails, reads };
  struct Case {
    const char* what;
    std::size_t offset;
    std::int32_t value;
    Outcome outcome;
  };
  const std::size_t pane = kFirstPaneBody;
  const Case cases[] = {
      {"pane count 5", 27, 5, fails},
      {"pane count -1", 27, -1, fails},
      {"layout width 0", 15, 0, fails},
      {"layout height -3", 19, -3, fails},
      {"empty rectangle", pane + kRect + 8, 2, fails},            // right = left
      {"rectangle past the layout", pane + kRect + 12, 501, fails},  // bottom > height
      {"rectangle before the layout", pane + kRect, -1, fails},
      {"active pane 2", 23, 2, reads},
      {"active pane -1", 23, -1, reads},
      {"mode 7", pane + kMode, 7, reads},
      {"mode -1", pane + kMode, -1, reads},
      {"sub-mode 3", pane + kSubMode, 3, reads},
      {"period 3", pane + kPeriod, 3, reads},
      {"intraday tick mode 2", pane + kPriceVolumeTick, 2, reads},
      {"time-and-sales tick mode -1", pane + kTimeSalesTick, -1, reads},
      {"text column -4", pane + kTextColumn, -4, reads},
      {"text row -1", pane + kTextRow, -1, reads},
      {"font size 3", 617, 3, reads},
      {"font size 73", 617, 73, reads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that one damaged field is tested at a time.
    Bytes bytes = Fixture("page_two_panes.bin");
    PutI32(bytes, c.offset, c.value);
    qel::BoardFont() = {"Before", 30, 0};

    if (c.outcome == fails) {
      EXPECT_THROW(Loaded(bytes), ArchiveException);
      // The font is stored ahead of the panes, yet a bad pane rectangle must still leave the old
      // font in place. The reader therefore cannot simply set the font as it comes to it and leave
      // it so.
      EXPECT_STREQ(qel::BoardFont().face, "Before");
      continue;
    }
    const std::unique_ptr<CPageData> read = Loaded(bytes);
    ASSERT_TRUE(read);
    const CPageData& target = *read;
    EXPECT_EQ(target.GetPaneCount(), 2);
    // The golden page has pane 1 active. An index of 2 or -1 lies outside its two panes and
    // becomes 0.
    EXPECT_EQ(target.m_activePane, c.offset == 23 ? 0 : 1);
    const CPaneData& first = *target.GetPane(0);
    EXPECT_EQ(first.m_mode, c.offset == pane + kMode ? 0 : qel::kQuoteMode);
    // The fixture holds 0 in this field and in those checked below it down to the text row, so one
    // expected value serves both the damaged and the undamaged cases.
    EXPECT_EQ(first.m_subMode, 0);
    EXPECT_EQ(first.m_period, 0);
    EXPECT_EQ(first.m_priceVolumeTickMode, 0);
    EXPECT_EQ(first.m_timeSalesTickMode, 0);
    EXPECT_EQ(first.m_textColumn, 0);
    EXPECT_EQ(first.m_textRow, 0);
    // Sizes 3 and 73 both come out as 12 points, so a bad size is not moved to the nearest limit.
    EXPECT_EQ(qel::BoardFont().points, 12);
    EXPECT_STREQ(qel::BoardFont().face, "Arial");
  }
}

TEST_F(PageData, FixedTextsWithoutTheirNulGetOne) {
  Bytes bytes = Fixture("page_two_panes.bin");
  std::memset(&bytes[551], 'U', 17);                  // user id
  std::memset(&bytes[585], 'F', 32);                  // font face
  std::memset(&bytes[kFirstPaneBody + kSymbol], 'S', 5);
  const std::unique_ptr<CPageData> read = Loaded(bytes);
  ASSERT_TRUE(read);
  // The last byte of a field gives way to the NUL: 17 bytes leave 16 letters, 32 leave 31 and 5
  // leave 4.
  EXPECT_EQ(std::string(read->m_userId), std::string(16, 'U'));
  EXPECT_EQ(std::string(qel::BoardFont().face), std::string(31, 'F'));
  EXPECT_STREQ(read->GetPane(0)->m_symbol, "SSSS");
}

TEST_F(PageData, ATruncatedPageFailsTheRead) {
  const Bytes golden = Fixture("page_two_panes.bin");
  // The cuts fall inside the page's class name, the font face, the third TAParam value and the
  // first pane's sub-mode, and just before the final byte.
  for (std::size_t size : {std::size_t{14}, std::size_t{600}, kTaAt + 10, kFirstPaneBody + 30, golden.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(Loaded(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(size))), ArchiveException);
  }
}

TEST(TAParamValidate, ClampsEveryEntryIntoItsRange) {
  struct Case {
    TAParam in;
    TAParam out;
  };
  // The six leading entries are held to 0 through 250 and the four single values to 1 through 250.
  // In the pair between them the first entry becomes 9 when both would be 0, so {-1, -1} gives {9,
  // 0} while {0, 250} stays. In the last pair a value outside 0 through 4 becomes 0, and so does a
  // second entry equal to the first: {3, 3} gives {3, 0}.
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0, 0}, {0, 0}, 0, 0, 0, 0, {0, 0}}, {{0, 0, 0}, {0, 0, 0}, {9, 0}, 1, 1, 1, 1, {0, 0}}},
      {{{250, 300, -5}, {1, 249, 0}, {0, 250}, 2, 1, 250, 900, {5, -1}},
       {{250, 250, 0}, {1, 249, 0}, {0, 250}, 2, 1, 250, 250, {0, 0}}},
      {{{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {3, 3}}, {{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {3, 0}}},
      {{{10, 20, 50}, {10, 20, 50}, {-1, -1}, 9, 12, 26, 9, {4, 2}}, {{10, 20, 50}, {10, 20, 50}, {9, 0}, 9, 12, 26, 9, {4, 2}}},
      {{{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {1, 7}}, {{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {1, 0}}},
  };
  for (const Case& c : cases) {
    TAParam p = c.in;
    p.Validate();
    EXPECT_EQ(p, c.out);
  }
}

// A page whose panes are told apart by their text row.
std::unique_ptr<CPageData> PageOf(int panes) {
  auto page = std::make_unique<CPageData>();
  for (int i = 0; i < panes; ++i) {
    auto pane = std::make_unique<CPaneData>();
    pane->m_textRow = i;
    // Index -1 appends. The result is not looked at and a fifth pane would be refused, so `panes`
    // must not exceed four.
    page->InsertPane(-1, std::move(pane));
  }
  return page;
}

std::vector<int> Rows(const CPageData& page) {
  std::vector<int> rows;
  for (int i = 0; i < page.GetPaneCount(); ++i) rows.push_back(page.GetPane(i)->m_textRow);
  return rows;
}

TEST(PageDataPanes, InsertPaneTakesItsPlaceOrRefuses) {
  struct Case {
    int panes;
    int index;
    BOOL result;
    std::vector<int> rows;
  };
  // An index from 0 to the pane count inserts at that place, -1 appends, and the other indexes are
  // refused. A page that already has four panes refuses even a valid index.
  const Case cases[] = {
      {0, -1, TRUE, {9}},          {0, 0, TRUE, {9}},          {2, -1, TRUE, {0, 1, 9}}, {2, 0, TRUE, {9, 0, 1}},
      {2, 1, TRUE, {0, 9, 1}},     {2, 2, TRUE, {0, 1, 9}},    {2, 3, FALSE, {0, 1}},    {2, -2, FALSE, {0, 1}},
      {4, -1, FALSE, {0, 1, 2, 3}}, {4, 0, FALSE, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.panes << " panes, at " << c.index);
    std::unique_ptr<CPageData> page = PageOf(c.panes);
    auto pane = std::make_unique<CPaneData>();
    pane->m_textRow = 9;
    // std::move is just a cast here. InsertPane empties the pointer when it takes the pane, so
    // `pane` can be looked at afterwards in both outcomes.
    EXPECT_EQ(page->InsertPane(c.index, std::move(pane)), c.result);
    EXPECT_EQ(pane != nullptr, c.result == FALSE);  // a refused pane stays the caller's
    EXPECT_EQ(Rows(*page), c.rows);
    EXPECT_EQ(page->GetPane(page->GetPaneCount()), nullptr);
  }
  std::unique_ptr<CPageData> page = PageOf(1);
  EXPECT_EQ(page->InsertPane(0, nullptr), FALSE);
  EXPECT_EQ(page->GetPaneCount(), 1);
}

TEST(PageDataPanes, RemoveAndTakePaneCloseTheGapAndKeepTheActivePaneInside) {
  struct Case {
    int panes;
    int active;
    int index;
    std::vector<int> rows;
    int activeAfter;
  };
  // The active index does not move along with the panes. With three panes and 1 active, removing
  // pane 0 leaves 1, which is now the former third pane. With 2 active, two panes remain, 2 lies
  // outside them and becomes 0.
  const Case cases[] = {
      {3, 2, 2, {0, 1}, 0},    {3, 2, 0, {1, 2}, 0},  {3, 1, 0, {1, 2}, 1}, {4, 3, 1, {0, 2, 3}, 0},
      {1, 0, 0, {}, 0},        {2, 1, 2, {0, 1}, 1},  {2, 1, -1, {0, 1}, 1}, {0, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    for (const bool take : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.panes << " panes, " << (take ? "take " : "remove ") << c.index);
      std::unique_ptr<CPageData> page = PageOf(c.panes);
      page->m_activePane = c.active;
      const CPaneData* at = page->GetPane(c.index);
      const int row = at ? at->m_textRow : -1;
      if (take) {
        // The pane goes to the caller whole; outside the panes there is none.
        std::unique_ptr<CPaneData> taken = page->TakePane(c.index);
        // Equal addresses show that the pane object itself is handed over and not a copy. For an
        // index outside the panes both sides are null.
        EXPECT_EQ(taken.get(), at);
        if (taken) {
          EXPECT_EQ(taken->m_textRow, row);
        }
      } else {
        page->RemovePane(c.index);
      }
      EXPECT_EQ(Rows(*page), c.rows);
      EXPECT_EQ(page->m_activePane, c.activeAfter);
      EXPECT_EQ(page->GetPane(page->GetPaneCount()), nullptr);
    }
  }
}

TEST(PageDataPanes, AssignmentMatchesThePaneCountBothWays) {
  for (const auto& [from, to] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{0, 3}, std::pair{3, 0}, std::pair{2, 2}}) {
    SCOPED_TRACE(::testing::Message() << from << " into " << to);
    std::unique_ptr<CPageData> source = PageOf(from);
    std::unique_ptr<CPageData> target = PageOf(to);
    // Rows from 40 up do not occur in the source, so a pane left over from the target would be
    // noticed.
    for (int i = 0; i < to; ++i) target->GetPane(i)->m_textRow = 40 + i;
    source->m_oldSchemaArea[0] = 7;
    source->m_lineSpacing = 5;
    *target = *source;
    EXPECT_EQ(Rows(*target), Rows(*source));
    EXPECT_EQ(target->m_lineSpacing, 5);
    EXPECT_EQ(target->m_oldSchemaArea[0], 0);  // not carried
    EXPECT_EQ(target->GetPane(from), nullptr);
    // The panes are copied, not shared: a pointer held by both pages would give one pane two
    // owners.
    if (from > 0) EXPECT_NE(target->GetPane(0), source->GetPane(0));
    const CPageData copy(*target);
    EXPECT_EQ(Rows(copy), Rows(*source));
  }
}

TEST(PageDataPanes, LayoutAndConnectionHelpers) {
  std::unique_ptr<CPageData> page = GoldenPage();
  qel::PageLayout layout;
  page->GetLayout(layout);
  EXPECT_EQ(layout.width, 600);
  EXPECT_EQ(layout.height, 500);
  EXPECT_EQ(layout.count, 2);
  EXPECT_EQ(layout.rects[1], (platform::Rect{302, 2, 598, 498}));
  EXPECT_TRUE(page->IsConnectInfoIncomplete());  // no password
  page->SetPassword("pw");
  EXPECT_FALSE(page->IsConnectInfoIncomplete());
  // The host field keeps 255 characters and a NUL, so 45 of these 300 are cut off.
  page->SetHostName2(std::string(300, 'h').c_str());
  char host2[CPageData::kHostNameSize];
  page->GetHostName2(host2);
  EXPECT_EQ(std::string(host2), std::string(255, 'h'));
  // Cleared first, so that the defaults seen below must come from the call.
  page->m_taParam = {};
  page->SetDefaultTAParams();
  EXPECT_EQ(page->m_taParam, qel::DefaultTAParam());
}

}  // namespace
