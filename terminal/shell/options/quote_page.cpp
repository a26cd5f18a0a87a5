/*
 * Edits the columns and symbols of the active quote pane. Loading copies the pane's data into
 * m_quote and fills the two lists; saving builds the columns from the checked rows and writes
 * m_quote back to the pane. Until then column order and check marks live only in the list widget,
 * while symbols accepted in the edit dialog go straight into m_quote. Named lists belong to the
 * symbol-list file, and deleting one acts on that file at once, not when the sheet ends with OK.
 */
#include <QListWidget>
#include <QSignalBlocker>
#include <cstring>

#include "cormist/da32.h"
#include "platform/data_exchange.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/store_text.h"
#include "qelpickers/symbol_settings_dlg.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"
#include "qeloptions/option_sheet.h"
#include "qelshellcore/quote_fields.h"
#include "qelshellcore/user_files.h"

using namespace platform;

namespace qel {

namespace {

// The item's stored name, as the symbol-list file spells it.
constexpr int kStoredName = Qt::UserRole;
// A column's 1-based position, or minus the field id of one that is none.
constexpr int kFieldData = Qt::UserRole;

QListWidgetItem* FieldItem(int id, int data, bool checked) {
  char name[kQuoteFieldTextSize];
  GetQuoteFieldName(id, name);
  auto* item = new QListWidgetItem(QString::fromUtf8(name));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setData(kFieldData, data);
  return item;
}

}  // namespace

CQuoteDlg::CQuoteDlg(CPageData* page) : COptionPage(IDD_QUOTE_PAGE, page) {}

QListWidget* CQuoteDlg::GetFieldList() const { return qobject_cast<QListWidget*>(GetDlgItem(IDC_QUOTE_FIELDS)); }
QListWidget* CQuoteDlg::GetSymbolLists() const { return qobject_cast<QListWidget*>(GetDlgItem(IDC_QUOTE_LISTS)); }

CPaneData* CQuoteDlg::ActivePane() const { return m_page->GetPane(m_page->m_activePane); }

BOOL CQuoteDlg::OnInitDialog() {
  // While this is set, filling the controls does not count as a change. The list signals are
  // connected only after the base class has initialised the page.
  m_filling = true;
  COptionPage::OnInitDialog();
  if (QListWidget* fields = GetFieldList()) {
    connect(fields, &QListWidget::itemChanged, this, [this] { MarkModified(); });
    connect(fields, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  }
  if (QListWidget* lists = GetSymbolLists())
    connect(lists, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  m_filling = false;
  UpdateButtons();
  return TRUE;
}

void CQuoteDlg::FillFields() {
  QListWidget* fields = GetFieldList();
  if (fields == nullptr) return;
  // Without this, each added item could mark the page modified. It also silences the final
  // setCurrentRow, so callers run UpdateButtons themselves.
  const QSignalBlocker quiet(fields);
  fields->clear();
  bool isColumn[kQuoteFieldCount] = {};
  // Columns come first, in pane order, then the remaining fields unchecked. Columns 4 and 2 give
  // rows with data 1 and 2, then fields 0, 1, 3 and so on with 0, -1, -3. The id check also keeps
  // the index inside isColumn.
  for (int column = 0; column < m_quote.m_columns.GetSize(); ++column) {
    const int id = m_quote.m_columns[column].nFieldId;
    if (!IsQuoteFieldId(id)) continue;
    isColumn[id] = true;
    fields->addItem(FieldItem(id, column + 1, true));
  }
  for (int id = 0; id < kQuoteFieldCount; ++id)
    if (!isColumn[id]) fields->addItem(FieldItem(id, -id, false));
  fields->setCurrentRow(0);
}

void CQuoteDlg::FillSymbolLists() {
  QListWidget* lists = GetSymbolLists();
  if (lists == nullptr) return;
  const QSignalBlocker quiet(lists);
  lists->clear();
  PickerResources();
  lists->addItem(QString::fromStdString(ProgramModule().LoadString(kStrCurrentSymbols)));
  CSymbolListFile& file = GetSymbolListFile();
  char name[kStoreNameBytes + 1];
  for (int i = 0; i < file.GetNumberOfItem(); ++i) {
    if (!file.GetItemName(i, name)) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(StoreNameText(name, sizeof name)));
    // Later lookups use these raw bytes, not the displayed text or the row number: names that
    // cannot be read are skipped, so rows need not match file indexes. Row 0, the current symbols,
    // has no stored name.
    item->setData(kStoredName, QByteArray(name));
    lists->addItem(item);
  }
  lists->setCurrentRow(0);
}

void CQuoteDlg::UpdateButtons() {
  const bool pane = ActivePane() != nullptr;
  QListWidget* fields = GetFieldList();
  QListWidget* lists = GetSymbolLists();
  const int row = fields != nullptr ? fields->currentRow() : -1;
  const auto enable = [this](int id, bool on) {
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(on);
  };
  enable(IDC_QUOTE_UP, pane && row > 0);
  enable(IDC_QUOTE_DOWN, pane && row >= 0 && fields != nullptr && row < fields->count() - 1);
  enable(IDC_QUOTE_EDIT, pane);
  // Row 0 stands for the pane's current symbols and cannot be deleted.
  enable(IDC_QUOTE_DELETE, pane && lists != nullptr && lists->currentRow() > 0);
}

bool CQuoteDlg::ReadNamedList(int item, CSymbolCodeArray& codes) const {
  QListWidget* lists = GetSymbolLists();
  if (lists == nullptr || item <= 0 || item >= lists->count()) return false;
  const QByteArray name = lists->item(item)->data(kStoredName).toByteArray();
  if (name.isEmpty()) return false;
  // Reads into a local array first, so a failed read leaves the caller's codes as they were.
  CSymbolCodeArray read;
  if (!GetSymbolListFile().ReadList(name.constData(), read)) return false;
  codes = read;
  return true;
}

void CQuoteDlg::DoDataExchange(CDataExchange* pDX) {
  CPaneData* pane = ActivePane();
  if (!pDX->m_bSaveAndValidate) {
    // A page whose active index lies outside its panes shows nothing to edit.
    m_quote = pane != nullptr ? pane->m_quoteData : CQuoteData();
    if (pane != nullptr) {
      FillFields();
      FillSymbolLists();
    } else {
      if (QListWidget* fields = GetFieldList()) fields->clear();
      if (QListWidget* lists = GetSymbolLists()) lists->clear();
    }
    UpdateButtons();
    return;
  }
  if (pane == nullptr) return;
  QListWidget* fields = GetFieldList();
  if (fields == nullptr) return;
  CQuoteColumnArray columns;
  for (int row = 0; row < fields->count(); ++row) {
    const QListWidgetItem* item = fields->item(row);
    if (item->checkState() != Qt::Checked) continue;
    const int data = item->data(kFieldData).toInt();
    // Data 3 copies the existing column at index 2 with its settings; data -7 makes a new column
    // for field 7. An unchecked field 0 carries 0 and rightly takes the second branch.
    columns.Add(data > 0 ? m_quote.m_columns[data - 1] : QuoteColumn{-data, 0});
  }
  // FailWith does not return, so with nothing checked neither m_quote nor the pane is touched.
  if (columns.IsEmpty()) FailWith(pDX, kMsgNoFieldChecked, IDC_QUOTE_FIELDS);
  m_quote.m_columns = columns;
  // A selected named list replaces the symbols unless it is empty or unreadable. OnEdit leaves row
  // 0 selected, which reads as no named list, so symbols edited there are kept.
  QListWidget* lists = GetSymbolLists();
  CSymbolCodeArray named;
  if (lists != nullptr && ReadNamedList(lists->currentRow(), named) && named.GetSize() > 0) {
    m_quote.m_symbols = named;
    if (COptionSheet* sheet = GetOptionSheet()) sheet->MarkChanged(kSymbolListChanged);
  }
  pane->m_quoteData = m_quote;
}

void CQuoteDlg::MoveField(int step) {
  QListWidget* fields = GetFieldList();
  if (fields == nullptr) return;
  const int row = fields->currentRow();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= fields->count()) return;
  {
    // Taking the item out shifts the current row for a moment, which must not reach the handlers.
    // With signals blocked the move reports nothing, so the page is marked modified explicitly
    // below.
    const QSignalBlocker quiet(fields);
    QListWidgetItem* item = fields->takeItem(row);
    fields->insertItem(target, item);
  }
  fields->setCurrentRow(target);
  fields->setFocus();
  MarkModified();
  UpdateButtons();
}

void CQuoteDlg::OnEdit() {
  QListWidget* lists = GetSymbolLists();
  if (ActivePane() == nullptr || lists == nullptr) return;
  const int item = lists->currentRow();
  CSymbolCodeArray codes = m_quote.m_symbols;
  // A list that cannot be read counts as empty, and an empty one opens no dialog. After OK the
  // result becomes the pane's working symbols, even when a named list was opened.
  if (item > 0 && !ReadNamedList(item, codes)) codes = CSymbolCodeArray();
  if (codes.GetSize() > 0) {
    CSymbolSettingsDlg dialog(codes, this);
    if (dialog.DoModal() == IDOK) {
      m_quote.m_symbols = dialog.GetCodes();
      MarkModified();
      if (COptionSheet* sheet = GetOptionSheet()) sheet->MarkChanged(kSymbolListChanged);
    }
  }
  // The dialog may have saved lists.
  FillSymbolLists();
  UpdateButtons();
}

void CQuoteDlg::OnDelete() {
  QListWidget* lists = GetSymbolLists();
  if (lists == nullptr) return;
  const int item = lists->currentRow();
  if (item <= 0) return;
  const QByteArray name = lists->item(item)->data(kStoredName).toByteArray();
  if (name.isEmpty()) return;
  // The row goes only after the file has dropped the list, so a failure leaves both in step.
  if (!GetSymbolListFile().RemoveList(name.constData())) {
    da32ShowMessage(kMsgDeleteFailed, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  delete lists->takeItem(item);
  // Selects the row that moved up, or the new last one: deleting row 3 of four leaves three rows,
  // and min(3, 2) picks row 2.
  lists->setCurrentRow(std::min(item, lists->count() - 1));
  UpdateButtons();
}

void CQuoteDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case IDC_QUOTE_UP: MoveField(-1); return;
    case IDC_QUOTE_DOWN: MoveField(1); return;
    case IDC_QUOTE_EDIT: OnEdit(); return;
    case IDC_QUOTE_DELETE: OnDelete(); return;
    default: COptionPage::OnCommand(id);
  }
}

}  // namespace qel
