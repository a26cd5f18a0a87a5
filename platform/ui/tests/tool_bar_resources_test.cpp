/*
 * These tests cover the tool bar table and the tips: a bar is looked up by module and id, a tip is
 * cut out of a command's string, and the registered ids are listed. What a test registers stays in
 * a table shared by the whole process, so the list test counts its own ids instead of comparing
 * the complete list.
 */
#include <algorithm>
#include "platform/tool_bar_resources.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ToolBarResources, AToolBarIsFoundInItsModuleOnly) {
  ResourceModule library("ToolBarLibrary");
  SetToolBarResource(&library, 1008, ToolBarResource{16, 15, {10018, 0, 10019}});
  const auto found = LoadToolBarResource(&library, 1008);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->commands, (std::vector<UINT>{10018, 0, 10019}));
  EXPECT_EQ(found->imageWidth, 16);
  // Null resolves to the program's own module, so this shows that the library's entry is not
  // visible there.
  EXPECT_FALSE(LoadToolBarResource(nullptr, 1008).has_value());
  EXPECT_FALSE(LoadToolBarResource(&library, 1009).has_value());
}

TEST(ToolBarResources, ATipIsTheSecondLineOfTheCommandsStringCutOnACharacterBoundary) {
  std::string han;  // U+4E2D, three bytes each: 27 of them make 81 bytes
  for (int i = 0; i < 27; ++i) han += "\xE4\xB8\xAD";
  const StringEntry strings[] = {
      {10051, "Go to the home page\nTickora Home (F2)", nullptr, nullptr},
      {10052, "No tip here", nullptr, nullptr},
      {10053, nullptr, nullptr, nullptr},
  };
  ResourceModule module("ToolTips", strings);
  module.SetString(Language::English, 10053, "prompt\n" + han);
  EXPECT_EQ(CommandToolTip(&module, 10051), "Tickora Home (F2)");
  EXPECT_EQ(CommandToolTip(&module, 10052), "");
  EXPECT_EQ(CommandToolTip(&module, 4711), "");
  // 26 whole characters take 78 bytes, and the 79th would be the first byte of the 27th.
  EXPECT_EQ(CommandToolTip(&module, 10053), han.substr(0, 78));  // 79 bytes would split a character
}

TEST(ToolBarResources, EveryRegisteredIdIsListedOnceWhateverItsModule) {
  ResourceModule library("ListedBars");
  SetToolBarResource(nullptr, 2301, ToolBarResource{16, 15, {1}});
  SetToolBarResource(&library, 2301, ToolBarResource{16, 15, {2}});
  SetToolBarResource(&library, 2299, ToolBarResource{16, 15, {3}});
  const std::vector<int> ids = RegisteredToolBarIds();
  // Two modules registered 2301, yet the id appears once. 2299 was added last and still sorts in
  // front of it.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2301), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2299), 1);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

}  // namespace
