/*
 * Checks the find dialog in its two modes, quotes and pages, against a running store. Tests of the
 * lists and presets create the dialog without a modal loop through Open and read its boxes
 * directly. Tests of the message to the opener run DoModal with a RecordingWindow as parent, which
 * notes the code in the dialog each time WM_SYMBOLFOUND arrives.
 */
#include <QPushButton>
#include <string>
#include <vector>

#include "picker_fixture.h"
#include "platform/dialog_items.h"
#include "platform/widget_window.h"
#include "qelpickers/find_dlg.h"
#include "qelpickers/symbol_combo_box.h"

namespace {

using namespace pickertest;

// Stands for the window that opens the dialog: it reads the code while the
// message is being handled, as an opener does.
class RecordingWindow : public QWidget, public platform::WidgetWindow {
 public:
  RecordingWindow() : WidgetWindow(this) {}
  // The message itself carries nothing, both parameters being zero, so the code has to be read
  // from the dialog while the message is handled. A later Find overwrites m_szCode.
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == qel::WM_SYMBOLFOUND) {
      EXPECT_EQ(wParam, 0u);
      EXPECT_EQ(lParam, 0);
      found.push_back(dialog != nullptr ? std::string(dialog->m_szCode) : "no dialog");
    }
    return 0;
  }
  // Not owned. It is set after both objects exist and before the dialog runs, otherwise "no
  // dialog" is recorded.
  qel::CFindDlg* dialog = nullptr;
  std::vector<std::string> found;
};

std::vector<std::string> Items(const QComboBox& box) {
  std::vector<std::string> items;
  for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
  return items;
}

void Press(QWidget* dialog, int id) {
  static_cast<QPushButton*>(platform::FindDlgItem(dialog, id))->click();
  Settle();
}

class FindDialog : public PickerStore {
 protected:
  // Adds a mixed-case code for the sort order, a Forex quote, and page groups of which MISC is
  // expected under "Others".
  void SetUp() override {
    PickerStore::SetUp();
    AddQuote("Abce", "HKSE", 2, "Abce", "Mixed");
    AddQuote("USDJ", "frex", 4, "USDJPY", "Dollar Yen");
    AddPageGroup("HKSE", "Main Board");
    AddPageGroup("HKBK", "Brokers");
    AddPageGroup("HKJC", "Racing");
    AddPageGroup("MISC", "Misc");
    AddPage("0100", "HKSE", "Index");
    AddPage("0101", "HKSE", "Turnover");
    AddPage("0200", "HKBK", "Brokers A");
    AddPage("0300", "HKJC", "Races");
    AddPage("0900", "MISC", "Notes");
  }
  // The mode and the preset are set before Create, so they are in place when the dialog fills its
  // boxes. snprintf keeps the code terminated within m_szCode.
  std::unique_ptr<qel::CFindDlg> Open(BOOL pages, const char* preset) {
    auto dialog = std::make_unique<qel::CFindDlg>();
    dialog->m_bPagesMode = pages;
    std::snprintf(dialog->m_szCode, sizeof dialog->m_szCode, "%s", preset);
    EXPECT_TRUE(dialog->Create(static_cast<unsigned>(qel::IDD_FIND), nullptr));
    Settle();
    return dialog;
  }
};

TEST_F(FindDialog, EachModeListsOnlyItsKindInTextOrder) {
  auto quotes = Open(FALSE, "");
  EXPECT_EQ(quotes->windowTitle(), "Find");
  EXPECT_EQ(Items(*quotes->GetCategoryBox()), (std::vector<std::string>{"Hong Kong", "Forex", "Others"}));
  // Case ignored, ties in byte order: both "ABCD" and "abcd" stay.
  EXPECT_EQ(Items(*quotes->GetNameBox()), (std::vector<std::string>{"0005", "0011", "ABCD", "abcd", "Abce"}));
  EXPECT_EQ(quotes->GetNameBox()->currentIndex(), 0);
  quotes->GetCategoryBox()->setCurrentIndex(2);
  EXPECT_EQ(Items(*quotes->GetNameBox()), (std::vector<std::string>{"7203", "IBM"}));
  Grab(quotes.get(), "find_quotes_en");

  auto pages = Open(TRUE, "");
  EXPECT_EQ(Items(*pages->GetCategoryBox()), (std::vector<std::string>{"Main Board", "Brokers", "Racing", "Others"}));
  EXPECT_EQ(Items(*pages->GetNameBox()), (std::vector<std::string>{"0100", "0101"}));
  pages->GetCategoryBox()->setCurrentIndex(3);
  EXPECT_EQ(Items(*pages->GetNameBox()), (std::vector<std::string>{"0900"}));
}

