#pragma once

#include "larkwin/dll_dialog.h"
#include "platform/export.h"

// The warning start-up shows when the embedded web browser cannot be made:
// Continue (IDOK) or Cancel (IDCANCEL), and "Don't display this message next
// time".
class QZ_EXPORT CSystemWarningDlg : public CQZDllDialog {
 public:
  explicit CSystemWarningDlg(QWidget* parent);

  // Exchanged with the check box: shown at the start, taken on Continue.
  BOOL m_bDontShowAgain = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(unsigned id) override;
};
