/*
 * Exercises three small parts of the platform layer without a full application: a palette copied
 * by value, the state a command target gives for an item, and the notification a child sends to
 * its parent. The command test puts one target through DoUpdate and then OnCmdMsg, which shows
 * that asking for state does not run the command. The notification test uses a widget that records
 * what reaches its window procedure.
 */
#include <QWidget>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cmd_ui.h"
#include "platform/dialog_items.h"
#include "platform/notify.h"
#include "platform/palette.h"
#include "platform/widget_window.h"

namespace {

using namespace platform;

TEST(CPalette, IsAValueOfVersionAndEntries) {
  CPalette palette;
  EXPECT_FALSE(palette.GetSafeHandle());
  EXPECT_FALSE(palette.CreatePalette({}));
  ASSERT_TRUE(palette.CreatePalette({{255, 0, 0, 0}, {0, 0, 255, 0}, {10, 10, 10, 0}}));
  EXPECT_EQ(palette.GetVersion(), 0x300);
  EXPECT_EQ(palette.GetEntryCount(), 3);
  // By squared distance the asked colour is 3425 from entry 1 (20² + 55²) and 36300 from entry 2,
  // so blue wins clearly.
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(20, 0, 200)), 1);
  EXPECT_EQ(palette.ColourAt(0), RGB(255, 0, 0));
  CPalette copy = palette;
  EXPECT_EQ(copy, palette);
  PALETTEENTRY entry{1, 2, 3, 0};
  // Five entries are asked for from index 2 of a palette of three, so the count is cut to one and
  // a single source entry is enough.
  EXPECT_EQ(copy.SetPaletteEntries(2, 5, &entry), 1u);
  EXPECT_NE(copy, palette);
  PALETTEENTRY read[4];
  EXPECT_EQ(copy.GetPaletteEntries(1, 4, read), 2u);
  EXPECT_EQ(read[1], entry);
  EXPECT_TRUE(copy.DeleteObject());
  EXPECT_EQ(copy.GetEntryCount(), 0);
}

TEST(CCmdUI, TargetsAnswerStateAndUnhandledCommandsGrey) {
  CCmdTarget target;
  int ran = 0;
  target.OnCommand(100, [&] { ++ran; });
  target.OnUpdateCommand(101, [](CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(1);
  });
  target.OnCommand(101, [] {});
  struct Case {
    UINT id;
    BOOL disableIfNoHandler;
    bool answered, enabled;
    int check;
  };
  const Case cases[] = {
      {100, TRUE, false, true, 0},   // a handler and no answer: stays enabled
      {101, TRUE, true, false, 1},   // answered: the target's state
      {102, TRUE, false, false, 0},  // nobody: greyed
      {102, FALSE, false, true, 0},  // nobody, but greying is off
  };
  for (const Case& c : cases) {
    CCmdUI ui;
    ui.m_nID = c.id;
    EXPECT_EQ(ui.DoUpdate(&target, c.disableIfNoHandler) != FALSE, c.answered) << c.id;
    EXPECT_EQ(ui.m_enabled, c.enabled) << c.id;
    EXPECT_EQ(ui.m_check, c.check) << c.id;
  }
  // None of the four updates may run the handler; it runs when the command itself is sent below.
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(target.OnCmdMsg(100, CN_COMMAND, nullptr));
  EXPECT_EQ(ran, 1);
}

class NotifyParent : public QWidget, public WidgetWindow {
 public:
  NotifyParent() : WidgetWindow(this) {}
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_NOTIFY) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    got.push_back({header->hwndFrom, header->idFrom, header->code});
    ids.push_back(wParam);
    // A distinct non-zero answer, so the test can tell the parent's result from the 0 an orphan
    // gets.
    return 7;
  }
  std::vector<NMHDR> got;
  std::vector<WPARAM> ids;
};

TEST(WmNotify, IsSentToTheParentWithTheHeader) {
  NotifyParent parent;
  auto* child = new QWidget(&parent);
  SetDlgCtrlID(child, 1234);
  NMHDR header;
  EXPECT_EQ(SendNotify(child, 0xFFFFFFF0u, &header), 7);
  ASSERT_EQ(parent.got.size(), 1u);
  EXPECT_EQ(parent.got[0].hwndFrom, HandleOf(child));
  EXPECT_EQ(parent.got[0].idFrom, 1234u);
  EXPECT_EQ(parent.got[0].code, 0xFFFFFFF0u);
  EXPECT_EQ(parent.ids[0], 1234u);
  QWidget orphan;
  EXPECT_EQ(SendNotify(&orphan, 1, &header), 0);
}

}  // namespace
