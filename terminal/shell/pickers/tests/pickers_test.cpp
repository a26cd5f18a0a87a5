/*
 * Tests the symbol pickers from the parts up to whole dialogs: first the combo boxes and the
 * store's text conversion, then the symbol settings dialog, then saving a list under a name. The
 * fixtures build on each other: SymbolSettings adds helpers that open and operate the dialog, and
 * SaveList adds running the save dialog and reading back what was stored. Helpers turn boxes,
 * lists and code arrays into string vectors, so one comparison checks both content and order.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "picker_fixture.h"
#include "platform/dialog_items.h"
#include "qelpickers/store_text.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelpickers/symbol_list_ctrl.h"
#include "qelpickers/symbol_settings_dlg.h"

namespace {

using namespace pickertest;
using qel::CSymbolCodeArray;

std::vector<std::string> Items(const QComboBox& box) {
  std::vector<std::string> items;
  for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
  return items;
}

// Cuts a packed run into codes of four bytes, so "IBM 7203" gives "IBM " and "7203". The blank
// belongs to the code and is kept.
std::vector<std::string> Codes(const std::string& run) {
  std::vector<std::string> codes;
  for (std::size_t at = 0; at + 4 <= run.size(); at += 4) codes.push_back(run.substr(at, 4));
  return codes;
}

std::vector<std::string> Codes(const CSymbolCodeArray& array) {
  std::vector<std::string> codes;
  char code[5];
  for (int i = 0; i < array.GetSize(); ++i) {
    array.GetAt(i, code);
    // Takes exactly four bytes instead of reading up to a terminator, which keeps the padding of
    // "IBM " in the comparison.
    codes.emplace_back(code, 4);
  }
  return codes;
}

CSymbolCodeArray Array(std::initializer_list<const char*> codes) {
  CSymbolCodeArray array;
  for (const char* code : codes) array.Add(code);
  return array;
}

// Reads the first column of each row, including the empty one after the last symbol. That is why
// expected lists end in "".
std::vector<std::string> Rows(const qel::CSymbolListCtrl& list) {
  std::vector<std::string> rows;
  for (int row = 0; row < list.GetItemCount(); ++row) rows.push_back(list.GetItemText(row, 0));
  return rows;
}

using PickerTest = PickerStore;

// GONE is asked for but not in the store, so it gets no item. NYSE and TKYO were not asked for and
// are gathered under the last item.
TEST_F(PickerTest, ExchangeBoxListsTheNamedOnesAndGathersTheRestUnderOthers) {
  qel::CExchangeComboBox box;
  const char* listed[] = {"HKSE", "frex", "GONE"};
  box.Fill(3, listed);
  EXPECT_EQ(Items(box), (std::vector<std::string>{"Hong Kong", "Forex", "Others"}));
  EXPECT_EQ(Codes(*box.GetCodes(0)), (std::vector<std::string>{"0005", "0011", "ABCD", "abcd"}));
  // An empty string and nullopt mean different things: the first is an exchange that exists
  // without quotes, the second an index or exchange that is not there.
  EXPECT_EQ(box.GetCodes(1), std::string()) << "an exchange without quotes holds no codes";
  const std::vector<std::string> others = Codes(*box.GetCodes(2));
  EXPECT_EQ(others, (std::vector<std::string>{"IBM ", "7203"}));
  EXPECT_EQ(box.GetCodes(3), std::nullopt);

  // The codes stay with the item once taken; a vanished exchange gives nothing.
  box.Fill(1, listed);
  // The box was filled while HKSE still existed, so its item remains. Only asking for its codes
  // reveals that the exchange is gone.
  ASSERT_TRUE(TessaryDelExchangeSymbol("HKSE"));
  EXPECT_EQ(box.GetCodes(0), std::nullopt);
}

// A group with two sectors gives three items, one for each sector and one for the group as a
// whole, whose sector is 0. GRP2 is not listed by name and so its code lies in the "Others" item.
TEST_F(PickerTest, PageGroupBoxPutsEachSectorBeforeItsGroup) {
  AddPageGroup("GRP1", "Warrants");
  for (auto [number, name] : {std::pair{1, "Calls"}, std::pair{2, "Puts"}}) {
    // Zeroed first, so the fields not set here reach the store as zero and not as leftover memory.
    tagQZISectorDef sector{};
    sector.sector = static_cast<std::uint16_t>(number);
    Fill(sector.name, name);
    ASSERT_TRUE(TessaryAddPageGroupSectorDef("GRP1", &sector));
  }
  AddPageGroup("GRP2", "News");
  qel::CPageGroupComboBox box;
  const char* listed[] = {"GRP1"};
  box.Fill(1, listed);
  EXPECT_EQ(Items(box), (std::vector<std::string>{"Warrants - Calls", "Warrants - Puts", "Warrants", "Others"}));
  EXPECT_EQ(box.GetCategory(1)->sector, 2);
  EXPECT_EQ(box.GetCategory(2)->sector, 0);
  EXPECT_EQ(box.GetCategory(3)->others, "GRP2");
}

// The box holds two codes that differ only in case, so a search that ignored case would find index
// 0 for both. "Abcd" matches neither and gives -1.
TEST_F(PickerTest, SymbolBoxTellsCodesApartByCase) {
  qel::CSymbolComboBox box;
  box.AddSymbol("abcd");
  box.AddSymbol("ABCD");
  box.AddSymbol("IBM ");
  EXPECT_EQ(box.FindSymbol("ABCD"), 1);
  EXPECT_EQ(box.FindSymbol("abcd"), 0);
  EXPECT_EQ(box.FindSymbol("IBM "), 2);
  EXPECT_EQ(box.FindSymbol("Abcd"), -1);
  // Four bytes with no room for a terminator, so the strings below are built with an explicit
  // length.
  char code[4];
  ASSERT_TRUE(box.GetCodeAt(2, code));
  EXPECT_EQ(std::string(code, 4), "IBM ");
  box.setCurrentIndex(1);
  // Index -1 asks for the current item, while 3 is past the end of three items and fails.
  ASSERT_TRUE(box.GetCodeAt(-1, code));
  EXPECT_EQ(std::string(code, 4), "ABCD");
  EXPECT_FALSE(box.GetCodeAt(3, code));
}

TEST_F(PickerTest, StoreNamesAreCutOnACharacterBoundary) {
  // 31 ASCII bytes and the lead byte of a Big5 pair: the half character goes.
  std::string field(31, 'a');
  field += "\xA4\xA4";
  // The input is 33 bytes long. A cut at 32 falls inside the pair, and the half left over is
  // dropped, leaving the 31 letters.
  EXPECT_EQ(qel::StoreNameText(field.data(), field.size()), std::string(31, 'a'));
  const std::string big5 = "\xA4\xA4\xA4\xE5  ";  // 中文 and blanks
  // Two byte pairs become two characters, and the blanks that pad the field are removed.
  EXPECT_EQ(qel::StoreNameText(big5.data(), big5.size()), "中文");
  EXPECT_EQ(*qel::StoreNameBytes("中文"), "\xA4\xA4\xA4\xE5");
}

class SymbolSettings : public PickerStore {
 protected:
  // Creates the dialog without a modal loop, so a test can press buttons and read the lists
  // directly between steps. The caller owns it.
  std::unique_ptr<qel::CSymbolSettingsDlg> Open(const CSymbolCodeArray& codes) {
    auto dialog = std::make_unique<qel::CSymbolSettingsDlg>(codes);
    EXPECT_TRUE(dialog->Create(static_cast<unsigned>(qel::IDD_SYMBOL_SETTINGS), nullptr));
    Settle();
    return dialog;
  }
  static bool Enabled(const qel::CSymbolSettingsDlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
  static void Press(const qel::CSymbolSettingsDlg& dialog, int id) {
    static_cast<QPushButton*>(dialog.GetDlgItem(id))->click();
    Settle();
  }
  // Types into the row's cell and ends with Enter.
  static void Type(qel::CSymbolListCtrl& list, int row, const char* text) {
    QLineEdit* edit = list.EditLabel(row);
    // EditLabel gives null when the row cannot be edited. The assertion then leaves this helper
    // before the pointer is used.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
  }
};

// Of the three codes given, XXXX is not in the store, so two filled rows and the empty one remain.
TEST_F(SymbolSettings, OpensOnTheCodesWithTheExchangesAndTheirQuotes) {
  auto dialog = Open(Array({"0005", "IBM ", "XXXX"}));
  qel::CSymbolListCtrl& list = *dialog->GetList();
  EXPECT_EQ(dialog->windowTitle(), "Symbol Settings (Maximum 25 symbols)");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"5", "IBM", ""})) << "an unknown code is left out";
  EXPECT_EQ(list.GetItemText(0, 1), "HSBC");
  EXPECT_EQ(list.GetSelected(), 0);
  EXPECT_EQ(Items(*dialog->GetCategoryBox()), (std::vector<std::string>{"Hong Kong", "Forex", "Others"}));
  EXPECT_EQ(Items(*dialog->GetNameBox()), (std::vector<std::string>{"0005", "0011", "ABCD", "abcd"}));
  // Row 0 is selected, so there is nowhere further up to go, while IBM below it makes Down
  // possible.
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_UP));
  EXPECT_TRUE(Enabled(*dialog, qel::IDC_SYMBOL_DOWN));
  EXPECT_TRUE(Enabled(*dialog, qel::IDC_SYMBOL_DELETE));
  EXPECT_TRUE(Enabled(*dialog, qel::IDC_SYMBOL_ADD));
  Grab(dialog.get(), "symbol_settings_en");

  // Forex has no quotes; Others holds those of New York and Tokyo.
  dialog->GetCategoryBox()->setCurrentIndex(1);
  EXPECT_EQ(dialog->GetNameBox()->count(), 0);
  // With no name to choose, the name box has no current item and Add has nothing to insert.
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_ADD));
  dialog->GetCategoryBox()->setCurrentIndex(2);
  EXPECT_EQ(Items(*dialog->GetNameBox()), (std::vector<std::string>{"IBM", "7203"}));

  // An exchange the store lost leaves the box when chosen.
  ASSERT_TRUE(TessaryDelExchangeSymbol("frex"));
  dialog->GetCategoryBox()->setCurrentIndex(1);
  EXPECT_EQ(Items(*dialog->GetCategoryBox()), (std::vector<std::string>{"Hong Kong", "Others"}));
  EXPECT_EQ(dialog->GetCategoryBox()->currentIndex(), 0);
  EXPECT_EQ(dialog->GetNameBox()->count(), 4);
}

// Every expected selection depends on the steps before it, so the order of the presses matters
// throughout.
TEST_F(SymbolSettings, UpDownAddAndDeleteKeepTheSelectionOnTheirRow) {
  auto dialog = Open(Array({"0005", "IBM "}));
  qel::CSymbolListCtrl& list = *dialog->GetList();
  Press(*dialog, qel::IDC_SYMBOL_DOWN);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"IBM", "5", ""}));
  EXPECT_EQ(list.GetSelected(), 1);
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_DOWN)) << "the last filled row";
  Press(*dialog, qel::IDC_SYMBOL_UP);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"5", "IBM", ""}));

  // Add puts the name box's symbol after the selected row and steps the box on.
  dialog->GetNameBox()->setCurrentIndex(1);
  // Row 0 is selected, so the new symbol goes to position 1, and the name box steps from index 1
  // to 2, ready for the next Add.
  Press(*dialog, qel::IDC_SYMBOL_ADD);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"5", "11", "IBM", ""}));
  EXPECT_EQ(list.GetSelected(), 1);
  EXPECT_EQ(dialog->GetNameBox()->currentIndex(), 2);
  // A symbol already listed moves to the new place.
  dialog->GetNameBox()->setCurrentIndex(0);
  list.Select(2);
  // Row 2 is selected, which asks for position 3. Removing 5 from row 0 shifts the others up, so
  // it ends in row 2 and the list does not grow.
  Press(*dialog, qel::IDC_SYMBOL_ADD);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"11", "IBM", "5", ""}));

  list.Select(1);
  Press(*dialog, qel::IDC_SYMBOL_DELETE);
  // The first Delete removes IBM and leaves row 1 selected, now holding 5. The second removes that
  // one too, and the selection falls back to row 0.
  Press(*dialog, qel::IDC_SYMBOL_DELETE);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"11", ""}));
  EXPECT_EQ(list.GetSelected(), 0) << "the last filled row";
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_DELETE)) << "one symbol is left";

  static_cast<QPushButton*>(dialog->GetDlgItem(platform::IDOK))->click();
  // GetCodes reflects the edits only after OK has copied the rows out of the list.
  EXPECT_EQ(Codes(dialog->GetCodes()), (std::vector<std::string>{"0011"}));
}

// Types in three ways: a text that matches no symbol, a new symbol on the empty row, and a symbol
// already listed elsewhere.
TEST_F(SymbolSettings, TypedSymbolsAreResolvedAndADuplicateMoves) {
  auto dialog = Open(Array({"0005", "abcd", "IBM "}));
  qel::CSymbolListCtrl& list = *dialog->GetList();
  Type(list, 2, "nothing");
  EXPECT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].text, "Symbol not found");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"5", "abcd", "IBM", ""})) << "the cell keeps its text";

  // "ABCD" is another symbol than "abcd".
  Type(list, 3, "ABCD");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"5", "abcd", "IBM", "ABCD", ""}));
  // Typing a listed symbol on another row moves it there; the selection follows it.
  Type(list, 3, "5");
  // Row 3 held ABCD, which 5 replaces. The old 5 in row 0 goes away as well, so the rows move up
  // and the typed one ends in row 2.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"abcd", "IBM", "5", ""}));
  EXPECT_EQ(list.GetSelected(), 2);
  CSymbolCodeArray codes;
  list.GetCodes(codes);
  EXPECT_EQ(Codes(codes), (std::vector<std::string>{"abcd", "IBM ", "0005"}));
  Grab(dialog.get(), "symbol_settings_typed");
}

// Fills the list to its limit with the codes Q100 to Q124, each exactly four bytes long.
TEST_F(SymbolSettings, AFullListTakesNoMore) {
  CSymbolCodeArray many;
  for (int i = 0; i < 25; ++i) {
    const std::string code = "Q" + std::to_string(100 + i);
    AddQuote(code, "NYSE", 2, code, "Many");
    many.Add(code.c_str());
  }
  auto dialog = Open(many);
  qel::CSymbolListCtrl& list = *dialog->GetList();
  EXPECT_EQ(list.GetSymbolCount(), 25);
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_ADD));
  // Rows count from 0, so the 25 symbols occupy 0 to 24 and row 25 is the empty one.
  list.Select(25);
  // Called directly, so the check does not rest on a list notification having arrived.
  dialog->UpdateButtons();
  EXPECT_FALSE(Enabled(*dialog, qel::IDC_SYMBOL_EDIT)) << "the empty row of a full list";
  EXPECT_EQ(list.EditLabel(25), nullptr);
  EXPECT_EQ(list.InsertRow(-1, "0005", TRUE), -1);
  ASSERT_NE(list.EditLabel(3), nullptr) << "a filled row can always be edited";
  // Ends the open editor before the dialog is destroyed at the end of the test.
  list.EndLabelEdit(true);
}

// Removes blanks at both ends only. For " abc " the first letter is at 1 and the last at 3, giving
// a length of 3. A text of blanks alone has no first letter and gives "".
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class SaveList : public SymbolSettings {
 protected:
  // Runs the Save File dialog with `name`, answering its questions in turn.
  int Save(const std::string& name, std::initializer_list<int> answers, bool* stayed = nullptr) {
    // The answers are queued before the dialog runs, since its questions come up while the click
    // on OK is still being handled.
    for (int answer : answers) m_messages.Answer(answer);
    qel::CSaveListDlg save;
    save.m_name = name;
    save.m_codes = Array({"0005", "IBM "});
    bool open = false;
    OnNextModal([&open](QWidget* modal) {
      ASSERT_NE(modal, nullptr);
      static_cast<QPushButton*>(platform::FindDlgItem(modal, platform::IDOK))->click();
      // A refused or unconfirmed name leaves the dialog open. It is then cancelled, because
      // DoModal would otherwise not return and the test would hang.
      open = modal->isVisible();
      if (open) static_cast<QPushButton*>(platform::FindDlgItem(modal, platform::IDCANCEL))->click();
    });
    const int result = save.DoModal();
    if (stayed) *stayed = open;
    if (result == platform::IDOK) {
      EXPECT_EQ(save.m_name, Trimmed(name)) << "the name saved is the trimmed one";
    }
    return result;
  }
  std::vector<std::string> Stored(const char* name) {
    CSymbolCodeArray read;
    // The marker is not four characters long, so it cannot be mistaken for a list of codes.
    if (!GetSymbolListFile().ReadList(name, read)) return {"unreadable"};
    return Codes(read);
  }
};

// The name is typed with a blank in front, yet must be recognized as the stored "abc". No leaves
// the old list in place, and Yes replaces it.
TEST_F(SaveList, ATrimmedNameThatExistsIsOverwrittenOnlyAfterYes) {
  CSymbolCodeArray old = Array({"0011"});
  ASSERT_TRUE(GetSymbolListFile().WriteList("abc", old));
  bool stayed = false;
  EXPECT_EQ(Save(" abc", {platform::IDNO}, &stayed), platform::IDCANCEL);
  EXPECT_TRUE(stayed) << "No keeps the dialog";
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].text, "Duplicate Name.\nDo you want to override it?");
  // MB_DEFBUTTON2 makes No the default among Yes, No and Cancel, so a hasty Enter does not
  // overwrite the list.
  EXPECT_EQ(m_messages.Messages()[0].style,
            platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  EXPECT_EQ(Stored("abc"), (std::vector<std::string>{"0011"}));

  m_messages.Clear();
  EXPECT_EQ(Save(" abc ", {platform::IDYES}), platform::IDOK);
  EXPECT_EQ(Stored("abc"), (std::vector<std::string>{"0005", "IBM "}));
  // Still one item, so the list was replaced and not stored a second time under " abc ".
  EXPECT_EQ(GetSymbolListFile().GetNumberOfItem(), 1);
}

TEST_F(SaveList, EmptyAndOverlongNamesAreRefused) {
  struct Case {
    std::string name;
    const char* message;
  };
  // The limit is counted in Big5 bytes after trimming, not in characters: thirty letters and two
  // Chinese characters make 30 + 4 = 34, and fifteen characters with three letters make 33, both
  // over 32.
  const Case cases[] = {
      {"   ", "Name can not be empty."},
      {std::string(30, 'n') + "中文", "Invalid Name."},  // 32 characters, 34 bytes in Big5
      {"  中中中中中中中中中中中中中中中nnn ", "Invalid Name."},  // 33 bytes once trimmed
      {"smile 😀", "Invalid Name."},  // no Big5 form
  };
  for (const Case& c : cases) {
    m_messages.Clear();
    bool stayed = false;
    // No answers are queued, because these names are refused with a plain message and no question
    // is asked.
    EXPECT_EQ(Save(c.name, {}, &stayed), platform::IDCANCEL) << c.name;
    EXPECT_TRUE(stayed);
    ASSERT_EQ(m_messages.Messages().size(), 1u) << c.name;
    EXPECT_EQ(m_messages.Messages()[0].text, c.message);
  }
  // None of the refused names may have left an entry in the file.
  EXPECT_EQ(GetSymbolListFile().GetNumberOfItem(), 0);
  // 16 Chinese characters fill the 32 bytes exactly.
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "中";
  EXPECT_EQ(Save(sixteen, {}), platform::IDOK);
  EXPECT_EQ(GetSymbolListFile().GetNumberOfItem(), 1);
}

// Goes the whole way from the button in one dialog through the name typed in another to the list
// in the file.
TEST_F(SaveList, SaveAsFromSymbolSettingsRemembersTheName) {
  auto dialog = Open(Array({"0005", "IBM "}));
  OnNextModal([](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    static_cast<QLineEdit*>(platform::FindDlgItem(modal, qel::IDC_LIST_NAME))->setText("Mine");
    Grab(modal, "save_list_en");
    static_cast<QPushButton*>(platform::FindDlgItem(modal, platform::IDOK))->click();
  });
  // The click opens the save dialog, so the steps above run inside this call and it returns only
  // after that dialog has closed.
  Press(*dialog, qel::IDC_SYMBOL_SAVE_AS);
  // The name is kept outside both dialogs, and OnSaveAs offers it again the next time.
  EXPECT_EQ(qel::CSaveListDlg::LastSavedName(), "Mine");
  EXPECT_EQ(Stored("Mine"), (std::vector<std::string>{"0005", "IBM "}));
}

// Set before either dialog is created, so both load their texts in Chinese. The title also shows
// that the limit of 25 is filled into the translated text.
TEST_F(SymbolSettings, TraditionalChineseLooks) {
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  auto dialog = Open(Array({"0005", "IBM "}));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "設定商品 (允許最多 25 個商品)");
  EXPECT_EQ(dialog->GetList()->GetHeaderCtrl()->count(), 2);
  Grab(dialog.get(), "symbol_settings_zh");
  qel::CSaveListDlg save(dialog.get());
  // Created without a modal loop, so it can be pictured and closed here without registered steps.
  ASSERT_TRUE(save.Create(static_cast<unsigned>(qel::IDD_SAVE_LIST), nullptr));
  Grab(&save, "save_list_zh");
  save.close();
}

}  // namespace
