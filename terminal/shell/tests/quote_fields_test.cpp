/*
 * Checks the table of quote fields, where each field has a name, an alignment and a display
 * format. The getters answer from one table built in the active language, LoadQuoteFieldTable
 * builds a table for a language passed to it, and ParseQuoteFieldText splits a single
 * "name,alignment,format" text.
 */
#include "qelshellcore/quote_fields.h"

#include <cstring>

#include <gtest/gtest.h>

#include "qelres/strings.h"

namespace {

using namespace qel;
using platform::Language;

TEST(QuoteFields, TableInEnglish) {
  // Has to come before the first getter call, because the table keeps the language it was built
  // in.
  platform::SetActiveLanguage(Language::English);
  char buffer[kQuoteFieldTextSize];
  GetQuoteFieldName(3, buffer);
  EXPECT_STREQ(buffer, "Last");
  GetQuoteFieldFormat(3, buffer);
  EXPECT_STREQ(buffer, "X99.9999");
  EXPECT_EQ(GetQuoteFieldType(3), alignRight);
  EXPECT_EQ(GetQuoteFieldType(1), alignLeft);
  // The ids just outside 0 to 28. The buffer is set to "x" each time, so an empty result proves
  // that the getter wrote to it.
  for (int id : {-1, 29}) {
    std::strcpy(buffer, "x");
    GetQuoteFieldName(id, buffer);
    EXPECT_STREQ(buffer, "") << id;
    std::strcpy(buffer, "x");
    GetQuoteFieldFormat(id, buffer);
    EXPECT_STREQ(buffer, "") << id;
    EXPECT_EQ(GetQuoteFieldType(id), 0);
  }
  QuoteColumn column{28, 0};
  column.GetName(buffer);
  EXPECT_STREQ(buffer, "Spot");

  // Built once: a later change of language leaves the names.
  platform::SetActiveLanguage(Language::TraditionalChinese);
  GetQuoteFieldName(0, buffer);
  EXPECT_STREQ(buffer, "Time");
  // Withdraws the language set here so that later tests do not inherit it.
  platform::SetActiveLanguage(std::nullopt);
}

// The language is passed in, so these tables do not depend on the one the getters have already
// built.
TEST(QuoteFields, TablesOfTheThreeLanguages) {
  qelres::RegisterProgramStrings();
  struct Case {
    Language language;
    int id;
    const char* name;
    int alignment;
    const char* format;
  } cases[] = {
      {Language::English, 0, "Time", 2, "99/99 24:99"},
      {Language::English, 1, "Symbol Name", 0, "Symbol Name"},
      {Language::English, 27, "Contrib", 0, "KKKK"},
      {Language::TraditionalChinese, 1, "商品名稱", 0, "商品名稱"},
      {Language::TraditionalChinese, 18, "內盤量", 2, "999999"},
      {Language::SimplifiedChinese, 9, "昨日收盘", 2, "99.9999"},
      {Language::SimplifiedChinese, 28, "现货报价", 2, "X99.9999/99"},
  };
  for (const Case& c : cases) {
    auto table = LoadQuoteFieldTable(platform::ProgramModule(), c.language);
    const QuoteFieldDef& field = table[static_cast<std::size_t>(c.id)];
    EXPECT_STREQ(field.name, c.name);
    EXPECT_EQ(field.alignment, c.alignment);
    EXPECT_STREQ(field.format, c.format);
  }
}

// Missing parts become empty text or alignment 0, as does an alignment that is no number; a fourth
// part is ignored. Eleven characters of 3 bytes make 33, and cutting at 31 would split the last
// one, so ten characters, 30 bytes, remain.
TEST(QuoteFields, ResourceTextWithMissingParts) {
  struct Case {
    const char* text;
    const char* name;
    int alignment;
    const char* format;
  } cases[] = {
      {"Last,2,X99.9999", "Last", 2, "X99.9999"}, {"Last", "Last", 0, ""}, {"Last,1", "Last", 1, ""},
      {"", "", 0, ""},                            {",,", "", 0, ""},      {"a,x,b,c", "a", 0, "b"},
      // Cut to 31 bytes on a character boundary: ten 3-byte characters.
      {"一二三四五六七八九十一", "一二三四五六七八九十", 0, ""},
  };
  for (const Case& c : cases) {
    QuoteFieldDef field = ParseQuoteFieldText(c.text);
    EXPECT_STREQ(field.name, c.name) << c.text;
    EXPECT_EQ(field.alignment, c.alignment) << c.text;
    EXPECT_STREQ(field.format, c.format) << c.text;
  }
}

}  // namespace
