/*
 * Checks the colour texts through the program's table, as a caller would see them, by registering
 * all strings and looking them up by id and language. It covers the fallback to English where a
 * Simplified Chinese text is missing, and the empty string for an id without a text.
 */
#include <gtest/gtest.h>

#include "platform/string_table.h"
#include "qelres/strings.h"

namespace {

using platform::Language;

// Some rows are the last of their group and pair with the end check below: 12614 has a text and
// 12615 must have none.
TEST(ColorStrings, GroupsAndItemsInThreeLanguages) {
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  struct Case {
    std::uint32_t id;
    const char* english;
    const char* traditional;
    const char* simplified;
  } const cases[] = {
      {12601, "Terminal Page", "文字畫面", "文字画面"},
      {12614, "Separator", "分隔線", "分隔线"},
      {12651, "Candle Sticks", "K線圖", "K线图"},
      {13678, "MACD Dif-EMA(Dif)-", "MACD Dif-EMA(Dif)-", "MACD Dif-EMA(Dif)-"},
      {12707, "Down Alert", "低價警示", "低价警示"},
      // Without Simplified Chinese texts: the English ones stand in.
      {12751, "Tick Chart", "閃電圖畫面", "Tick Chart"},
      {12783, "Text", "文字", "Text"},
      {12820, "Ask Size", "賣量", "Ask Size"},
      {qelres::kColorSchemeNameFirst, "White palette", "白色系", "白色系"},
      {12905, "Black palette", "黑色系", "黑色系"},
  };
  // EXPECT_EQ goes on after a mismatch, so the id is printed to tell which row failed.
  for (const Case& c : cases) {
    EXPECT_EQ(program.LoadString(c.id, Language::English), c.english) << c.id;
    EXPECT_EQ(program.LoadString(c.id, Language::TraditionalChinese), c.traditional) << c.id;
    EXPECT_EQ(program.LoadString(c.id, Language::SimplifiedChinese), c.simplified) << c.id;
  }
  // Each group ends where its strings do.
  for (std::uint32_t end : {12615u, 13679u, 12708u, 12765u, 12784u, 12821u})
    EXPECT_EQ(program.LoadString(end, Language::English), "") << end;
}

}  // namespace
