// Symbol texts, the kind a pane takes for a symbol, and the pane history,
// against a running store in a folder of the test's own.

#include "qelboardcore/pane_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "../page_test_support.h"
#include "platform/window_messages.h"
#include "qelboardcore/pane_history.h"
#include "qelboardcore/page_data.h"
#include "tessary/tessary.h"

namespace {

class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// Pages of kinds 1-3, an 'A' page and a transient page; the quote 0005 with
// a page of its own and 0388 without one.
class PaneSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), m_folder.Path().c_str(), 1, 0));
    AddPage("0005", "0005.HK", 3);
    AddPage("0011", "HSI", 1);
    AddPage("0200", "NEWS200", 2);
    AddPage("012A", "IDX12A", 1);
    AddPage("1703", "1703", 2);
    AddQuote("0005", "0005.HK");
    AddQuote("0388", "0388.HK");
  }
  void TearDown() override { TessaryFini(); }

  static void AddPage(const char* id, const char* extId, int kind) {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id);
    Fill(page.extId, extId);
    Fill(page.name, "page");
    Fill(page.groupCode, "GRP1");
    Fill(page.templateId, "");
    page.pageKind = static_cast<std::uint16_t>(kind);
    page.rowsPerSegment = 24;
    ASSERT_TRUE(TessaryAddPageSymbol(&page)) << id;
  }
  static void AddQuote(const char* code, const char* extCode) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, extCode);
    Fill(quote.name, "quote");
    Fill(quote.exchange, "HKEX");
    quote.priceBase = 10;
    ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }
  static std::string IdOf(const tagQZIPageSymbol* page) { return page ? std::string(page->id, 4) : "null"; }
  static std::string CodeOf(const tagQZIQuoteSymbol* quote) { return quote ? std::string(quote->code, 4) : "null"; }

  pagetest::ScratchFolder m_folder;
  QuietWindow m_window;
};

TEST_F(PaneSymbols, TypedTextFindsPages) {
  const struct {
    const char* text;
    const char* page;
  } cases[] = {
      {"5", "0005"},          // 0005.HK by the digits
      {"0005.HK", "0005"},    // the extended id itself
      {"0005", "0005"},       // the text with .HK
      {"HSI", "0011"},
      {".120", "012A"},       // a leading point names an 'A' page
      {".12", "null"},        // 0012 does not end in 0, so no 'A' page
      {"1703", "1703"},
      {"0388", "null"},       // a quote without a page
      {"", "null"},
      {"12345678901", "null"},  // longer than an extended id
  };
  for (const auto& c : cases) EXPECT_EQ(IdOf(qel::FindPageSymbolByText(c.text)), c.page) << c.text;
  EXPECT_EQ(qel::FindPageSymbolByText(nullptr), nullptr);
}

