/*
 * Edits a set of price alerts through a symbol box, two bound fields and the alert list. Choosing
 * a symbol looks up its row and fills the fields, while choosing a row sets the box and the
 * fields, and signal blockers and m_bSelecting keep each direction from setting off the other.
 * Edit checks the fields and writes them to the list, and m_alerts is rewritten only on OK. Alerts
 * the list would not take wait in m_setAside and are added back at that point.
 */
#include "qelpickers/alert_setting_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstring>

#include "cormist/da32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelshellgui/dialog_data.h"
#include "tessary/tessary.h"

using namespace platform;

namespace qel {

namespace {

constexpr unsigned kPromptNumber = 61713;

// Taking a reference to a 4-element array makes the compiler reject plain pointers and buffers of
// other sizes, so the memcpy stays within the code.
const tagQZIQuoteSymbol* QuoteOf(const char (&code)[4]) {
  char key[5] = {};
  std::memcpy(key, code, 4);
  return TessaryGetQuoteSymbol(key);
}

}  // namespace

// Both special cases return before DDX_Price, so an empty field is never parsed as a number and an
// unset bound never appears as a zero price.
void DDX_AlertPrice(CDataExchange* pDX, int id, int& price, int priceBase, int decimals) {
  QWidget* edit = pDX->PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    if (GetItemText(edit).empty()) {
      price = 0;
      return;
    }
  } else if (price == 0) {
    SetItemText(edit, "");
    return;
  }
  DDX_Price(pDX, id, price, priceBase, decimals);
}

void SetDefaultButton(QDialog* dialog, int id) {
  if (dialog == nullptr) return;
  QPushButton* current = nullptr;
  // Only direct children are searched, so buttons nested inside other controls are not considered.
  for (QPushButton* button : dialog->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (button->isDefault()) {
      current = button;
      break;
    }
  // Nothing to change or repaint when the wanted button is already the default, which is the usual
  // case while the user goes on typing.
  if (current != nullptr && GetDlgCtrlID(current) == id) return;
  if (current != nullptr) {
    current->setDefault(false);
    current->update();
  }
  if (auto* button = qobject_cast<QPushButton*>(FindDlgItem(dialog, id))) {
    button->setDefault(true);
    button->update();
  }
}

CAlertSettingDlg::CAlertSettingDlg(QWidget* parent) : CQZDllDialog(PickerResources(), IDD_ALERT_SETTING, parent) {}

CAlertSettingDlg::~CAlertSettingDlg() = default;

BOOL CAlertSettingDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  m_list = dynamic_cast<CAlertListCtrl*>(GetDlgItem(IDC_ALERT_LIST));
  m_symbolBox = dynamic_cast<CSymbolComboBox*>(GetDlgItem(IDC_ALERT_SYMBOL));
  if (m_list == nullptr || m_symbolBox == nullptr) return TRUE;
  // The hidden plain box is only the model of the heights.
  if (QWidget* model = GetDlgItem(IDC_ALERT_SYMBOL_MODEL)) {
    m_symbolBox->setFont(model->font());
    m_symbolBox->setFixedHeight(model->height());
    delete model;
  }
  {
    const QSignalBlocker quiet(m_symbolBox);
    m_symbolBox->clear();
    for (int i = 0; i < m_symbols.GetSize(); ++i) {
      char code[5] = {};
      std::memcpy(code, m_symbols.GetAt(i)->code, 4);
      m_symbolBox->AddSymbol(code);
    }
    int preset = -1;
    if (m_pPresetSymbol != nullptr) {
      char code[5] = {};
      std::memcpy(code, m_pPresetSymbol->code, 4);
      preset = m_symbolBox->FindSymbol(code);
    }
    // A preset missing from the box falls back to the first symbol, and an empty box gets no
    // choice (-1).
    m_symbolBox->setCurrentIndex(preset >= 0 ? preset : (m_symbolBox->count() > 0 ? 0 : -1));
  }
  m_setAside.RemoveAll();
  m_list->Fill(m_alerts, &m_setAside);
  // Connected only after the box has its symbols and starting choice; the first display is made by
  // the explicit ShowSelectedAlert call below.
  connect(m_symbolBox, &QComboBox::currentIndexChanged, this, [this] { ShowSelectedAlert(); });
  for (int id : {IDC_ALERT_UPPER, IDC_ALERT_LOWER})
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
      // Only what the user types: the dialog's own writes leave OK the default.
      connect(edit, &QLineEdit::textEdited, this, [this] { SetDefaultButton(this, IDC_ALERT_EDIT); });
  ShowSelectedAlert();
  return TRUE;
}

