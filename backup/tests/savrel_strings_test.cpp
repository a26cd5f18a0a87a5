/*
 * Checks the message texts, the formatter that fills them and the mapping from errno values to
 * system error messages. AddSavrelStrings has to run before texts are looked up by id, since it
 * registers them with the program module. The formatter and the errno mapping are compared with
 * fixed texts.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/string_table.h"
#include "savrelcore/savrel_strings.h"

namespace savrel {
namespace {

TEST(SavrelStrings, EveryTextInThreeLanguagesWithTheSamePlaceholders) {
  AddSavrelStrings();
  // Collects the character after each percent sign, so "Entry %d is %s" gives "ds". A translation
  // that drops or reorders a placeholder would receive the wrong arguments.
  const auto placeholders = [](const std::string& text) {
    std::string marks;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '%') marks += text[++i];
    return marks;
  };
  for (std::uint32_t id = 101; id < 150; ++id) {
    const std::string english = platform::ProgramModule().LoadString(id, platform::Language::English);
    // Ids in the range without an English text are gaps and are skipped.
    if (english.empty()) continue;
    for (auto language : {platform::Language::TraditionalChinese, platform::Language::SimplifiedChinese}) {
      const std::string text = platform::ProgramModule().LoadString(id, language);
      // The version text may be the same in every language and only has to exist; other texts must
      // differ from the English one.
      EXPECT_NE(text, id == IDS_VERSION ? "" : english) << id;
      EXPECT_EQ(placeholders(text), placeholders(english)) << id;
    }
  }
  EXPECT_EQ(LoadText(IDS_TITLE).back(), ' ');
}

TEST(SavrelStrings, FormatFillsPlaceholdersInOrder) {
  EXPECT_EQ(FormatText("%s  is running,please exit %s ", {"Qel", "Qel"}), "Qel  is running,please exit Qel ");
  EXPECT_EQ(FormatText("Entry %d is %s", {"2", "a.ini"}), "Entry 2 is a.ini");
  // Only known placeholders are replaced: "% " and "%x" stay as they are, and a %s with no
  // argument left becomes empty.
  EXPECT_EQ(FormatText("100% %x %s", {}), "100% %x ");
}

TEST(SavrelStrings, SystemErrorTexts) {
  const struct {
    int error;
    std::uint32_t code;
    const char* text;
    bool errorCaption;
  } cases[] = {
      {EROFS, 19, "The media is write protected.", true},
      {EEXIST, 183, "The file name or directory name you specified has existed!", true},
      {EACCES, 82, "The directory or file cannot be created!", false},
      {ENOSPC, 112, "There is not enough space on the disk!", false},
      {ENOTDIR, 267, "The directory name is invalid.", false},
      {ENAMETOOLONG, 206, "The filename or extentsion is too long.", false},
      {EXDEV, 0xFFFFFFFF, "Unknown Error!", false},
  };
  for (const auto& c : cases) {
    const SystemErrorMessage message = SystemErrorFromErrno(c.error);
    EXPECT_EQ(message.code, c.code) << c.error;
    EXPECT_EQ(message.text, c.text) << c.error;
    EXPECT_EQ(message.errorCaption, c.errorCaption) << c.error;
  }
  // Zero means no error and must not fall into the "Unknown Error!" default that EXDEV gets.
  EXPECT_EQ(SystemErrorFromErrno(0).code, 0u);
  EXPECT_TRUE(SystemErrorFromErrno(0).text.empty());
}

}  // namespace
}  // namespace savrel
