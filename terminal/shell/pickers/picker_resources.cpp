// Dialogs 209 (Find), 219 (Symbol Settings), 220 (Save File) and 225 (Alert) in three languages.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <mutex>

#include "larkwin/dialog_templates.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/win_types.h"
#include "qelpickers/alert_setting_dlg.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelpickers/symbol_list_ctrl.h"
#include "qelres/strings.h"

namespace qel {
namespace {

using larkwin::DialogText;

using larkwin::kCancelText;
using larkwin::kOkText;
// The %d is still in the title when BuildSymbolSettings sets it, since the text goes to the window
// unformatted. The number of symbols is put in by whoever runs the dialog, so each language has to
// keep exactly one %d.
constexpr DialogText kSettingsTitle = {"Symbol Settings (Maximum %d symbols)", "設定商品 (允許最多 %d 個商品)",
                                       "设定商品 (允许最多 %d 个商品)"};
// The letter after & is the keyboard mnemonic; on a label Qt passes it to the label's buddy.
// Letters have to differ within one dialog, so a change here must be checked against the other
// texts of both Symbol Settings and Find.
constexpr DialogText kSector = {"Sec&tor:", "類別(&T):", "类别(&T):"};
constexpr DialogText kName = {"&Name:", "名稱(&N):", "名称(&N):"};
constexpr DialogText kUp = {"&Up", "上移(&U)", "上移(&U)"};
constexpr DialogText kDown = {"&Down", "下移(&D)", "下移(&D)"};
constexpr DialogText kEdit = {"&Edit", "編輯(&E)", "编辑(&E)"};
// L, because D is taken by Down and E by Edit in the same dialog.
constexpr DialogText kDelete = {"De&lete", "刪除(&L)", "删除(&L)"};
constexpr DialogText kAdd = {"&Add", "新增(&A)", "新增(&A)"};
constexpr DialogText kSaveAs = {"Save as...", "另存新檔...", "另存新档..."};
constexpr DialogText kFindTitle = {"Find", "尋找", "寻找"};
constexpr DialogText kClose = {"Close", "關閉", "关闭"};
constexpr DialogText kSaveTitle = {"Save File", "儲存檔案", "储存档案"};
constexpr DialogText kSaveLabel = {"Input file name(Max. 16 characters):", "輸入檔名(最多 16 個字):",
                                   "输入档名(最多 16 个字):"};
constexpr DialogText kSave = {"Save", "儲存", "储存"};
constexpr DialogText kAlertTitle = {"Alert", "設定警示", "设定警示"};
constexpr DialogText kSymbolName = {"Symbol &Name:", "商品名稱(&N):", "商品名称(&N):"};
constexpr DialogText kUpperBound = {"&Upper Bound:", "上限價格(&U):", "上限价格(&U):"};
constexpr DialogText kLowerBound = {"&Lower Bound:", "下限價格(&L):", "下限价格(&L):"};
constexpr DialogText kCurrentSetting = {"Current Se&tting:", "目前設定(&T):", "目前设定(&T):"};
constexpr DialogText kClear = {"&Clear", "清除(&C)", "清除(&C)"};
// A, because C already belongs to Clear beside it.
constexpr DialogText kClearAll = {"Clear &All", "全部清除(&A)", "全部清除(&A)"};

using larkwin::PlaceControl;

// The text is read in the language active while the dialog is built. The placed button is returned
// so that a caller can go on to make it the default one.
QPushButton* Button(QDialog& dialog, const DialogText& text, int id, int left, int top, int width = 75) {
  return PlaceControl(new QPushButton(text.In(platform::ActiveLanguage()), &dialog), id, left, top, width, 24);
}

// Makes the controls under the IDs by which the dialog later finds them, so an ID changed here has
// to change in its handlers too. Qt's default tab order follows the order in which the children
// are made: list, boxes, then buttons.
void BuildSymbolSettings(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kSettingsTitle.In(language));
  dialog.setFixedSize(450, 330);
  // The list gets its parent, place and ID from Create, not from PlaceControl. The rectangle there
  // holds edges, not a size: 10 to 260 is 250 pixels wide and leaves 12 before the column of
  // controls at 272.
  auto* list = new CSymbolListCtrl();
  list->Create(platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER | platform::WS_TABSTOP,
               platform::RECT{10, 10, 260, 318}, &dialog, IDC_SYMBOL_LIST);
  // Labels get ID 0, as nothing looks them up. The box is made inside the setBuddy call because
  // the label needs it to pass on its mnemonic.
  auto* sector = PlaceControl(new QLabel(kSector.In(language), &dialog), 0, 272, 10, 168, 18);
  sector->setBuddy(PlaceControl(new CExchangeComboBox(&dialog), IDC_SYMBOL_CATEGORY, 272, 28, 168, 24));
  auto* name = PlaceControl(new QLabel(kName.In(language), &dialog), 0, 272, 58, 168, 18);
  // Left unsorted, unlike the name box of Find, so symbols stay in the order in which they are
  // added.
  name->setBuddy(PlaceControl(new CSymbolComboBox(&dialog), IDC_SYMBOL_NAME, 272, 76, 168, 24));
  // Two columns of buttons: 272 + 82 ends at 354, the next starts at 358 and ends at 440, ten
  // pixels from the right edge of 450.
  Button(dialog, kUp, IDC_SYMBOL_UP, 272, 114, 82);
  Button(dialog, kDown, IDC_SYMBOL_DOWN, 358, 114, 82);
  Button(dialog, kEdit, IDC_SYMBOL_EDIT, 272, 146, 82);
  Button(dialog, kDelete, IDC_SYMBOL_DELETE, 358, 146, 82);
  Button(dialog, kAdd, IDC_SYMBOL_ADD, 272, 178, 82);
  Button(dialog, kSaveAs, IDC_SYMBOL_SAVE_AS, 358, 178, 82);
  Button(dialog, kOkText, platform::IDOK, 272, 294, 82)->setDefault(true);
  Button(dialog, kCancelText, platform::IDCANCEL, 358, 294, 82);
}

// The category box is made by the dialog for its mode in place of the one here.
void BuildFind(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kFindTitle.In(language));
  dialog.setFixedSize(300, 110);
  auto* sector = PlaceControl(new QLabel(kSector.In(language), &dialog), 0, 10, 14, 70, 18);
  sector->setBuddy(PlaceControl(new QComboBox(&dialog), IDC_SYMBOL_CATEGORY, 84, 10, 206, 24));
  auto* name = PlaceControl(new QLabel(kName.In(language), &dialog), 0, 10, 46, 70, 18);
  auto* names = PlaceControl(new CSymbolComboBox(&dialog), IDC_SYMBOL_NAME, 84, 42, 206, 24);
  // Has to come before the first AddSymbol. The flag only steers where new items go and does not
  // reorder those already in the box.
  names->SetSorted(TRUE);
  name->setBuddy(names);
  // The window's title serves as the caption of the button too. It carries IDOK and is the
  // default, so Enter starts the search through the dialog's OK path.
  Button(dialog, kFindTitle, platform::IDOK, 134, 76)->setDefault(true);
  Button(dialog, kClose, platform::IDCANCEL, 215, 76);
}

