/*
 * Runs the message functions against a recorder that keeps the text and style of each box and
 * supplies its answer. The fixture fixes the language to English and owns a library module that no
 * lookup reaches unless a test passes it or makes it current. Together the tests pin down the
 * search order, the cut to size and the fallback texts.
 */
#include <string>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "platform/message_box.h"

namespace {

using platform::Language;

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetActiveLanguage(Language::English); }
  // The program's module outlives the fixture. A text left under 11002 would hide the shared one
  // in later tests.
  void TearDown() override {
    platform::ProgramModule().RemoveString(Language::English, 11002);
    platform::ProgramModule().RemoveString(Language::English, 40001);
    platform::SetActiveLanguage(std::nullopt);
  }

  // The latest message, or an empty string when none was shown.
  std::string Shown() const { return recorder.Messages().empty() ? "" : recorder.Messages().back().text; }

  platform::MessageBoxRecorder recorder;
  platform::ResourceModule library{"library", std::initializer_list<platform::StringEntry>{{50001, "Library text", "程式庫", "程序库"}}};
};

TEST_F(Messages, ALibrarysCodeShowsItsTextOnlyWithItsModule) {
  _da32SetDllErrCode(&library, 50001, nullptr, 0);
  da32ShowErrMessage();
  EXPECT_EQ(Shown(), "Library text");

  // The same code without a module: neither the program's table nor the shared one has 50001, so
  // the fallback text appears.
  _da32SetErrCode(50001, nullptr, 0);
  da32ShowErrMessage();
  EXPECT_EQ(Shown(), "Unable to load string.");

  // The record still names no module; the text is now found through the current module, the last
  // place LookUpText tries.
  platform::ScopedResourceModule current(&library);
  da32ShowErrMessage();
  EXPECT_EQ(Shown(), "Library text");
}

TEST_F(Messages, TheProgramsTableComesBeforeTheSharedOne) {
  da32ShowMessage(11002, platform::MB_OK, "1", "99");
  EXPECT_EQ(Shown(), "Enter value in range [1 - 99]");

  // Replaces the format as well, so the new text must take the same two strings.
  platform::ProgramModule().SetString(Language::English, 11002, "Between %s and %s, please");
  da32ShowMessage(11002, platform::MB_OK, "1", "99");
  EXPECT_EQ(Shown(), "Between 1 and 99, please");
}

TEST_F(Messages, FormattedTextIsCutTo256BytesAtACharacterBoundary) {
  platform::ProgramModule().SetString(Language::English, 40001, "%s");
  // The text has 200 + 40 one-byte characters and ten of three bytes, 270 bytes in all. Of the 255
  // that fit, 15 remain after the first 240, which is exactly five Chinese characters.
  std::string longText(200, 'a');
  longText += std::string(40, 'b') + "漢字漢字漢字漢字漢字";
  da32ShowMessage(40001, platform::MB_OK, longText.c_str());
  EXPECT_LE(Shown().size(), 255u);
  EXPECT_EQ(Shown(), longText.substr(0, 240) + "漢字漢字漢");
}

TEST_F(Messages, ResetThenShowGivesTheInternalErrorText) {
  _da32SetErrCode(10503, nullptr, 0);
  da32ResetErrCode();
  da32ShowErrMessage();
  EXPECT_EQ(Shown(), "System internal error.");
  EXPECT_EQ(recorder.Messages().back().style, platform::MB_OK);
}

TEST_F(Messages, ShowMessageStrShowsTheTextAsItIs) {
  // Sets the button the recorder reports, which da32ShowMessageStr must pass back unchanged.
  recorder.Answer(platform::IDCANCEL);
  EXPECT_EQ(da32ShowMessageStr("100% sure? %s", platform::MB_OKCANCEL), platform::IDCANCEL);
  EXPECT_EQ(Shown(), "100% sure? %s");
}

TEST_F(Messages, TextsExistInEveryLanguage) {
  platform::SetActiveLanguage(Language::TraditionalChinese);
  da32ShowMessage(10503, platform::MB_OK);
  EXPECT_EQ(Shown(), "記憶體不足。");
  platform::SetActiveLanguage(Language::SimplifiedChinese);
  da32ShowMessage(10503, platform::MB_OK);
  EXPECT_EQ(Shown(), "内存不足。");
  platform::SetActiveLanguage(Language::English);
  da32ShowMessage(13101, platform::MB_OK);
  EXPECT_NE(Shown(), "Unable to load string.");
}

TEST_F(Messages, GetStringUsesTheModuleOfTheRecordHoldingTheId) {
  char buffer[kDa32MessageBytes];
  // The record holds 50001 with the library, so that id is found there. 10524 is not the recorded
  // id and comes from the shared table; 59999 is nowhere, so the call fails but still fills the
  // buffer.
  _da32SetDllErrCode(&library, 50001, nullptr, 0);
  EXPECT_TRUE(da32GetString(50001, buffer));
  EXPECT_STREQ(buffer, "Library text");
  EXPECT_TRUE(da32GetString(10524, buffer));
  EXPECT_STREQ(buffer, "File err: diskFull");
  EXPECT_FALSE(da32GetString(59999, buffer));
  EXPECT_STREQ(buffer, "Unable to load string.");
}

}  // namespace
