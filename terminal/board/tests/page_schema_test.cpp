#include <gtest/gtest.h>

#include <cstring>

#include "page_test_support.h"
#include "qelboardcore/page_data.h"
#include "qelshellcore/color_tables.h"

namespace {

using namespace pagetest;
using platform::Archive;
using platform::ArchiveException;
using platform::MemoryFile;
using qel::CPageData;
using qel::CPaneData;

// Pages as older versions stored them, built field by field.
struct Builder {
  Bytes bytes;
  void U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void Text(const char* text, std::size_t size) {
    const std::size_t at = bytes.size();
    bytes.resize(at + size, 0);
    std::memcpy(&bytes[at], text, std::strlen(text));
  }
  void NewClass(const char* name, std::uint16_t schema) {
    U16(0xFFFF);
    U16(schema);
    U16(static_cast<std::uint16_t>(std::strlen(name)));
    bytes.insert(bytes.end(), name, name + std::strlen(name));
  }
  void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

constexpr platform::COLORREF kStoredColour = 0x02123456;

// The page body of schema `schema` with two panes; `header` adds the page's
// own class.
Bytes OldPage(int schema, bool header = true) {
  Builder b;
  if (header) b.NewClass("CPageData", static_cast<std::uint16_t>(schema));
  for (std::int32_t v : {500, 400, 1, 2, 0, 1}) b.I32(v);
  b.Text("stored-a", 256);
  b.Text("stored-b", 256);
  b.Text("OLDUSER", 17);
  b.Text("", 17);
  b.Text("Arial", 32);
  b.I32(14);
  b.I32(0);
  b.I32(3);  // line spacing
  std::uint16_t paneClass = header ? 3 : 1;
  if (schema == 1) {
    for (int i = 0; i < 3; ++i) b.I32(-1);
    b.bytes.insert(b.bytes.end(), 24, 0xEE);
    for (int i = 1; i <= 28; ++i) b.bytes.push_back(static_cast<std::uint8_t>(i));
  } else {
    qel::CColorSet colours;
    colours.m_colors.fill(kStoredColour);
    b.Append(Stored(colours));
    for (std::int32_t v : {300, 20, 50, 10, 20, 50, 0, 0, 9, 12, 26, 9, 3, 3}) b.I32(v);
    paneClass = header ? 5 : 3;
  }
  for (int pane = 0; pane < 2; ++pane) {
    if (pane == 0)
      b.NewClass("CPaneData", static_cast<std::uint16_t>(schema));
    else
      b.U16(static_cast<std::uint16_t>(0x8000 | paneClass));
    const std::int32_t left = pane == 0 ? 2 : 250;
    for (std::int32_t v : {left, 2, left + 200, 398}) b.I32(v);
    if (schema == 1)
      b.Text("NO-SUCH-ID", 11);
    else
      b.Text(pane == 0 ? "0700" : "0012", 5);
    for (std::int32_t v : {4, 5, 1}) b.I32(v);  // text column, row, sub-mode
    if (schema >= 2)
      for (std::int32_t v : {qel::kTimeSalesMode, 0, 1, 0}) b.I32(v);  // mode, grid, all data, inspector
    if (schema >= 3) {
      for (std::int32_t v : {2, 1, 1}) b.I32(v);
      if (pane == 0)
        b.NewClass("CQuoteData", 3);
      else
        b.U16(static_cast<std::uint16_t>(0x8000 | (paneClass + 2)));
      b.U16(1);
      b.Text("0700", 5);
      b.U16(0);
      b.U16(1);
      b.I32(3);
      b.I32(55);
      b.U16(0);
      b.Text("0700", 5);
    }
  }
  return b.bytes;
}

class PageSchemas : public ::testing::Test {
 protected:
  void SetUp() override { qel::BoardFont() = {"Arial", 12, 0}; }
  void TearDown() override { qel::BoardFont() = {"Arial", 12, 0}; }
  ScratchFolder folder;
};

void ExpectFirstFields(const CPageData& page) {
  EXPECT_EQ(page.m_width, 500);
  EXPECT_EQ(page.m_height, 400);
  EXPECT_EQ(page.m_activePane, 1);
  EXPECT_EQ(page.GetPaneCount(), 2);
  EXPECT_EQ(page.m_stockType, 1);
  EXPECT_EQ(page.m_lineSpacing, 3);
  EXPECT_STREQ(page.m_userId, "OLDUSER");
  EXPECT_STREQ(page.m_hostName, "");  // no settings file
  EXPECT_EQ(qel::BoardFont().points, 14);
  EXPECT_EQ(page.GetPane(1)->m_rect, (platform::Rect{250, 2, 450, 398}));
  EXPECT_EQ(page.GetPane(0)->m_textColumn, 4);
  EXPECT_EQ(page.GetPane(0)->m_textRow, 5);
  EXPECT_EQ(page.GetPane(0)->m_subMode, 1);
}

TEST_F(PageSchemas, SchemaOneDropsItsOldFieldsAndKeepsTheDefaults) {
  const std::unique_ptr<CPageData> page = Loaded(OldPage(1));
  ASSERT_TRUE(page);
  ExpectFirstFields(*page);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(page->m_oldSchemaArea[i], i + 1);
  EXPECT_EQ(page->m_colorSet.m_colors, qel::CColorSet().m_colors);
  EXPECT_EQ(page->m_taParam, qel::DefaultTAParam());
  const CPaneData& pane = *page->GetPane(0);
  EXPECT_STREQ(pane.m_symbol, "");  // an extended id the store does not know
  EXPECT_EQ(pane.m_mode, qel::kInfoPageMode);
  EXPECT_EQ(pane.m_grid, 1);
  EXPECT_EQ(pane.m_inspector, 1);
  EXPECT_EQ(Codes(pane.m_quoteData.m_symbols).size(), 16u);
}

TEST_F(PageSchemas, SchemaTwoKeepsSlotsBelowEightyAndTakesTheRestFromTheDefaults) {
  const std::unique_ptr<CPageData> page = Loaded(OldPage(2));
  ASSERT_TRUE(page);
  ExpectFirstFields(*page);
  const qel::ColorSlots& defaults = *qel::ColorScheme(1);
  for (int i = 0; i < qel::kColorSlotCount; ++i)
    EXPECT_EQ(page->m_colorSet.m_colors[i], i < 80 ? kStoredColour : defaults[i]) << i;
  // Validated: 300 -> 250, both RSI periods 0 -> 9, equal indicators -> the second 0.
  EXPECT_EQ(page->m_taParam.priceMa[0], 250);
  EXPECT_EQ(page->m_taParam.rsi[0], 9);
  EXPECT_EQ(page->m_taParam.subChart[1], 0);
  const CPaneData& pane = *page->GetPane(1);
  EXPECT_STREQ(pane.m_symbol, "0012");
  EXPECT_EQ(pane.m_mode, qel::kTimeSalesMode);
  EXPECT_EQ(pane.m_grid, 0);
  EXPECT_EQ(pane.m_allData, 1);
  EXPECT_EQ(pane.m_inspector, 0);
  EXPECT_EQ(pane.m_period, 0);
  EXPECT_EQ(Codes(pane.m_quoteData.m_symbols).size(), 16u);
}

TEST_F(PageSchemas, SchemaThreeReadsThePanesWholeAndStillResetsTheNewerSlots) {
  const std::unique_ptr<CPageData> page = Loaded(OldPage(3));
  ASSERT_TRUE(page);
  ExpectFirstFields(*page);
  EXPECT_EQ(page->m_colorSet.m_colors[79], kStoredColour);
  EXPECT_EQ(page->m_colorSet.m_colors[80], (*qel::ColorScheme(1))[80]);
  for (int i = 0; i < 2; ++i) {
    const CPaneData& pane = *page->GetPane(i);
    EXPECT_EQ(pane.m_period, 2);
    EXPECT_EQ(pane.m_priceVolumeTickMode, 1);
    EXPECT_EQ(pane.m_timeSalesTickMode, 1);
    EXPECT_EQ(Codes(pane.m_quoteData.m_symbols), std::vector<std::string>{"0700"});
    EXPECT_TRUE(pane.m_quoteData.m_shownSymbols.GetSize() == 0);
    EXPECT_EQ(pane.m_quoteData.m_columns.Items(), (std::vector<qel::QuoteColumn>{{3, 55}}));
    EXPECT_STREQ(pane.m_lastQuote, "0700");
  }
}

TEST_F(PageSchemas, ASchemaNewerThanFourIsRefused) {
  Bytes bytes = Fixture("page_two_panes.bin");
  bytes[2] = 5;
  EXPECT_THROW(Loaded(bytes), ArchiveException);
}

TEST_F(PageSchemas, ABodyWithoutHeaderReadsAsSchemaOneIntoTheCallersPage) {
  CPageData page;
  {
    MemoryFile file(OldPage(1, false));
    Archive archive(file, Archive::load);
    page.SerializeSchema1(archive);
  }
  ExpectFirstFields(page);
  EXPECT_EQ(page.m_oldSchemaArea[27], 28);

  // One that fails part-way leaves the page as it was.
  Bytes cut = OldPage(1, false);
  cut.resize(cut.size() - 3);
  qel::BoardFont() = {"Before", 14, 0};
  MemoryFile file(cut);
  Archive archive(file, Archive::load);
  EXPECT_THROW(page.SerializeSchema1(archive), ArchiveException);
  ExpectFirstFields(CPageData(page));
  EXPECT_STREQ(qel::BoardFont().face, "Before");
}

}  // namespace