// Select notifies the dialog just as a user's click does. The flag makes OnListSelection ignore
// that notification, so callers fill the fields and update the buttons themselves.
void CAlertSettingDlg::SelectRow(int row) {
  m_bSelecting = TRUE;
  m_list->Select(row);
  m_bSelecting = FALSE;
}

void CAlertSettingDlg::ShowSelectedAlert() {
  if (m_list == nullptr || m_symbolBox == nullptr) return;
  char code[4];
  if (m_symbolBox->count() == 0 || !m_symbolBox->GetCodeAt(m_symbolBox->currentIndex(), code) ||
      m_symbolBox->currentIndex() < 0) {
    SelectRow(-1);
    UpdateButtons();
    return;
  }
  // A symbol without an alert gives -1, which empties the fields and clears the selection, ready
  // for a new alert to be typed.
  const int row = m_list->FindCode(code);
  ShowRowAlert(row);
  SelectRow(row);
  UpdateButtons();
}

void CAlertSettingDlg::ShowAlert(const AlertEntry* entry) {
  if (entry == nullptr) {
    for (int id : {IDC_ALERT_UPPER, IDC_ALERT_LOWER})
      if (QWidget* edit = GetDlgItem(id)) SetItemText(edit, "");
    return;
  }
  {
    // Blocked because the index change would otherwise run ShowSelectedAlert and start a second
    // round of lookup and selection.
    const QSignalBlocker quiet(m_symbolBox);
    m_symbolBox->setCurrentIndex(m_symbolBox->FindSymbol(entry->code));
  }
  const tagQZIQuoteSymbol* symbol = QuoteOf(entry->code);
  if (symbol == nullptr) return;
  // The exchange takes its prices by non-const reference in both directions, so it works on copies
  // of the const entry.
  int upper = entry->nUpper;
  int lower = entry->nLower;
  RunDataExchange(this, FALSE, [&](CDataExchange* dx) {
    DDX_AlertPrice(dx, IDC_ALERT_UPPER, upper, symbol->priceBase, symbol->decimals);
    DDX_AlertPrice(dx, IDC_ALERT_LOWER, lower, symbol->priceBase, symbol->decimals);
  });
}

void CAlertSettingDlg::ShowRowAlert(int row) {
  AlertEntry entry;
  // GetRowAlert turns negative bounds into 0, which DDX_AlertPrice then shows as empty fields.
  ShowAlert(row >= 0 && m_list->GetRowAlert(row, entry) ? &entry : nullptr);
}

// Runs for selections the user makes in the list by mouse or keys; those made through SelectRow
// are left to their callers.
void CAlertSettingDlg::OnListSelection() {
  if (m_bSelecting || m_list == nullptr) return;
  ShowRowAlert(m_list->GetSelected());
  UpdateButtons();
}

