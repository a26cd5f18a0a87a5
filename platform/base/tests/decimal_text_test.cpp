/*
 * Checks that integer text is read as one whole field and that decimal text is split into sign,
 * digits and exponent without rounding.
 */
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalText, ParseIntegerReadsTheWholeField) {
  // An empty optional stands for text refused outright, including 9223372036854775808, one above
  // INT64_MAX, which must not wrap.
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0},
      {" 42\t", 42},
      {"-7", -7},
      {"+3", 3},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"+ 1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"12x", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1,000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(DecimalText, ScanDecimalKeepsTheDigitsAndExponent) {
  const std::optional<platform::DecimalText> decimal = platform::ScanDecimal(" -12.50e1 ");
  ASSERT_TRUE(decimal);
  EXPECT_TRUE(decimal->negative);
  // 1250 with exponent -1 is 125, the value of 12.50e1; the last zero is kept.
  EXPECT_EQ(decimal->digits, "1250");
  EXPECT_EQ(decimal->exponent, -1);
  EXPECT_EQ(decimal->number, "-12.50e1");
  EXPECT_EQ(decimal->first, '-');
}

}  // namespace
