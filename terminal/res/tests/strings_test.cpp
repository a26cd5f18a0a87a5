/*
 * Checks the registered texts from the outside: each test calls RegisterProgramStrings, then reads
 * the program's table by id and language. Most compare a translation with its English text,
 * because a missing translation can fall back to English and would otherwise go unnoticed. A few
 * texts are compared in full or searched for a placeholder. The tests share the process-wide
 * table, but none depends on another having run.
 */
#include "qelres/strings.h"

#include <gtest/gtest.h>

#include "platform/string_table.h"

namespace {

using platform::Language;

TEST(ProgramStrings, EveryQuoteFieldHasThreeLanguages) {
  qelres::RegisterProgramStrings();
  // The second call is deliberate: the lookups below must still hold after registering twice.
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  // Runs over field ids 0 to 28, so string ids 12100 to 12128; a gap in that run fails the empty
  // check.
  for (int id = 0; id < qelres::kQuoteFieldCount; ++id) {
    std::uint32_t string = qelres::kQuoteFieldFirst + id;
    std::string english = program.LoadString(string, Language::English);
    std::string traditional = program.LoadString(string, Language::TraditionalChinese);
    std::string simplified = program.LoadString(string, Language::SimplifiedChinese);
    EXPECT_FALSE(english.empty()) << id;
    // The whole string is compared, with alignment and template, so for most fields the translated
    // name alone makes the difference.
    EXPECT_NE(traditional, english) << id;
    EXPECT_NE(simplified, english) << id;
  }
  // One full string for each language pins the format, for fields 3, 1 and 28, the last being the
  // end of the range.
  EXPECT_EQ(program.LoadString(12103, Language::English), "Last,2,X99.9999");
  EXPECT_EQ(program.LoadString(12101, Language::TraditionalChinese), "商品名稱,0,商品名稱");
  EXPECT_EQ(program.LoadString(12128, Language::SimplifiedChinese), "现货报价,2,X99.9999/99");
}

TEST(ProgramStrings, TheShellsMessagesDialogTextsAndPortfolioMessagesHaveThreeLanguages) {
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  // The literals carry a u because a braced list in a range-for needs one common type, and the
  // named ids are unsigned.
  for (std::uint32_t id : {qelres::kMsgNoWebBrowser, qelres::kWaitMessage, qelres::kWarningCaption,
                           qelres::kWarningLine1, qelres::kWarningLine2, qelres::kWarningLine3,
                           qelres::kWarningDontShow, qelres::kWarningContinue, 12585u, 12586u, 12587u}) {
    const std::string english = program.LoadString(id, Language::English);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_NE(program.LoadString(id, Language::TraditionalChinese), english) << id;
    EXPECT_NE(program.LoadString(id, Language::SimplifiedChinese), english) << id;
  }
  // Searches for a phrase only, so the rest of the message may be reworded.
  EXPECT_NE(program.LoadString(qelres::kMsgNoWebBrowser, Language::English).find("the embedded web browser"),
            std::string::npos);
  EXPECT_EQ(program.LoadString(qelres::kWaitMessage, Language::SimplifiedChinese), "储存系统资料中,请稍候...");
  // The message needs its %s, the place for the name under which the file was kept.
  EXPECT_NE(program.LoadString(12585, Language::English).find("%s"), std::string::npos);
}

// Both Chinese texts are alike here, so the test compares exact texts and does not ask the two to
// differ.
TEST(ProgramStrings, SymbolNotFoundInThreeLanguages) {
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  EXPECT_EQ(program.LoadString(qelres::kMsgSymbolNotFound, Language::English), "Symbol not found");
  EXPECT_EQ(program.LoadString(qelres::kMsgSymbolNotFound, Language::TraditionalChinese), "找不到商品");
  EXPECT_EQ(program.LoadString(qelres::kMsgSymbolNotFound, Language::SimplifiedChinese), "找不到商品");
}

TEST(ProgramStrings, TheBoardViewsTextsHaveThreeLanguages) {
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  // The ids are written as numbers, not taken from qelres/board_strings.h, so renumbering the
  // constants there makes this test fail.
  for (std::uint32_t id : {12053u, 23000u, 23001u, 23002u, 23003u, 23004u, 23005u, 23006u, 23007u}) {
    const std::string english = program.LoadString(id, Language::English);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_NE(program.LoadString(id, Language::TraditionalChinese), english) << id;
    EXPECT_NE(program.LoadString(id, Language::SimplifiedChinese), english) << id;
  }
  EXPECT_NE(program.LoadString(12053, Language::English).find("Qel"), std::string::npos);
}

}  // namespace

namespace {

TEST(ProgramStrings, TheSessionsTextsHaveThreeLanguagesAndTheHostMessageOnePlaceholder) {
  qelres::RegisterProgramStrings();
  const platform::ResourceModule& program = platform::ProgramModule();
  // The list holds every id of the session table; a row added there should be added here too.
  for (std::uint32_t id : {qelres::kStatusTitleHost1, qelres::kStatusTitleHost2, qelres::kMsgGatewayFailed,
                           qelres::kMsgWaitTimeOut, qelres::kMsgUserNameError, qelres::kMsgPasswordError,
                           qelres::kMsgServiceExpired, qelres::kMsgHostSystemError, qelres::kMsgConnectionLost,
                           qelres::kMsgConnectionLostStatus, qelres::kMsgConnectOk, qelres::kStatusYes,
                           qelres::kMsgRepeatedLogin, qelres::kMsgRepeatedLoginStatus, qelres::kMsgHostShutdown,
                           qelres::kMsgDisconnectNow, qelres::kMsgWaitingResponse, qelres::kMsgConnectionSettings,
                           qelres::kMsgFromHost, qelres::kStatusCaption, qelres::kStatusCancel}) {
    const std::string english = program.LoadString(id, Language::English);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_NE(program.LoadString(id, Language::TraditionalChinese), english) << id;
    EXPECT_NE(program.LoadString(id, Language::SimplifiedChinese), english) << id;
  }
  EXPECT_EQ(program.LoadString(qelres::kMsgFromHost, Language::English), "Messgae comes from Host:\n\n%1");
  for (Language language : {Language::English, Language::TraditionalChinese, Language::SimplifiedChinese}) {
    const std::string text = program.LoadString(qelres::kMsgFromHost, language);
    // The first and the last find agree only if %1 does not occur twice.
    EXPECT_EQ(text.find("%1"), text.rfind("%1"));
    // A percent sign ahead of %1 would be found first and break the match. In the English text
    // both finds give 26, just after the two newlines.
    EXPECT_EQ(text.find('%'), text.find("%1"));
  }
}

}  // namespace
