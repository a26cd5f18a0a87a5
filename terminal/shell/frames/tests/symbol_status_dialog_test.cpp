// The symbol database status dialog under the offscreen platform.

#include <unistd.h>

#include <QApplication>
#include <QLabel>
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
#include "qelshellframes/symbol_status_dialog.h"

namespace {

namespace fs = std::filesystem;
using platform::Language;

// Beside two good dates there is one digit too few, one too many, a letter, month 13, day 0 and no
// text; each of these gives an empty string.
TEST(SymbolStatusDialog, DatesShowOnlyWhenTheyAreDates) {
  struct Case {
    const char* stored;
    const char* shown;
  } const cases[] = {
      {"20240301", "2024/03/01"}, {"19970101", "1997/01/01"}, {"2024031", ""},  {"202403011", ""},
      {"2024a301", ""},           {"20241301", ""},           {"20240100", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSymbolDatabaseDate(c.stored), c.shown) << c.stored;
}

TEST(SymbolStatusDialog, ShowsTheInstalledDateAndCloseEndsIt) {
  const fs::path folder = fs::temp_directory_path() / ("qel-symstatus-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    Language language;
    const char* date;
    const char* caption;
    const char* shown;
    const char* grab;
  };
  // The third date is not a date, so its dialog opens with an empty label and still closes
  // normally.
  for (const Case& c : {Case{Language::English, "20240301", "Symbol Database refresh status", "2024/03/01",
                             "symbol_status_en.png"},
                        Case{Language::TraditionalChinese, "19970101", "商品資料庫更新狀態", "1997/01/01",
                             "symbol_status_zh_tw.png"},
                        Case{Language::SimplifiedChinese, "bad", "商品数据库更新状态", "", "symbol_status_zh_cn.png"}}) {
    SCOPED_TRACE(c.grab);
    platform::SetActiveLanguage(c.language);
    CSymbolStatusDlg dialog(c.date, nullptr);
    bool grabbed = false;
    // The question marks differ from every expected text. Without them an unread status would
    // equal the expected empty string and pass.
    std::string shown = "?", status = "?", caption;
    // The labels are read inside the modal loop, after OnInitDialog has filled them, and the click
    // on Close then ends the loop.
    QTimer::singleShot(0, [&] {
      shown = qobject_cast<QLabel*>(dialog.GetDlgItem(qelframes::IDC_LAST_UPDATE))->text().toStdString();
      status = qobject_cast<QLabel*>(dialog.GetDlgItem(qelframes::IDC_UPDATE_STATUS))->text().toStdString();
      caption = dialog.windowTitle().toStdString();
      grabbed = SaveGrab(dialog, folder, c.grab);
      qobject_cast<QPushButton*>(dialog.GetDlgItem(platform::IDCANCEL))->click();
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    // The dialog fills in the date alone, so the status label keeps the empty text it was built
    // with.
    EXPECT_EQ(status, "");
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(grabbed);
  }
  // There is no fixture to put the language back, so it is done here for the tests that follow.
  platform::SetActiveLanguage(std::nullopt);
  // Setting QZ_KEEP_GRABS to anything, even to nothing, keeps the folder with the pictures.
  if (!std::getenv("QZ_KEEP_GRABS")) fs::remove_all(folder);
}

}  // namespace