TEST_F(PaneSymbols, TypedTextFindsQuotes) {
  const struct {
    const char* text;
    const char* quote;
  } cases[] = {
      {"5", "0005"},         // through the page 0005
      {"0388.HK", "0388"},   // by the extended code
      {"HSI", "null"},       // the page 0011 has no quote
      {".120", "null"},
      {"388", "null"},
      {"", "null"},
      {"12345678901", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOf(qel::FindQuoteSymbolByText(c.text)), c.quote) << c.text;
}

TEST_F(PaneSymbols, DisplayTexts) {
  const struct {
    const char* code;
    const char* shortText;
    const char* fourDigits;
  } cases[] = {
      {"0005", "5", "0005"},        // a page of kind 3 by its number
      {"0200", "200", "0200"},      // an all-digit page
      {"012A", ".120", ".0120"},    // an 'A' page with its point
      {"0388", "0388.HK", "0388.HK"},  // a quote by its extended code
      {"9999", "", ""},             // neither page nor quote
  };
  std::string text;
  for (const auto& c : cases) {
    EXPECT_EQ(qel::GetSymbolDisplayText(&text, c.code, FALSE), c.shortText) << c.code;
    EXPECT_EQ(qel::GetSymbolDisplayText(&text, c.code, TRUE), c.fourDigits) << c.code;
  }
  text = "old";
  qel::GetSymbolDisplayText(&text, "0011", FALSE);
  EXPECT_EQ(text, "11");
}

TEST_F(PaneSymbols, CheckAdaptsTheKindToTheSymbol) {
  const struct {
    const char* code;
    int sub, mode;
    BOOL ok;
    int subAfter, modeAfter;
  } cases[] = {
      {"9999", 1, 0, FALSE, 1, 0},  // unknown: nothing changes
      {"0388", 2, 4, TRUE, 2, 4},   // kinds 2-6 take any symbol
      {"0200", 1, 6, TRUE, 1, 6},
      {"0388", 1, 0, TRUE, 0, 1},   // a quote without a page: history chart
      {"0005", 2, 1, TRUE, 0, 1},   // history chart with a quote stays
      {"0200", 2, 1, TRUE, 0, 0},   // history chart of a page without a quote
      {"0005", 2, 0, TRUE, 2, 0},   // a page of kind 3 keeps its sub-mode
      {"0011", 2, 0, TRUE, 0, 0},   // other pages do not
      {"012A", 1, -1, TRUE, 0, 0},
  };
  for (const auto& c : cases) {
    int sub = c.sub, mode = c.mode;
    EXPECT_EQ(qel::CheckPaneSymbol(c.code, &sub, &mode), c.ok) << c.code << " " << c.mode;
    EXPECT_EQ(sub, c.subAfter) << c.code << " " << c.mode;
    EXPECT_EQ(mode, c.modeAfter) << c.code << " " << c.mode;
  }
}

TEST(PaneHistory, TheFortyFirstEntryDropsTheOldest) {
  qel::CPaneHistory history;
  char code[5];
  for (int i = 0; i < 41; ++i) {
    std::snprintf(code, sizeof code, "%04d", i);
    history.Add(code, 0, 1);
  }
  EXPECT_EQ(history.GetCount(), qel::CPaneHistory::kCapacity);
  EXPECT_EQ(history.GetAt(0), "000101");
  EXPECT_EQ(history.GetAt(39), "004001");
  EXPECT_EQ(history.GetPosition(), 39);
}

TEST(PaneHistory, AddingAfterAStepBackKeepsLaterEntries) {
  qel::CPaneHistory history;
  history.Add("0005", 0, 1);
  history.Add("0011", 2, 0);
  history.SetPosition(0);
  history.Add("0200", 0, 0);
  ASSERT_EQ(history.GetCount(), 3);
  EXPECT_EQ(history.GetAt(1), "001120");
  EXPECT_EQ(history.GetPosition(), 2);
  qel::CPaneHistory::Entry entry;
  ASSERT_TRUE(history.Current(&entry));
  EXPECT_STREQ(entry.code, "0200");
  history.SetPosition(1);
  ASSERT_TRUE(history.Current(&entry));
  EXPECT_STREQ(entry.code, "0011");
  EXPECT_EQ(entry.subMode, 2);
  EXPECT_EQ(entry.mode, 0);
}

TEST(PaneHistory, MalformedEntriesAndPositionsOutsideAreIgnored) {
  qel::CPaneHistory history;
  qel::CPaneHistory::Entry entry;
  EXPECT_FALSE(history.Current(&entry));
  history.Add("12", 0, 0);     // a short code: "1200"
  EXPECT_FALSE(history.Current(&entry));
  history.Add("0005", 12, 0);  // a sub-mode of two digits
  EXPECT_FALSE(history.Current(&entry));
  history.SetPosition(5);
  EXPECT_FALSE(history.Current(&entry));
}

TEST(PaneHistory, TransientPagesAndTheBackStepFlag) {
  EXPECT_TRUE(qel::IsTransientPage("1703"));
  EXPECT_TRUE(qel::IsTransientPage("2137"));
  EXPECT_FALSE(qel::IsTransientPage("1704"));
  EXPECT_FALSE(qel::IsTransientPage(nullptr));
  int frame = 0, other = 0;
  qel::SetBackStepFlag(&frame);
  EXPECT_EQ(qel::GetBackStepFlag(&frame), 2);
  EXPECT_EQ(qel::GetBackStepFlag(&other), 0);  // only the frame that set it
  qel::ClearBackStepFlag();
  EXPECT_EQ(qel::GetBackStepFlag(&frame), 0);
}

}  // namespace