// The field gets no length limit here; CSaveListDlg sets it in OnInitDialog. The Save button
// carries IDOK, so pressing it runs the checks of CSaveListDlg::OnOK.
void BuildSaveList(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kSaveTitle.In(language));
  dialog.setFixedSize(300, 100);
  PlaceControl(new QLabel(kSaveLabel.In(language), &dialog), 0, 10, 10, 280, 18);
  PlaceControl(new QLineEdit(&dialog), IDC_LIST_NAME, 10, 32, 280, 24);
  Button(dialog, kSave, platform::IDOK, 134, 66)->setDefault(true);
  Button(dialog, kCancelText, platform::IDCANCEL, 215, 66);
}

// The symbol box stays unsorted: its items keep the grid's row order. The
// plain box under it is the model of its heights and goes when the dialog opens.
void BuildAlertSetting(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kAlertTitle.In(language));
  dialog.setFixedSize(470, 300);
  auto* name = PlaceControl(new QLabel(kSymbolName.In(language), &dialog), 0, 10, 14, 110, 18);
  auto* symbols = PlaceControl(new CSymbolComboBox(&dialog), IDC_ALERT_SYMBOL, 124, 10, 240, 24);
  name->setBuddy(symbols);
  // Same place and size as the symbol box, so that its heights are comparable. It is hidden
  // explicitly because Qt shows a child together with its parent unless told otherwise.
  PlaceControl(new QComboBox(&dialog), IDC_ALERT_SYMBOL_MODEL, 124, 10, 240, 24)->hide();
  auto* upper = PlaceControl(new QLabel(kUpperBound.In(language), &dialog), 0, 10, 46, 110, 18);
  upper->setBuddy(PlaceControl(new QLineEdit(&dialog), IDC_ALERT_UPPER, 124, 42, 140, 24));
  auto* lower = PlaceControl(new QLabel(kLowerBound.In(language), &dialog), 0, 10, 78, 110, 18);
  lower->setBuddy(PlaceControl(new QLineEdit(&dialog), IDC_ALERT_LOWER, 124, 74, 140, 24));
  Button(dialog, kEdit, IDC_ALERT_EDIT, 280, 74, 84);
  auto* current = PlaceControl(new QLabel(kCurrentSetting.In(language), &dialog), 0, 10, 110, 200, 18);
  // Edges again: 10 to 364 lines the list up with the right edge of the symbol box above, 124 +
  // 240. The label's buddy is set after Create, once the list is a child of the dialog.
  auto* list = new CAlertListCtrl();
  list->Create(platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER | platform::WS_TABSTOP,
               platform::RECT{10, 130, 364, 290}, &dialog, IDC_ALERT_LIST);
  current->setBuddy(list);
  Button(dialog, kClear, IDC_ALERT_CLEAR, 376, 130, 84);
  Button(dialog, kClearAll, IDC_ALERT_CLEAR_ALL, 376, 162, 84);
  Button(dialog, kOkText, platform::IDOK, 376, 234, 84)->setDefault(true);
  Button(dialog, kCancelText, platform::IDCANCEL, 376, 266, 84);
}

}  // namespace

// The dialogs' constructors pass the result of this call to their base class, so the templates are
// registered before one is looked up. call_once keeps the registration single even when several
// threads come here first; later calls just return the handle.
platform::ModuleHandle PickerResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Needed by more than the dialogs: CSymbolListCtrl::Fill calls PickerResources for these
    // strings before it loads its column titles.
    qelres::RegisterProgramStrings();
    // Each template is a builder with its title, filed under the dialog's number. A new dialog
    // needs an entry here as well as its builder, or its number leads to no template.
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_FIND), {&BuildFind, kFindTitle});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SYMBOL_SETTINGS),
                                    {&BuildSymbolSettings, kSettingsTitle});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SAVE_LIST), {&BuildSaveList, kSaveTitle});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_ALERT_SETTING),
                                    {&BuildAlertSetting, kAlertTitle});
  });
  // Null stands for the program's own module, the same handle the templates are registered under
  // above. The two have to stay equal for the lookup to succeed.
  return nullptr;
}

}  // namespace qel
