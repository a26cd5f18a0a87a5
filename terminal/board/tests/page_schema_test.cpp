/*
 * Checks what a stored page of schema 1, 2 or 3 turns into when it is loaded: which fields come
 * from its bytes and which fall back to defaults. The tests build bytes with OldPage, run them
 * through Loaded, compare the common part in ExpectFirstFields and then look at what differs by
 * schema. Loading also writes the board font, which lives outside the page, so the fixture resets
 * it around the tests. Two further tests cover input that has to be refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "old_pages.h"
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

class PageSchemas : public ::testing::Test {
 protected:
  // The 12 points differ from the 14 that ExpectFirstFields wants, so that check passes only when
  // the load itself has set the font.
  void SetUp() override { qel::BoardFont() = {"Arial", 12, 0}; }
  void TearDown() override { qel::BoardFont() = {"Arial", 12, 0}; }
  // Points the settings at a folder that has no settings file yet, which is why the host name is
  // expected to be empty.
  ScratchFolder folder;
};

// Holds for schemas 1 to 3 alike. It also reads the global board font, so call it before anything
// else changes that font.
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
  // The old area holds 1 to 28 in order, so a shifted or shortened read shows at the first wrong
  // index.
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
  // Slots from 80 up must equal scheme 1, while slots 0 to 79 keep the stored colour.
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
  // Slots 79 and 80 are the two sides of the boundary: the last one read and the first one reset.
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
  // Byte 2 is the low byte of the schema number, so the valid fixture now claims schema 5.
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
  // Three bytes short, the load runs out near the end, when most fields have already been read.
  cut.resize(cut.size() - 3);
  // The 14 points satisfy ExpectFirstFields below, while the face name shows whether the failed
  // load touched the font.
  qel::BoardFont() = {"Before", 14, 0};
  MemoryFile file(cut);
  Archive archive(file, Archive::load);
  EXPECT_THROW(page.SerializeSchema1(archive), ArchiveException);
  // The check runs on a copy, so it also shows that copying carries these fields over.
  ExpectFirstFields(CPageData(page));
  EXPECT_STREQ(qel::BoardFont().face, "Before");
}

}  // namespace
