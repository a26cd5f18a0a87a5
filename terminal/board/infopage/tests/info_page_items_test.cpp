// The numbers of a page row: changed spans and four-digit items.

#include <gtest/gtest.h>

#include <string>

#include "info_host.h"
#include "qelboardinfopage/info_page_items.h"

namespace {

// Pads to the 80 columns the functions under test read, or cuts a longer text to that.
std::string Row(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(SplitChangedSpan, WidensToWholeNumbersAndCharactersAndCutsIntoRuns) {
  const std::string big5 = infotest::Big5("中");
  struct Case {
    const char* what;
    std::string row;
    // Columns and counts are in bytes from 0, and a Big5 character takes two. In the first case
    // column 9 is the 2 of 1.250, which starts at 7 and is five long, hence {7, 5}.
    int column, count;
    std::vector<TextSpan> spans;
  } const cases[] = {
      {"a digit of 1.250 flashes the number", Row("Last   1.250  HKD"), 9, 1, {{7, 5}}},
      {"a letter stays itself", Row("Last   1.250  HKD"), 15, 1, {{15, 1}}},
      {"a start on a trail byte takes its lead", Row("ab" + big5 + "cd"), 3, 1, {{2, 2}}},
      {"an end on a lead byte takes its trail", Row("ab" + big5 + "cd"), 1, 2, {{1, 3}}},
      {"numbers and words in turn", Row("Vol 12.5K up +0.05"), 4, 14, {{4, 5}, {9, 4}, {13, 5}}},
      {"a number at the row's end", Row(std::string(76, ' ') + "1234"), 79, 1, {{76, 4}}},
      {"a number at the row's start", Row("9876 x"), 0, 1, {{0, 4}}},
      {"a trail byte is no number", Row("a" + infotest::Big5("５") + "12"), 2, 3, {{1, 2}, {3, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitChangedSpan(c.row.data(), c.column, c.count), c.spans) << c.what;
}

TEST(SplitChangedSpan, StaysInsideTheRow) {
  const std::string row = Row("12345");
  // 78 + 30 runs past the 80 columns, so only 78 and 79 are left.
  EXPECT_EQ(SplitChangedSpan(row.data(), 78, 30), (std::vector<TextSpan>{{78, 2}}));
  EXPECT_TRUE(SplitChangedSpan(row.data(), 80, 1).empty());
  EXPECT_TRUE(SplitChangedSpan(row.data(), 3, 0).empty());
}

TEST(FourDigits, TheFirstFourOfANumberCount) {
  const std::string row = Row("ab 123 45678 0005");
  // 123 is too short, so the first match is 4567 at the start of 45678.
  EXPECT_EQ(FindFourDigits(row.data(), 0, 80), 7);
  // Column 11 is the last digit of 45678, too little for an item, so the search goes on to 0005 at
  // 13.
  EXPECT_EQ(FindFourDigits(row.data(), 11, 80), 13);
  EXPECT_EQ(FindFourDigits(row.data(), 0, 10), -1);  // 4567 ends at column 10
  EXPECT_EQ(FindFourDigits(row.data(), 14, 80), -1);
}

TEST(PageCodes, StocksAndBrokers) {
  EXPECT_EQ(MakeStockPageCode(5), "0005");
  EXPECT_EQ(MakeStockPageCode(9999), "9999");
  // The last digit is dropped, so brokers 1230 to 1239 share page 123A, and 7 becomes 000A.
  EXPECT_EQ(MakeBrokerPageCode(1234), "123A");
  EXPECT_EQ(MakeBrokerPageCode(7), "000A");
}

TEST(NumericChars, AreTheDigitsAndTheNumbersSigns) {
  for (unsigned char c : std::string("0123456789.,:KMB+-sS")) EXPECT_TRUE(IsNumericChar(c)) << c;
  // The length of 10 is given so that the zero byte at the end is tested as well. Small k, m and b
  // do not count, unlike the capitals above.
  for (unsigned char c : std::string(" AkmbxZ/%\0", 10)) EXPECT_FALSE(IsNumericChar(c)) << c;
}

}  // namespace
