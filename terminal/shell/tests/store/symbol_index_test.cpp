/*
 * Checks the sorted code lists behind symbol lookup, and the arrays that turn codes into store
 * symbols and back. Tests on the fixture fill a running store with pages, exchanges and quotes,
 * then call Reload, which takes the codes from the store; until then an index is empty. The last
 * two tests use no fixture, because one needs a stopped store and the other no store at all.
 */
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/quote_arrays.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qelshelltest/running_store.h"
#include "tessary/tessary.h"

namespace {

using storetest::Fill;

// A running store with the pages, exchanges and quotes given.
class SymbolIndexTest : public storetest::RunningStore {
 protected:
  // A failed assertion here ends just this helper, not the test that called it, so the message
  // names the page.
  static void AddPage(const char* id) {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id);
    Fill(page.extId, id);
    Fill(page.name, "page");
    Fill(page.groupCode, "GRP1");
    Fill(page.templateId, "");
    page.pageKind = 1;
    page.rowsPerSegment = 24;
    ASSERT_TRUE(TessaryAddPageSymbol(&page)) << id;
  }
  static std::vector<std::string> Codes(const qel::CSymbolIndex& index) {
    std::vector<std::string> codes;
    for (int i = 0; i < index.GetCount(); ++i) codes.emplace_back(index.GetCodeAt(i));
    return codes;
  }
};

// Pages come first, in the runs all digits, three digits with an A, and the rest, each sorted. The
// quotes start at 5, TWSE before HKSE, each exchange sorted in itself, so 2330 is at 5 + 1 = 6 and
// "HSI " at 5 + 2 + 1 = 8. Five pages and five quotes make nine entries, since 0005 is shared. A
// bad position gives an empty string, not null.
TEST_F(SymbolIndexTest, PagesSortInThreeRunsAndQuotesFollowByExchange) {
  for (const char* id : {"0005", "0001", "001A", "KEY1", "0002"}) AddPage(id);
  AddExchange("TWSE");
  AddExchange("HKSE");
  AddQuote("2330", "TWSE");
  AddQuote("1101", "TWSE");
  AddQuote("0005", "HKSE");  // four digits on HKSE: stands once, as the page
  AddQuote("HSI ", "HKSE");
  AddQuote("A50 ", "HKSE");

  qel::CSymbolIndex index;
  EXPECT_EQ(index.GetCount(), 0);
  index.Reload();
  EXPECT_EQ(Codes(index), (std::vector<std::string>{"0001", "0002", "0005", "001A", "KEY1", "1101", "2330", "A50 ",
                                                   "HSI "}));
  EXPECT_EQ(index.Pages().GetDigitCount(), 3);
  EXPECT_EQ(index.Pages().GetDigitWithACount(), 1);
  EXPECT_EQ(index.Pages().GetOtherCount(), 1);

  EXPECT_EQ(index.FindCode("001A"), 3);
  EXPECT_EQ(index.FindCode("2330"), 6);
  EXPECT_EQ(index.FindCode("HSI "), 8);
  EXPECT_EQ(index.FindCode("9999"), -1);
  EXPECT_STREQ(index.GetCodeAt(9), "");
  EXPECT_STREQ(index.GetCodeAt(-1), "");
}

// The digit page sorts ahead of KEY1 although it was added later. No page here belongs to NONE, so
// that list is empty and Find gives -1.
TEST_F(SymbolIndexTest, AFourDigitCodeIsSoughtAmongTheOthersWhenNoDigitPageExists) {
  AddPage("KEY1");
  AddPage("0001");
  qel::CPageCodeList pages;
  pages.Reload();
  EXPECT_EQ(pages.Find("0001"), 0);
  EXPECT_EQ(pages.Find("KEY1"), 1);

  qel::CPageCodeList others("NONE", 0);
  others.Reload();
  EXPECT_EQ(others.GetCount(), 0);
  EXPECT_EQ(others.Find("0001"), -1);
}

// With the second argument 0 all three codes stay; with 1 the four-digit 0005 and 0700 go and "HSI
// " remains. Its trailing space is part of the code and has to be given to Find.
TEST_F(SymbolIndexTest, AnExchangeFilterSortsItsQuotesAndKeepsDigitCodesWithoutTheFlag) {
  AddExchange("HKSE");
  for (const char* code : {"0700", "HSI ", "0005"}) AddQuote(code, "HKSE");
  qel::CQuoteCodeList all("HKSE", 0, 0);
  all.Reload();
  ASSERT_EQ(all.GetCount(), 3);
  char code[5];
  all.GetCodeAt(0, code);
  EXPECT_STREQ(code, "0005");
  EXPECT_EQ(all.Find("HSI "), 2);

  qel::CQuoteCodeList noDigits("HKSE", 1, 0);
  noDigits.Reload();
  EXPECT_EQ(noDigits.GetCount(), 1);
}

// Packed codes stand four characters apiece with no separator, so the count is passed along. The
// symbols keep that order, not the order in which the quotes were added. A null symbol is skipped
// on the way back: three go in and two codes come out.
TEST_F(SymbolIndexTest, CodeArraysTakeTheStoresSymbolsAndGiveBackTheirCodes) {
  AddExchange("HKSE");
  AddQuote("0700", "HKSE");
  AddQuote("0005", "HKSE");
  qel::CSymbolCodeArray codes;
  codes.SetPackedCodes("0005ZZZZ0700", 3);
  qel::CSymbolPtrArray symbols;
  codes.GetQuoteSymbols(symbols);
  ASSERT_EQ(symbols.GetSize(), 2);  // ZZZZ is unknown
  EXPECT_EQ(std::string(symbols.GetAt(0)->code, 4), "0005");
  EXPECT_EQ(std::string(symbols.GetAt(1)->code, 4), "0700");

  symbols.Add(nullptr);
  qel::CSymbolCodeArray back;
  back.SetQuoteSymbols(symbols);
  ASSERT_EQ(back.GetSize(), 2);
  char code[5];
  back.GetAt(1, code);
  EXPECT_STREQ(code, "0700");
}

TEST(SymbolIndex, AStoppedStoreGivesAnEmptyIndex) {
  qel::CSymbolIndex index;
  index.Reload();
  EXPECT_EQ(index.GetCount(), 0);
  EXPECT_STREQ(index.GetCodeAt(0), "");
  EXPECT_EQ(index.FindCode("0001"), -1);
}

TEST(SymbolIndex, CodeHelpers) {
  EXPECT_TRUE(qel::IsDigitCode("0123"));
  EXPECT_FALSE(qel::IsDigitCode("012A"));
  EXPECT_TRUE(qel::IsDigitCodeWithA("012A"));
  EXPECT_FALSE(qel::IsDigitCodeWithA("012B"));
  EXPECT_LT(qel::CompareCodes("0001", "0002"), 0);
  // Just the first four characters count, so what follows a code in a longer buffer does not
  // matter.
  EXPECT_EQ(qel::CompareCodes("0001x", "0001y"), 0);
}

}  // namespace
