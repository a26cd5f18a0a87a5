// The wait dialog and the system warning under the offscreen platform.

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "grab.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellframes/system_warning_dialog.h"
#include "qelshellframes/wait_dialog.h"

namespace {

namespace fs = std::filesystem;
using platform::Language;

// Gives each test a folder for its pictures and puts the active language back afterwards, as the
// language is shared by the whole process.
class ShellDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("qel-dialogs-" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    platform::SetActiveLanguage(std::nullopt);
    fs::remove_all(m_folder);
  }
  fs::path m_folder;
};

// What the wait dialog's work saw while it ran.
struct WorkSeen {
  int calls = 0;
  bool visible = false;
  bool waitCursor = false;
  // Set by a timer that can fire only when events are processed, so it stays false if no loop ran.
  bool loopRan = false;
  CWaitDlg* dialog = nullptr;
  fs::path grabFolder;
  const char* grabName = nullptr;
  bool grabbed = false;
};

// A plain function pointer cannot capture anything, so the address of the WorkSeen travels in the
// integer argument. The findings are recorded here and checked after DoModal has returned.
void Work(std::uintptr_t argument) {
  auto* seen = reinterpret_cast<WorkSeen*>(argument);
  ++seen->calls;
  seen->visible = seen->dialog->isVisible();
  // overrideCursor is null when no cursor is set, so that is tested before the shape is read.
  seen->waitCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  seen->grabbed = SaveGrab(*seen->dialog, seen->grabFolder, seen->grabName);
}

TEST_F(ShellDialogs, TheWaitDialogRunsItsWorkOnceWithoutALoop) {
  struct Case {
    Language language;
    const char* message;
    const char* grab;
  };
  for (const Case& c : {Case{Language::English, "Store system data now, Please wait...", "wait_dialog_en.png"},
                        Case{Language::TraditionalChinese, "儲存系統資料中,請稍候...", "wait_dialog_zh_tw.png"},
                        Case{Language::SimplifiedChinese, "储存系统资料中,请稍候...", "wait_dialog_zh_cn.png"}}) {
    SCOPED_TRACE(c.grab);
    platform::SetActiveLanguage(c.language);
    QWidget main;
    main.resize(640, 480);
    main.show();
    WorkSeen seen;
    seen.grabFolder = m_folder;
    seen.grabName = c.grab;
    CWaitDlg dialog(&Work, reinterpret_cast<std::uintptr_t>(&seen), &main);
    // Set after construction, because the dialog needs the address of `seen` and `seen` needs that
    // of the dialog. The work runs only in DoModal, by which time both are known.
    seen.dialog = &dialog;
    // Queued before DoModal, so any event processing in there would fire it and set loopRan.
    QTimer::singleShot(0, [&] { seen.loopRan = true; });
    // No button is pressed; the dialog ends by itself with IDOK when the work is done.
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_TRUE(seen.grabbed);
    EXPECT_FALSE(seen.loopRan) << "no loop while the work runs, nor after";
    EXPECT_FALSE(dialog.isVisible());
    // The wait cursor seen during the work must be taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(platform::GetItemText(dialog.GetDlgItem(qelframes::IDC_MESSAGE)), c.message);

    // The message and margins of four dialog units, in the enlarged bold font.
    const QSize text = QFontMetrics(dialog.GetMessageFont()).size(Qt::TextSingleLine, QString::fromUtf8(c.message));
    const int dx = platform::DialogBaseUnitX(&dialog);
    // Four dialog units are one base unit across but half a base unit down, as a base unit counts
    // four horizontal and eight vertical dialog units.
    const int dy = platform::DialogBaseUnitY(&dialog) / 2;
    // Across there is one dx outside the message rectangle and one inside it on each side; down
    // there is one dy above and below. With a text of 200 by 20, dx 7 and dy 8, the dialog is 228
    // by 36 and the rectangle starts at (7, 8) and is 214 by 20.
    EXPECT_EQ(dialog.size(), QSize(text.width() + 4 * dx, text.height() + 2 * dy));
    EXPECT_EQ(dialog.GetMessageRect(), QRect(dx, dy, text.width() + 2 * dx, text.height()));
    EXPECT_TRUE(dialog.GetMessageFont().bold());
    EXPECT_DOUBLE_EQ(dialog.GetMessageFont().pointSizeF(), dialog.font().pointSizeF() + 3);
    // Lets the queued timer fire while `seen` still exists; it holds a reference to it and would
    // otherwise fire in a later round.
    QApplication::processEvents();
  }
}

TEST_F(ShellDialogs, TheSystemWarningContinuesOrCancels) {
  struct Case {
    Language language;
    bool check;
    int button;
    int result;
    // TRUE in the first case alone: the second leaves the box clear, and the third checks it but
    // cancels, which discards the choice.
    BOOL dontShowAgain;
    const char* caption;
    const char* grab;
  };
  const Case cases[] = {
      {Language::English, true, platform::IDOK, platform::IDOK, TRUE, "System Warning", "system_warning_en.png"},
      {Language::English, false, platform::IDOK, platform::IDOK, FALSE, "System Warning", nullptr},
      {Language::TraditionalChinese, true, platform::IDCANCEL, platform::IDCANCEL, FALSE, "系統警告",
       "system_warning_zh_tw.png"},
      {Language::SimplifiedChinese, false, platform::IDCANCEL, platform::IDCANCEL, FALSE, "系统警告",
       "system_warning_zh_cn.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    platform::SetActiveLanguage(c.language);
    CSystemWarningDlg dialog(nullptr);
    // Starts true so that the case without a picture name passes the check below.
    bool grabbed = true;
    // Runs inside the modal loop. The click on the button at its end is what lets DoModal return.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(qelframes::IDC_DONT_SHOW));
      ASSERT_NE(box, nullptr);
      // The member's initial FALSE must have reached the box before the case clicks it.
      EXPECT_FALSE(box->isChecked());
      if (c.check) box->click();
      if (c.grab != nullptr) grabbed = SaveGrab(dialog, m_folder, c.grab);
      qobject_cast<QPushButton*>(dialog.GetDlgItem(c.button))->click();
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.m_bDontShowAgain, c.dontShowAgain);
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
    EXPECT_TRUE(grabbed);
  }
}

}  // namespace
