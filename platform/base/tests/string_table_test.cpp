/*
 * Checks how a locale name selects a language, how a module's strings follow the active language,
 * and how the current module is switched for a scope. The active language and current module are
 * shared state, so each test must put them back.
 */
#include "platform/string_table.h"

#include <gtest/gtest.h>

namespace {

using platform::Language;

TEST(Language, FollowsTheLocaleName) {
  struct Case {
    const char* locale;
    Language language;
  } cases[] = {
      {"zh_TW.UTF-8", Language::TraditionalChinese}, {"zh_HK", Language::TraditionalChinese},
      {"zh_CN.GB2312", Language::SimplifiedChinese},  {"zh_SG.UTF-8", Language::SimplifiedChinese},
      {"en_US.UTF-8", Language::English},             {"de_DE", Language::English},
      {"C", Language::English},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(ResourceModule, LoadsInTheActiveLanguageAndFallsBackToEnglish) {
  const platform::StringEntry entries[] = {
      {1, "One", "壹", "一"},
      {2, "Two", nullptr, nullptr},
  };
  platform::ResourceModule module("test", entries);
  platform::SetActiveLanguage(Language::TraditionalChinese);
  EXPECT_EQ(module.LoadString(1), "壹");
  // Entry 2 has no Chinese text, so the English one is used; an unknown number, as below, gives an
  // empty string.
  EXPECT_EQ(module.LoadString(2), "Two");
  EXPECT_EQ(module.LoadString(3), "");
  platform::SetActiveLanguage(Language::SimplifiedChinese);
  EXPECT_EQ(module.LoadString(1), "一");
  // Clears the forced language, which would otherwise carry over into later tests.
  platform::SetActiveLanguage(std::nullopt);
}

TEST(ResourceModule, ScopedCurrentModuleRestoresThePrevious) {
  platform::ResourceModule library("library");
  EXPECT_EQ(platform::CurrentResourceModule(), &platform::ProgramModule());
  {
    // The inner braces end the scope object before the last check, which then sees the program
    // module again.
    platform::ScopedResourceModule scope(&library);
    EXPECT_EQ(platform::CurrentResourceModule(), &library);
  }
  EXPECT_EQ(platform::CurrentResourceModule(), &platform::ProgramModule());
}

}  // namespace
