#include "qelres/strings.h"

#include <gtest/gtest.h>

#include "platform/string_table.h"

namespace {

using platform::Language;

TEST(ProgramStrings, EveryQuoteFieldHasThreeLanguages) {
  qelres::RegisterProgramStrings();
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  for (int id = 0; id < qelres::kQuoteFieldCount; ++id) {
    std::uint32_t string = qelres::kQuoteFieldFirst + id;
    std::string english = program.LoadString(string, Language::English);
    std::string traditional = program.LoadString(string, Language::TraditionalChinese);
    std::string simplified = program.LoadString(string, Language::SimplifiedChinese);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_NE(traditional, english) << id;
    EXPECT_NE(simplified, english) << id;
  }
  EXPECT_EQ(program.LoadString(12103, Language::English), "Last,2,X99.9999");
  EXPECT_EQ(program.LoadString(12101, Language::TraditionalChinese), "商品名稱,0,商品名稱");
  EXPECT_EQ(program.LoadString(12128, Language::SimplifiedChinese), "现货报价,2,X99.9999/99");
}

}  // namespace
