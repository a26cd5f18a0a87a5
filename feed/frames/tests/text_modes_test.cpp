// Text mode 2 on real Big5 names, against what glibc's iconv makes of the
// same names written in simplified characters.

#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

#include "corlette/text_modes.h"

namespace {

std::string Iconv(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

std::string Converted(std::string text, int mode) {
  corlette::ConvertText(std::span(text.data(), text.size()), mode);
  return text;
}

TEST(TextModes, Big5NamesBecomeTheirGb2312Simplified) {
  struct Name {
    const char* traditional;
    const char* simplified;
  };
  const Name names[] = {
      {"長江實業", "长江实业"}, {"匯豐控股", "汇丰控股"}, {"恒生指數", "恒生指数"},
      {"國泰航空", "国泰航空"}, {"中華電力", "中华电力"}, {"新鴻基地產", "新鸿基地产"},
      {"香港交易所", "香港交易所"}, {"臺灣積體電路", "台湾积体电路"},
  };
  for (const Name& name : names) {
    const std::string big5 = "HK " + Iconv(name.traditional, "BIG5", "UTF-8") + " 0001";
    EXPECT_EQ(Converted(big5, corlette::kTextGb2312), "HK " + Iconv(name.simplified, "GB2312", "UTF-8") + " 0001")
        << name.simplified;
  }
}

TEST(TextModes, EdgesOfTheConversion) {
  const std::string replacement(reinterpret_cast<const char*>(corlette::kGb2312Replacement), 2);
  struct Case {
    std::string in;
    int mode;
    std::string out;
  };
  const Case cases[] = {
      // a character that GB2312 lacks (U+7881)
      {Iconv("碁", "BIG5", "UTF-8"), corlette::kTextGb2312, replacement},
      // a lead byte at the end is half a character; one before a 0 too
      {"AB\xA4", corlette::kTextGb2312, "AB "},
      {std::string("\xA4\0\xA4\xA4", 4), corlette::kTextGb2312, std::string(" \0\xA4\xA4", 4)},
      // a lead byte with a trail byte Big5 does not use stays
      {"\xA4\x30x", corlette::kTextGb2312, "\xA4\x30x"},
      // mode 0: every high byte and the byte after it
      {"A\xA4\xA4" "B\xC8", corlette::kTextBlank, "A  B "},
      {"A\xA4\xA4", corlette::kTextBig5, "A\xA4\xA4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.in, c.mode), c.out) << c.in;
}

}  // namespace
