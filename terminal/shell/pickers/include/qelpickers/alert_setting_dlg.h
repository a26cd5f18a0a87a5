#pragma once

// The alert settings dialog: the price alerts of a quote pane, an upper
// bound, a lower bound or both per quote, edited on a copy of the pane's
// alerts. Its list keeps each alert as the row's own value; the cells only
// show it.

#include <memory>

#include "larkwin/dll_dialog.h"
#include "platform/data_exchange.h"
#include "platform/export.h"
#include "platform/list_ctrl.h"
#include "qelshellcore/quote_arrays.h"

class QDialog;
struct tagQZIQuoteSymbol;

namespace qel {

class CSymbolComboBox;

inline constexpr int IDD_ALERT_SETTING = 225;
inline constexpr int IDC_ALERT_UPPER = 541;
inline constexpr int IDC_ALERT_LOWER = 542;
inline constexpr int IDC_ALERT_EDIT = 581;
inline constexpr int IDC_ALERT_CLEAR = 582;
inline constexpr int IDC_ALERT_CLEAR_ALL = 583;
inline constexpr int IDC_ALERT_SYMBOL = 671;
inline constexpr int IDC_ALERT_SYMBOL_MODEL = 672;
inline constexpr int IDC_ALERT_LIST = 701;

inline constexpr unsigned kMsgAlertPriceMissing = 12092;
inline constexpr unsigned kMsgAlertBoundsCrossed = 12093;
inline constexpr unsigned kStrAlertIdColumn = 12590;
inline constexpr unsigned kStrAlertNameColumn = 12591;
inline constexpr unsigned kStrAlertUpperColumn = 12592;
inline constexpr unsigned kStrAlertLowerColumn = 12593;

// One alert a row: ID, name, upper and lower bound; single selection, the
// whole row selected. Rows exist only for quotes the store knows.
class QZ_EXPORT CAlertListCtrl : public platform::CListCtrl {
 public:
  explicit CAlertListCtrl(QWidget* parent = nullptr);
  ~CAlertListCtrl() override;

  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id) override;

  // Empties the list (the first time making the columns) and adds each
  // alert; those the store does not know as quotes go to `refused`, as they were.
  void Fill(const CAlertEntryArray& alerts, CAlertEntryArray* refused = nullptr);
  // Appends a row for the alert of a quote the store knows: its index, else -1.
  int AddRow(const AlertEntry& entry);
  // The row's alert takes the entry's bounds, for a quote the store knows.
  void SetRowBounds(int row, const AlertEntry& entry);
  // The row's alert as it was set; a negative bound comes back as 0. FALSE
  // for a row outside the list or a quote the store no longer knows.
  BOOL GetRowAlert(int row, AlertEntry& entry) const;
  // The alerts of the rows in order, less those GetRowAlert refuses.
  void GetAlerts(CAlertEntryArray& alerts) const;
  // The first row of the quote with that 4-character code (exactly), or -1.
  int FindCode(const char* code) const;
  BOOL DeleteRow(int row);
  void DeleteAll();
  int GetSelected() const;
  // Selected and focused; -1 clears every row's selection.
  void Select(int row);

 protected:
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result) override;
  void OnDeleteItem(platform::LPARAM value) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const AlertEntry* EntryAt(int row) const;
  // Tells the parent the selection changed (LVN_ITEMCHANGED).
  void NotifySelection();

  bool m_madeColumns = false;
};

class QZ_EXPORT CAlertSettingDlg : public CQZDllDialog {
 public:
  explicit CAlertSettingDlg(QWidget* parent = nullptr);
  ~CAlertSettingDlg() override;

  // The quote shown first; null for the first of the symbols.
  const tagQZIQuoteSymbol* m_pPresetSymbol = nullptr;
  // In: a copy of the pane's alerts; out after OK: the alerts edited, then
  // those of quotes the store did not know, unchanged.
  CAlertEntryArray m_alerts;
  // The quotes alerts may be set for, in the grid's row order.
  CSymbolPtrArray m_symbols;

  CAlertListCtrl* GetList() const { return m_list; }
  CSymbolComboBox* GetSymbolBox() const { return m_symbolBox; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(unsigned id) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  // The alert of the symbol box's choice, with its row selected.
  void ShowSelectedAlert();
  // The entry's quote chosen in the box and its bounds in the fields; null empties the fields.
  void ShowAlert(const AlertEntry* entry);
  // The row's alert in the fields; none (empty fields) for no row or a quote the store lost.
  void ShowRowAlert(int row);
  void OnListSelection();
  void OnEdit();
  void OnClear();
  void OnClearAll();
  void UpdateButtons();
  void SelectRow(int row);

  CAlertListCtrl* m_list = nullptr;
  CSymbolComboBox* m_symbolBox = nullptr;
  BOOL m_bSelecting = FALSE;  // while the dialog itself moves the list's selection
  CAlertEntryArray m_setAside;  // alerts of quotes the store did not know
};

// A bound field: reading, an empty field is 0; showing, 0 is an empty
// field; otherwise DDX_Price.
QZ_EXPORT void DDX_AlertPrice(platform::CDataExchange* pDX, int id, int& price, int priceBase, int decimals);
// The button becomes the dialog's default push button, the one before it a
// plain one.
QZ_EXPORT void SetDefaultButton(QDialog* dialog, int id);

}  // namespace qel
