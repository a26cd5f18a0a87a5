/*
 * Tables of inputs pin down what the number functions write and read: prices, shortened volumes,
 * digit counts and parsed text. A static initializer takes the user's locale before the first test
 * runs, so the same tables serve as a locale check: under a German locale, text that followed it
 * would show a comma where they expect a point. The first test is the control for this, proving
 * that plain snprintf does write the comma.
 */
#include "qelshellcore/number_format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace qel;

// Take the user's locale as a Qt program does, so that a run under a German
// locale shows whether any text here follows it.
const bool g_localeTaken = std::setlocale(LC_ALL, "") != nullptr;

// Without this control a German run could pass just because the locale was not in force. It skips
// in other runs, as the comma is expected only there.
TEST(NumberFormat, RunsUnderTheUsersLocale) {
  const char* wanted = std::getenv("LC_ALL");
  // Five characters are compared, so both de_DE and de_DE.UTF-8 pass. The null test has to come
  // first, as getenv gives null for an unset variable.
  if (!wanted || std::strncmp(wanted, "de_DE", 5) != 0) GTEST_SKIP() << "run with LC_ALL=de_DE.UTF-8 to check";
  // When setlocale fails the locale stays as it was, "C" at program start, and snprintf would
  // write 1.50.
  if (!g_localeTaken) GTEST_SKIP() << "locale " << wanted << " is not generated here (scripts/setup makes it)";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", 1.5);
  EXPECT_STREQ(buffer, "1,50");  // the locale is in force for everything else
}

