#pragma once

// The Find dialog: picks a page by page group or a quote by exchange, and
// hands each chosen code to the window that opened it with WM_SYMBOLFOUND
// while staying open for the next choice.

#include <memory>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "platform/win_types.h"

namespace qel {

class CCategoryComboBox;
class CSymbolComboBox;

// Sent to the opener with wParam 0 and lParam 0; it reads the dialog's code
// during the call.
inline constexpr platform::UINT WM_SYMBOLFOUND = 0x0400 + 111;

class QZ_EXPORT CFindDlg : public CQZDllDialog {
 public:
  explicit CFindDlg(QWidget* parent = nullptr);
  ~CFindDlg() override;

  // TRUE: pages by page group; FALSE: quotes by exchange.
  BOOL m_bPagesMode = TRUE;
  // In: the code to preset, empty for none; out: the chosen 4-character code, or empty.
  char m_szCode[5] = {};

  CCategoryComboBox* GetCategoryBox() const { return m_category.get(); }
  CSymbolComboBox* GetNameBox() const { return m_name; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  // Find: sends the chosen code and stays open.
  void OnOK() override;

 private:
  void FillNames();
  void SelectPreset();
  bool IsKnown(const char* code) const;

  std::unique_ptr<CCategoryComboBox> m_category;
  CSymbolComboBox* m_name = nullptr;
};

}  // namespace qel