// A preset counts only in its own mode. 0200 is a page, so in quotes mode it falls back to the
// first category and name, Hong Kong and 0005, just like the unknown XXXX.
TEST_F(FindDialog, PresetSelectsItsCategoryAndName) {
  const struct {
    BOOL pages;
    const char* preset;
    const char* category;
    const char* name;
  } cases[] = {
      {FALSE, "0011", "Hong Kong", "0011"},  {FALSE, "abcd", "Hong Kong", "abcd"},
      {FALSE, "USDJ", "Forex", "USDJ"},      {FALSE, "IBM", "Others", "IBM"},
      {FALSE, "7203", "Others", "7203"},     {FALSE, "XXXX", "Hong Kong", "0005"},
      {FALSE, "0200", "Hong Kong", "0005"},  {TRUE, "0200", "Brokers", "0200"},
      {TRUE, "0900", "Others", "0900"},      {TRUE, "0005", "Main Board", "0100"},
  };
  for (const auto& c : cases) {
    auto dialog = Open(c.pages, c.preset);
    EXPECT_EQ(dialog->GetCategoryBox()->currentText().toStdString(), c.category) << c.preset;
    EXPECT_EQ(dialog->GetNameBox()->currentText().toStdString(), c.name) << c.preset;
  }
}

// Presses Find three times but expects two messages, because the third symbol has been deleted
// from the store by then.
TEST_F(FindDialog, EachFindTellsTheOpenerAndTheDialogStays) {
  RecordingWindow opener;
  qel::CFindDlg dialog(&opener);
  dialog.m_bPagesMode = FALSE;
  std::snprintf(dialog.m_szCode, sizeof dialog.m_szCode, "%s", "0011");
  opener.dialog = &dialog;
  std::vector<bool> open;
  OnNextModal([&](QWidget* modal) {
    ASSERT_EQ(modal, &dialog);
    Press(modal, platform::IDOK);
    open.push_back(modal->isVisible());
    dialog.GetNameBox()->setCurrentIndex(dialog.GetNameBox()->FindSymbol("ABCD"));
    Press(modal, platform::IDOK);
    open.push_back(modal->isVisible());
    // A symbol the store lost meanwhile is not handed on.
    ASSERT_TRUE(TessaryDelQuoteSymbol("ABCD"));
    Press(modal, platform::IDOK);
    // The old code must be cleared as well, or an opener reading m_szCode would still see ABCD.
    EXPECT_STREQ(dialog.m_szCode, "");
    open.push_back(modal->isVisible());
    Press(modal, platform::IDCANCEL);
  });
  // Find never ends the modal loop, so the result is that of the closing Cancel.
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  EXPECT_EQ(opener.found, (std::vector<std::string>{"0011", "ABCD"}));
  EXPECT_EQ(open, (std::vector<bool>{true, true, true}));
}

// The opener is connected as in the test above, so an empty record means that no message was sent,
// not that nobody listened.
TEST_F(FindDialog, CloseTellsTheOpenerNothing) {
  RecordingWindow opener;
  qel::CFindDlg dialog(&opener);
  opener.dialog = &dialog;
  OnNextModal([](QWidget* modal) { Press(modal, platform::IDCANCEL); });
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  EXPECT_TRUE(opener.found.empty());
}

TEST_F(FindDialog, TraditionalChineseLooks) {
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  // Opens on a page that is not in the first group, so the saved picture shows a preset at work.
  auto dialog = Open(TRUE, "0200");
  EXPECT_EQ(dialog->windowTitle(), "尋找");
  Grab(dialog.get(), "find_pages_tw");
}

}  // namespace