// In base 10 the decimals place the point, with at most four digits shown after it: 1234567 with 6
// is 1.234567 and comes out as 1.2346. In the other bases the last digits are the numerator of a
// fraction, so 1234 in base 8 is 123 and 4/8, written 123*4. The smallest int is spelled as a
// subtraction because 2147483648 does not fit an int.
TEST(NumberFormat, FormatPrice) {
  struct Case {
    int price, base, decimals;
    const char* expected;
  } cases[] = {
      {12345, 10, 2, "123.45"},   {12345, 10, 0, "12345"},    {1234567, 10, 6, "1.2346"},
      {1234, 8, 1, "123*4"},      {1234, 8, 0, "1234"},       {-12345, 10, 2, "-123.45"},
      {150, 10, 2, "1.50"},       {12345, 10, 10, "12345.0000"},  // outside 0..9: scale 1
      {12345, 10, -1, "12345.000000"},                           // a negative precision means six
      {123064, 128, 3, "123*064"},                              // digits of the decimal division
      {-2147483647 - 1, 10, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    char buffer[kPriceTextSize];
    FormatPrice(c.price, c.base, c.decimals, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.price << " base " << c.base << " decimals " << c.decimals;
    // The string form has to give the same text as the buffer form for each row.
    std::string text;
    FormatPriceText(c.price, c.base, c.decimals, text);
    EXPECT_EQ(text, c.expected);
  }
}

// A number that fits the width, or is below 1000, stays plain; otherwise K, M or B is used with as
// many decimals as still fit. 1234567 in 6 gives 1.235M, while 123456 in 5 has no room for a
// decimal and gives 123K. Rounding can move a number to the next unit, as 999999 does to 1.00M.
// The sign is not counted in the width: -2.1B stands in a width of 4.
TEST(NumberFormat, FormatVolume) {
  struct Case {
    int value, width;
    const char* expected;
  } cases[] = {
      {0, 5, ""},           {999, 2, "999"},        {123456, 5, "123K"},  {999999, 5, "1.00M"},
      {1234567, 6, "1.235M"}, {12345, 4, "12K"},    {1234, 3, "1K"},      {9999, 2, "10000"},
      {-12345, 4, "-12K"},  {999500, 4, "1.0M"},    {1500, 3, "2K"},      {12345, 5, "12345"},
      {2147483647, 6, "2.147B"}, {2147483647, 3, "2B"}, {-2147483647 - 1, 4, "-2.1B"},
      {123456, 0, "123456"},   {123456, -3, "123456"},  // no width: plain digits
  };
  for (const Case& c : cases) {
    char buffer[kVolumeTextSize];
    FormatVolume(c.value, c.width, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.value << " in " << c.width;
  }
  char buffer[kVolumeTextSize];
  // The buffer comes first here, but the text is the one FormatVolume gives for this number and
  // width.
  AbbreviateNumber(buffer, 1234567, 6);
  EXPECT_STREQ(buffer, "1.235M");
}

// The LL suffix makes the product 64 bits wide before it is formed; 9999999900 would overflow an
// int. It is 9.9999999 billion, which three decimals would round to 10.000, so one decimal is
// given up to keep to six characters.
TEST(NumberFormat, FormatLargeVolumePastThirtyTwoBits) {
  struct Case {
    long long value;
    int width;
    const char* expected;
  } cases[] = {
      {2147483647, 6, "2.147B"},    // as FormatVolume
      {99999999LL * 100, 6, "10.00B"},  // a stored volume times its divisor
      {123456789012LL, 6, "123.5B"}, {-5000000000LL, 6, "-5.000B"},
      {1234, 6, "1234"},
  };
  for (const Case& c : cases) {
    char buffer[kPriceTextSize];
    FormatLargeVolume(c.value, c.width, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.value;
  }
}

// A minus sign counts as a digit, so -1 gives 2 and the smallest int gives 10 digits plus 1. Zero
// has one digit.
TEST(NumberFormat, GetDigitCount) {
  struct Case {
    int value, expected;
  } cases[] = {{0, 1}, {9, 1}, {10, 2}, {-1, 2}, {2147483647, 10}, {-2147483647 - 1, 11}};
  for (const Case& c : cases) EXPECT_EQ(GetDigitCount(c.value), c.expected) << c.value;
}

// A fraction base reads as many last digits as its largest numerator needs: one for 8, two for 16
// and 32, three for 128 and 256. So 12316 in base 32 is 123 + 16/32 = 123.5, and the fraction
// takes the sign of the price. Decimals matter in base 10 only; base 7 is no known base and gives
// 0.
TEST(NumberFormat, PriceToDouble) {
  struct Case {
    int price, base, decimals;
    double expected;
  } cases[] = {
      {1234, 8, 0, 123.5},   {12316, 32, 0, 123.5},  {123064, 128, 0, 123.5}, {1234, 7, 2, 0.0},
      {0, 8, 0, 0.0},        {12345, 10, 2, 123.45}, {12345, 10, 12, 12345.0}, {-1234, 8, 0, -123.5},
      {12308, 16, 3, 123.5}, {123128, 256, 0, 123.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PriceToDouble(c.price, c.base, c.decimals), c.expected) << c.price;
}

// The whole text must be a number, with blanks allowed around it. A zero passes only when it
// starts with the digit 0, so "0.0" is taken but ".0" and "-0" are not, although ".5" and "-3"
// are. Hexadecimal, infinities, overflow and a decimal comma are refused.
TEST(NumberFormat, ParseNumber) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {" 12.5\t", true, 12.5}, {"0", true, 0},        {" 0 ", true, 0},      {"0.0", true, 0},
      {"-3", true, -3},        {"+3", true, 3},       {"5.", true, 5},       {".5", true, 0.5},
      {"1e3", true, 1000},     {"1E-2", true, 0.01},  {"", false, 0},        {"   ", false, 0},
      {"abc", false, 0},       {"5x", false, 5},      {".0", false, 0},      {"-0", false, 0},
      {"inf", false, 0},       {"nan", false, 0},     {"0x10", false, 0},    {"1e", false, 0},
      {"1e400", false, 0},     {"1 2", false, 0},     {".", false, 0},       {"1,5", false, 0},
      {"--1", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a successful parse that stored nothing would fail the comparison.
    double value = -99;
    EXPECT_EQ(ParseNumber(c.text, &value), c.ok) << '"' << c.text << '"';
    // The value column of a refused text is not compared; these rows fix the return value alone.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

// Scaling a double would lose a unit: 1.15 * 100 is slightly below 115 and would be cut to 114.
// Surplus digits are cut toward zero, not rounded, so 1.159 gives 115 and -1.159 gives -115.
// Unreadable text and results outside 32 bits give -1, while a base other than 10 gives 0.
TEST(NumberFormat, ParsePriceReadsTheDigitsExactly) {
  struct Case {
    const char* text;
    int base, decimals, expected;
  } cases[] = {
      {"1.15", 10, 2, 115},       {"4.35", 10, 2, 435},      {"0.29", 10, 2, 29},
      {"19.99", 10, 2, 1999},     {"1.005", 10, 3, 1005},    {"1.5", 10, 3, 1500},
      {"1.159", 10, 2, 115},      {"-1.159", 10, 2, -115},   {"12", 10, 12, 12},
      {"1.5e2", 10, 1, 1500},     {"15e-1", 10, 1, 15},      {"abc", 10, 2, -1},
      {"1.5", 8, 3, 0},           {"inf", 10, 2, -1},        {"21474836.47", 10, 2, 2147483647},
      {"21474836.48", 10, 2, -1}, {"1e12", 10, 0, -1},       {"-21474836.48", 10, 2, -2147483647 - 1},
      {" 0 ", 10, 2, 0},          {"0.001", 10, 2, 0},       {"1e-9999999999", 10, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParsePrice(c.text, c.base, c.decimals), c.expected) << c.text << " d" << c.decimals;
}

}  // namespace
