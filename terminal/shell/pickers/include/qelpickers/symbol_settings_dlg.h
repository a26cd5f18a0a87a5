#pragma once

// The Symbol Settings dialog: a quote pane's symbols in their order, picked
// by exchange and name or typed, and the Save File dialog that stores a list
// under a name in the symbol-list file.

#include <string>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "qelshellcore/quote_arrays.h"

namespace qel {

class CExchangeComboBox;
class CSymbolComboBox;
class CSymbolListCtrl;

class QZ_EXPORT CSymbolSettingsDlg : public CQZDllDialog {
 public:
  static constexpr int kLimit = 25;

  CSymbolSettingsDlg(const CSymbolCodeArray& codes, QWidget* parent = nullptr);
  ~CSymbolSettingsDlg() override;

  // The codes edited; after OK those of the list.
  const CSymbolCodeArray& GetCodes() const { return m_codes; }

  CSymbolListCtrl* GetList() const { return m_list; }
  CExchangeComboBox* GetCategoryBox() const { return m_category; }
  CSymbolComboBox* GetNameBox() const { return m_name; }
  // The buttons follow the list and the name box.
  void UpdateButtons();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(unsigned id) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  // The name box gets the quotes of the selected category; a category the
  // store no longer knows leaves the box.
  void FillNameBox();
  void Move(int step);
  void OnEdit();
  void OnDelete();
  void OnAdd();
  void OnSaveAs();

  CSymbolCodeArray m_codes;
  CSymbolListCtrl* m_list = nullptr;
  CExchangeComboBox* m_category = nullptr;
  CSymbolComboBox* m_name = nullptr;
};

class QZ_EXPORT CSaveListDlg : public CQZDllDialog {
 public:
  explicit CSaveListDlg(QWidget* parent = nullptr);

  // Set before the dialog runs; the name after OK is the one saved, trimmed.
  std::string m_name;
  CSymbolCodeArray m_codes;

  // The name saved last in this process; empty at first.
  static std::string& LastSavedName();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void OnOK() override;
};

}  // namespace qel
