/*
 * Stores a symbol list under a name the user types. The text goes from the field to m_name by data
 * exchange; OnOK then trims it, turns it into Big5, checks it, asks before replacing a list of the
 * same name and writes m_codes to the symbol-list file. A refused name, a declined question or a
 * failed write leaves the dialog open for another try, and only a successful write ends it with
 * IDOK.
 */
#include <QApplication>
#include <QLineEdit>
#include <cstring>

#include "cormist/da32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/store_text.h"
#include "qelpickers/symbol_settings_dlg.h"
#include "qelshellcore/user_files.h"
#include "wait_cursor.h"

using namespace platform;

namespace qel {

namespace {

// Counts characters, while OnOK checks bytes: 32 Latin letters fit, but 17 Chinese characters pass
// this limit and are refused later as 34 bytes.
constexpr int kNameCharacters = 32;

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  // For blanks alone there is no first character, and substr would throw on npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CSaveListDlg::CSaveListDlg(QWidget* parent) : CQZDllDialog(PickerResources(), IDD_SAVE_LIST, parent) {}

std::string& CSaveListDlg::LastSavedName() {
  static std::string name;
  return name;
}

BOOL CSaveListDlg::OnInitDialog() {
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_LIST_NAME))) edit->setMaxLength(kNameCharacters);
  CQZDllDialog::OnInitDialog();
  SetEditFocus(GetDlgItem(IDC_LIST_NAME));
  // FALSE tells the framework that the focus is already set, so it does not move it.
  return FALSE;
}

void CSaveListDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_LIST_NAME, m_name); }

void CSaveListDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The container trims names, so the checks and the comparison take the
  // name as it will be stored.
  const std::string name = Trimmed(m_name);
  QWidget* field = GetDlgItem(IDC_LIST_NAME);
  if (name.empty()) {
    da32ShowMessage(kMsgNameEmpty, MB_OK | MB_ICONEXCLAMATION);
    SetEditFocus(field);
    return;
  }
  const std::optional<std::string> stored = StoreNameBytes(name);
  if (!stored || stored->size() > kStoreNameBytes || !CQZDFFile::CheckValidName(stored->c_str())) {
    da32ShowMessage(kMsgInvalidName, MB_OK | MB_ICONEXCLAMATION);
    SetEditFocus(field);
    return;
  }
  CSymbolListFile& file = GetSymbolListFile();
  char existing[kStoreNameBytes + 1];
  for (int i = 0; i < file.GetNumberOfItem(); ++i) {
    if (!file.GetItemName(i, existing) || std::strcmp(existing, stored->c_str()) != 0) continue;
    // Only Yes goes on to overwrite; No, the default button, and Cancel both return to the dialog.
    if (da32ShowMessage(kMsgDuplicateName, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    break;
  }
  bool saved = false;
  {
    // The inner block ends the wait cursor before a failure message can appear.
    const WaitCursor wait;
    saved = file.WriteList(stored->c_str(), m_codes) != FALSE;
  }
  if (!saved) {
    da32ShowMessage(kMsgSaveFailed, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_name = name;
  EndDialog(IDOK);
}

}  // namespace qel
