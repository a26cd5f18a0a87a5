// The area dialog of a pane being deleted, shown modally offscreen.

#include "qelboardview/select_area_dlg.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

namespace {

// Copied out while the dialog is up, because the dialog is destroyed when Show returns.
struct Seen {
  std::vector<bool> enabled;
  // Stays -1 when no radio button is checked.
  int checked = -1;
  std::string title;
  bool stillOpenAfterOk = false;
};

// Looks at the dialog as it shows, then presses OK (and Cancel when OK did not end it).
Seen Show(int mask, int clickSide = -1, int* result = nullptr, int* side = nullptr) {
  Seen seen;
  CSelectAreaDlg dialog(mask, nullptr);
  // Queued before DoModal, which blocks: the timer fires inside the dialog's own loop. Capturing
  // by reference works because Show is still waiting in DoModal when the lambda runs.
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!shown) {
      ADD_FAILURE() << "no dialog";
      return;
    }
    seen.title = shown->windowTitle().toStdString();
    for (int i = 0; i < 4; ++i) {
      auto* radio = qobject_cast<QRadioButton*>(platform::FindDlgItem(shown, CSelectAreaDlg::kFirstRadio + i));
      // A radio button that is missing counts as disabled, so the list has four entries in either
      // case.
      seen.enabled.push_back(radio && radio->isEnabled());
      if (radio && radio->isChecked()) seen.checked = i;
    }
    // Clicked after the state was read, so `enabled` and `checked` describe the dialog as it
    // opened.
    if (clickSide >= 0)
      qobject_cast<QRadioButton*>(platform::FindDlgItem(shown, CSelectAreaDlg::kFirstRadio + clickSide))->click();
    const QString name = QDir(QString::fromStdString(::testing::TempDir()))
                             .filePath(QString("select_area_%1.png").arg(mask));
    shown->grab().save(name);
    qobject_cast<QPushButton*>(platform::FindDlgItem(shown, platform::IDOK))->click();
    // If OK was refused the dialog is still the active modal widget. It has to be rejected here,
    // or DoModal would not return and the test would hang.
    if (QApplication::activeModalWidget() == shown) {
      seen.stillOpenAfterOk = true;
      shown->reject();
    }
  });
  const int ended = dialog.DoModal();
  if (result) *result = ended;
  if (side) *side = dialog.m_nSide;
  return seen;
}

// Bit i of the mask enables radio button i, and the lowest set bit is preselected: 0b1010 enables
// 1 and 3 and chooses 1.
TEST(SelectAreaDialog, OnlyTheMaskedSidesAreOfferedAndTheFirstIsChosen) {
  platform::SetActiveLanguage(platform::Language::English);
  struct Case {
    int mask;
    std::vector<bool> enabled;
    int chosen;
  };
  for (const Case& c : {Case{0b0101, {true, false, true, false}, 0}, Case{0b1010, {false, true, false, true}, 1},
                        Case{0b1000, {false, false, false, true}, 3}, Case{0b1111, {true, true, true, true}, 0}}) {
    SCOPED_TRACE(c.mask);
    // Starts at -2 to tell a side that was not written from -1, the dialog's value for no choice.
    int result = 0, side = -2;
    const Seen seen = Show(c.mask, -1, &result, &side);
    EXPECT_EQ(seen.enabled, c.enabled);
    EXPECT_EQ(seen.checked, c.chosen);
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(side, c.chosen);
    EXPECT_EQ(seen.title, "Select substitutive Browsing Area");
  }
  // Another side clicked is the one read back.
  int side = -2;
  // Mask 0b0101 preselects side 0, so reading back 2 proves that the click counted.
  Show(0b0101, 2, nullptr, &side);
  EXPECT_EQ(side, 2);
}

// With an empty mask nothing can be chosen: OK leaves the dialog open, and the Cancel that follows
// ends it with side -1.
TEST(SelectAreaDialog, OkNeedsAChosenSide) {
  platform::MessageBeepRecorder beeps;
  int result = 0, side = -2;
  const Seen seen = Show(0, -1, &result, &side);
  EXPECT_EQ(seen.enabled, (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(seen.stillOpenAfterOk);
  EXPECT_EQ(result, platform::IDCANCEL);
  EXPECT_EQ(side, -1);
}

TEST(SelectAreaDialog, TextsInTheThreeLanguages) {
  for (auto [language, title] : {std::pair{platform::Language::TraditionalChinese, "選擇替代瀏覽區"},
                                 std::pair{platform::Language::SimplifiedChinese, "选择替代浏览区"}}) {
    platform::SetActiveLanguage(language);
    EXPECT_EQ(Show(0b0001).title, title);
  }
  // Drops the language set by the loop. The load below names its language itself and does not
  // depend on the active one.
  platform::SetActiveLanguage(std::nullopt);
  EXPECT_EQ(platform::ProgramModule().LoadString(12053, platform::Language::English), "Qel real-time quote service");
}

}  // namespace
