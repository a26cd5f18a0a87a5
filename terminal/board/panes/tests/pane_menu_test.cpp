/*
 * Checks the pane menu as the program loads it: its texts and command ids in three languages, and
 * the calls that must come back empty-handed. Describe flattens the loaded menu into lines, so a
 * whole menu compares with one list of strings and a failure shows the differing entry.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/frame_wnd.h"
#include "platform/menu_resources.h"
#include "platform/string_table.h"
#include "qelboardpanes/pane_frame.h"
#include "qelres/strings.h"

namespace {

using platform::Language;

// A popup's items as "id text" lines, a popup as its text then its items indented.
void Describe(const platform::MenuResource& items, const std::string& indent, std::vector<std::string>* lines) {
  for (const platform::MenuItem& item : items) {
    if (item.IsSeparator()) lines->push_back(indent + "-");
    else if (item.IsPopup()) {
      lines->push_back(indent + item.text);
      // Each level of nesting adds two spaces, which is why the Split items are expected as "
      // 10005 ..." below their popup's text.
      Describe(item.items, indent + "  ", lines);
    } else lines->push_back(indent + std::to_string(item.id) + " " + item.text);
  }
}

TEST(PaneMenu, ItemsAndIdsInEachLanguage) {
  qelres::RegisterProgramStrings();
  RegisterPaneMenu();
  struct Case {
    Language language;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {Language::English,
       {"&Split", "  10005 &Horizontal", "  10006 &Vertical", "10007 &Delete Pane", "10008 &Zoom", "-",
        "10014 &Find...", "10017 &Print", "10013 &Option..."}},
      {Language::TraditionalChinese,
       {"分割(&S)", "  10005 水平(&H)", "  10006 垂直(&V)", "10007 刪除窗格(&D)", "10008 縮放(&Z)", "-",
        "10014 尋找(&F)...", "10017 列印(&P)", "10013 選項(&O)..."}},
      {Language::SimplifiedChinese,
       {"分割(&S)", "  10005 水平(&H)", "  10006 垂直(&V)", "10007 删除窗格(&D)", "10008 缩放(&Z)", "-",
        "10014 查找(&F)...", "10017 打印(&P)", "10013 选项(&O)..."}},
  };
  for (const Case& c : cases) {
    platform::SetActiveLanguage(c.language);
    std::optional<platform::MenuResource> menu = platform::LoadMenu(kPaneMenuResource);
    ASSERT_TRUE(menu.has_value());
    // The resource holds a single unnamed-in-the-list popup at the top; only its items are
    // described.
    ASSERT_EQ(menu->size(), 1u);
    ASSERT_TRUE(menu->front().IsPopup());
    std::vector<std::string> lines;
    Describe(menu->front().items, "", &lines);
    EXPECT_EQ(lines, c.lines) << static_cast<int>(c.language);
  }
  // The active language is shared by the process, so the choice is cleared for the tests that
  // follow.
  platform::SetActiveLanguage(std::nullopt);
}

TEST(PaneMenu, NothingToTrackWithoutAnOwnerOrAPopup) {
  RegisterPaneMenu();
  EXPECT_EQ(platform::CreatePopupMenu(kPaneMenuResource, 0, nullptr, nullptr), nullptr);
  // Index 1 lies past the menu's only popup, so there is nothing to track.
  EXPECT_FALSE(platform::TrackPopupMenu(kPaneMenuResource, 1, QPoint(), nullptr));
}

}  // namespace