// The alert is set for the symbol in the box, not for the selected row. Every check comes before
// the list is touched, so a refused entry leaves the alerts as they were.
void CAlertSettingDlg::OnEdit() {
  if (m_symbolBox == nullptr || m_list == nullptr || m_symbolBox->currentIndex() < 0) return;
  AlertEntry entry;
  if (!m_symbolBox->GetCodeAt(m_symbolBox->currentIndex(), entry.code)) return;
  const tagQZIQuoteSymbol* symbol = QuoteOf(entry.code);
  if (symbol == nullptr) return;
  int upper = 0;
  int lower = 0;
  if (!RunDataExchange(this, TRUE, [&](CDataExchange* dx) {
        DDX_AlertPrice(dx, IDC_ALERT_UPPER, upper, symbol->priceBase, symbol->decimals);
        DDX_AlertPrice(dx, IDC_ALERT_LOWER, lower, symbol->priceBase, symbol->decimals);
      }))
    return;
  // Shows the message, then puts the focus on the field with its text selected, so that typing
  // replaces the refused value. The prompt flag chooses between the two message sources.
  const auto refuse = [this](int field, bool prompt, unsigned message) {
    if (prompt)
      ShowMessageBox(FormatPrompt(message), MB_OK | MB_ICONEXCLAMATION);
    else
      da32ShowMessage(message, MB_OK | MB_ICONEXCLAMATION);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(field))) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
    }
  };
  if (upper < 0) return refuse(IDC_ALERT_UPPER, true, kPromptNumber);
  if (lower < 0) return refuse(IDC_ALERT_LOWER, true, kPromptNumber);
  if (upper == 0 && lower == 0) return refuse(IDC_ALERT_UPPER, false, kMsgAlertPriceMissing);
  // 0 means unset, so the bounds are compared only when both are given: upper 50 with lower 60 is
  // refused, while 50 with 50, or 50 with an empty lower field, passes.
  if (upper != 0 && lower != 0 && upper < lower) return refuse(IDC_ALERT_UPPER, false, kMsgAlertBoundsCrossed);
  entry.nUpper = upper;
  entry.nLower = lower;
  // Updating an existing row keeps one alert per quote; only a quote without a row gets a new one.
  const int row = m_list->FindCode(entry.code);
  if (row >= 0)
    m_list->SetRowBounds(row, entry);
  else
    m_list->AddRow(entry);
  // Typing in a field made Edit the default button; once the bounds are set, Enter belongs to OK
  // again.
  SetDefaultButton(this, IDOK);
  UpdateButtons();
}

void CAlertSettingDlg::OnClear() {
  const int row = m_list ? m_list->GetSelected() : -1;
  if (row < 0) return;
  m_list->DeleteRow(row);
  // The row that moves up takes the selection, or the new last row if the end was deleted. With
  // three rows, deleting row 1 selects row 1 and deleting row 2 selects row 1; deleting the only
  // row gives -1, which empties the fields.
  const int next = row < m_list->GetItemCount() ? row : m_list->GetItemCount() - 1;
  SelectRow(next);
  ShowRowAlert(next);
  UpdateButtons();
}

void CAlertSettingDlg::OnClearAll() {
  if (m_list == nullptr) return;
  m_list->DeleteAll();
  // The symbol box keeps its choice, so Edit can set a new alert for that symbol at once.
  ShowAlert(nullptr);
  UpdateButtons();
}

void CAlertSettingDlg::UpdateButtons() {
  const auto enable = [this](int id, bool on) {
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(on);
  };
  // The box has no choice when it is empty or when the selected row's quote is not among its
  // symbols.
  enable(IDC_ALERT_EDIT, m_symbolBox != nullptr && m_symbolBox->currentIndex() >= 0);
  enable(IDC_ALERT_CLEAR, m_list != nullptr && m_list->GetSelected() >= 0);
  enable(IDC_ALERT_CLEAR_ALL, true);
}

void CAlertSettingDlg::OnOK() {
  if (m_list != nullptr) {
    // What the fields hold and Edit did not set is not taken.
    m_list->GetAlerts(m_alerts);
    // Must follow GetAlerts, which empties m_alerts before filling it; added earlier, these
    // entries would be lost.
    for (const AlertEntry& entry : m_setAside.Items()) m_alerts.Add(entry);
  }
  CQZDllDialog::OnOK();
}

void CAlertSettingDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case IDC_ALERT_EDIT: OnEdit(); return;
    case IDC_ALERT_CLEAR: OnClear(); return;
    case IDC_ALERT_CLEAR_ALL: OnClearAll(); return;
    default: CQZDllDialog::OnCommand(id); return;
  }
}

LRESULT CAlertSettingDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The sender is compared as well as the code, so the same notification from another control
    // goes on to the base class.
    if (header->code == LVN_ITEMCHANGED && m_list != nullptr && header->hwndFrom == m_list->GetSafeHwnd()) {
      OnListSelection();
      return 0;
    }
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}

}  // namespace qel
