/*
 * Lets the user edit an ordered list of symbol codes of at most kLimit entries. The rows live in
 * the list control while the dialog is open, and OnOK alone copies them back into m_codes. The
 * category box decides which codes the name box offers, and OnAdd inserts the chosen one into the
 * list. Button clicks arrive through OnCommand, list notifications through DefWindowProc, and both
 * end in UpdateButtons, which works out the enabled buttons afresh from the present state.
 */
#include "qelpickers/symbol_settings_dlg.h"

#include <QPushButton>
#include <QSignalBlocker>

#include "platform/dialog_items.h"
#include "platform/list_ctrl.h"
#include "platform/message_box.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelpickers/symbol_list_ctrl.h"
#include "tessary/tessary.h"

using namespace platform;

namespace qel {

namespace {

// The exchanges offered by name; the rest go under "Others".
constexpr const char* kListedExchanges[] = {"HKSE", "frex"};

}  // namespace

CSymbolSettingsDlg::CSymbolSettingsDlg(const CSymbolCodeArray& codes, QWidget* parent)
    : CQZDllDialog(PickerResources(), IDD_SYMBOL_SETTINGS, parent), m_codes(codes) {}

CSymbolSettingsDlg::~CSymbolSettingsDlg() = default;

BOOL CSymbolSettingsDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  // All three controls are looked up before the list is filled, because an LVN_ITEMCHANGED sent
  // during the fill would reach UpdateButtons, which also reads m_name.
  m_list = dynamic_cast<CSymbolListCtrl*>(GetDlgItem(IDC_SYMBOL_LIST));
  m_category = dynamic_cast<CExchangeComboBox*>(GetDlgItem(IDC_SYMBOL_CATEGORY));
  m_name = dynamic_cast<CSymbolComboBox*>(GetDlgItem(IDC_SYMBOL_NAME));
  if (m_list == nullptr || m_category == nullptr || m_name == nullptr) return TRUE;
  // A list that already has rows is left alone, so running this again does not undo edits.
  if (m_list->GetItemCount() == 0) {
    setWindowTitle(windowTitle().replace("%d", QString::number(kLimit)));
    m_list->SetLimit(kLimit);
    m_list->Fill(m_codes);
    m_list->Select(0);
    m_name->setFont(m_category->font());
    m_category->Fill(static_cast<int>(std::size(kListedExchanges)), kListedExchanges);
    m_category->setCurrentIndex(0);
    FillNameBox();
  }
  // Connected after the first fill, so setting the initial index runs no handler. FillNameBox
  // mutes the name box, hence the separate UpdateButtons call.
  connect(m_category, &QComboBox::currentIndexChanged, this, [this] {
    FillNameBox();
    UpdateButtons();
  });
  connect(m_name, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
  return TRUE;
}

// Retries until a category still yields codes. If Forex at index 1 has left the store, it is
// removed, index 0 is chosen and the name box gets that exchange's symbols.
void CSymbolSettingsDlg::FillNameBox() {
  // Without this, removeItem and setCurrentIndex would call back into this function through the
  // connected signal.
  const QSignalBlocker quiet(m_category);
  while (m_category->count() > 0 && m_category->currentIndex() >= 0) {
    const int index = m_category->currentIndex();
    const std::optional<std::string> codes = m_category->GetCodes(index);
    if (!codes) {
      m_category->removeItem(index);
      m_category->setCurrentIndex(0);
      continue;
    }
    const QSignalBlocker quietNames(m_name);
    m_name->clear();
    // The codes are packed four bytes each with no separator, so 12 bytes give offsets 0, 4 and 8.
    for (std::size_t at = 0; at + 4 <= codes->size(); at += 4)
      if (TessaryGetQuoteSymbol(codes->data() + at) != nullptr) m_name->AddSymbol(codes->substr(at, 4).c_str());
    m_name->setCurrentIndex(m_name->count() > 0 ? 0 : -1);
    return;
  }
}

void CSymbolSettingsDlg::UpdateButtons() {
  if (m_list == nullptr) return;
  const int row = m_list->GetSelected();
  const int count = m_list->GetSymbolCount();
  const bool filled = m_list->GetSymbol(row) != nullptr;
  const bool below = count < m_list->GetLimit();
  const auto enable = [this](int id, bool on) {
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(on);
  };
  enable(IDC_SYMBOL_UP, filled && row > 0);
  enable(IDC_SYMBOL_DOWN, filled && row < count - 1);
  // Editing the empty row adds a symbol and needs room, while editing a filled row replaces one
  // and works in a full list too.
  enable(IDC_SYMBOL_EDIT, row >= 0 && (below || filled));
  enable(IDC_SYMBOL_DELETE, count >= 2 && filled);
  enable(IDC_SYMBOL_ADD, below && m_name->currentIndex() >= 0);
}

// Swaps two neighbouring codes. Both are copied before the first SetRow, so the second write does
// not depend on what the row pointers refer to by then.
void CSymbolSettingsDlg::Move(int step) {
  const int row = m_list->GetSelected();
  const int target = row + step;
  const tagQZIQuoteSymbol* moving = m_list->GetSymbol(row);
  const tagQZIQuoteSymbol* other = m_list->GetSymbol(target);
  if (moving == nullptr || other == nullptr) return;
  const std::string movingCode(moving->code, 4);
  const std::string otherCode(other->code, 4);
  m_list->SetRow(row, otherCode.c_str());
  m_list->SetRow(target, movingCode.c_str());
  m_list->Select(target);
  m_list->setFocus();
}

void CSymbolSettingsDlg::OnEdit() {
  const int row = m_list->GetSelected();
  if (row < 0 || (m_list->IsEmptyRow(row) && m_list->IsFull())) return;
  m_list->EditLabel(row);
}

void CSymbolSettingsDlg::OnDelete() {
  const int row = m_list->GetSelected();
  if (m_list->GetSymbolCount() < 2 || m_list->GetSymbol(row) == nullptr) return;
  m_list->DeleteRow(row);
  // Deleting row 2 of three symbols leaves two, and min(2, 1) selects row 1 instead of the empty
  // row.
  m_list->Select(std::min(row, m_list->GetSymbolCount() - 1));
}

void CSymbolSettingsDlg::OnAdd() {
  if (m_list->IsFull() || m_name->currentIndex() < 0) return;
  char code[4];
  m_name->GetCodeAt(-1, code);
  const std::string padded(code, 4);
  const int row = m_list->GetSelected();
  int position = 0;
  if (m_list->GetSymbol(row) != nullptr)
    position = row + 1;
  else if (m_list->IsEmptyRow(row))
    position = -1;
  // The returned row can differ from the position asked for, since a symbol already listed moves:
  // adding 5 after row 2 of 5, 11, IBM asks for 3 and ends in row 2.
  const int added = m_list->InsertRow(position, padded.c_str(), TRUE);
  if (added < 0) return;
  m_list->Select(added);
  if (m_name->currentIndex() + 1 < m_name->count()) m_name->setCurrentIndex(m_name->currentIndex() + 1);
}

void CSymbolSettingsDlg::OnSaveAs() {
  if (m_list->GetSymbolCount() == 0) return;
  CSaveListDlg save(this);
  save.m_name = CSaveListDlg::LastSavedName();
  m_list->GetCodes(save.m_codes);
  if (save.DoModal() == IDOK) CSaveListDlg::LastSavedName() = save.m_name;
}

void CSymbolSettingsDlg::OnOK() {
  if (m_list != nullptr) {
    // The cell editor is ended before the codes are read, so m_codes is not taken in the middle of
    // an edit.
    m_list->EndLabelEdit(true);
    m_list->GetCodes(m_codes);
  }
  CQZDllDialog::OnOK();
}

void CSymbolSettingsDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case IDC_SYMBOL_UP: Move(-1); break;
    case IDC_SYMBOL_DOWN: Move(1); break;
    case IDC_SYMBOL_EDIT: OnEdit(); return;
    case IDC_SYMBOL_DELETE: OnDelete(); break;
    case IDC_SYMBOL_ADD: OnAdd(); break;
    case IDC_SYMBOL_SAVE_AS: OnSaveAs(); return;
    default: CQZDllDialog::OnCommand(id); return;
  }
  UpdateButtons();
}

LRESULT CSymbolSettingsDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The code test comes second because lParam points to an NMHDR only for WM_NOTIFY.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ITEMCHANGED) {
    UpdateButtons();
    return 0;
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}

}  // namespace qel
