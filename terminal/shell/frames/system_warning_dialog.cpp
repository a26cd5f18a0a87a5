/*
 * Carries the check box's state into and out of the warning through m_bDontShowAgain. OnInitDialog
 * sets the box from it and OnCommand copies the box back for IDOK alone, so Cancel leaves the
 * caller's value as it was.
 */
#include "qelshellframes/system_warning_dialog.h"

#include <QCheckBox>

#include "platform/message_box.h"
#include "qelshellframes/shell_resources.h"

CSystemWarningDlg::CSystemWarningDlg(QWidget* parent)
    : CQZDllDialog((qelframes::RegisterShellResources(), nullptr), qelframes::IDD_SYSTEM_WARNING, parent) {}

BOOL CSystemWarningDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(qelframes::IDC_DONT_SHOW))) box->setChecked(m_bDontShowAgain);
  return TRUE;
}

void CSystemWarningDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(platform::IDOK)) {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(qelframes::IDC_DONT_SHOW))) {
      m_bDontShowAgain = box->isChecked() ? TRUE : FALSE;
    }
  }
  // Called last, so the box is read before the command can end the dialog.
  CQZDllDialog::OnCommand(id);
}
