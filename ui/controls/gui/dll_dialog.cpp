/*
 * Runs a dialog from a registered template, modal through DoModal or modeless through Create. Both
 * look the template up and hand it to Build, which creates the controls, connects the buttons and
 * calls OnInitDialog. A click then travels as WM_COMMAND through DefWindowProc to OnCommand, and
 * from there OK or Cancel leads to EndDialog.
 */
#include "larkwin/dll_dialog.h"

#include <QAbstractButton>

#include "platform/dialog_items.h"
#include "platform/message_box.h"

CQZDllDialog::CQZDllDialog(platform::ModuleHandle module, int templateId, QWidget* parent)
    : QDialog(parent), WidgetWindow(this), m_module(module),
      m_templateName(larkwin::IntResourceName(static_cast<unsigned>(templateId))) {}

CQZDllDialog::CQZDllDialog(platform::ModuleHandle module) : QDialog(nullptr), WidgetWindow(this), m_module(module) {}

CQZDllDialog::~CQZDllDialog() = default;

larkwin::FoundTemplate CQZDllDialog::LoadTemplate(const std::string& name) {
  const platform::ScopedResourceModule own(m_module);
  return larkwin::FindDialogTemplate(platform::CurrentResourceModule(), name);
}

int CQZDllDialog::DoModal() {
  const larkwin::FoundTemplate found = LoadTemplate(m_templateName);
  m_templateName.clear();
  if (!found.dialog) return -1;
  m_ended = false;
  Build(found);
  // An OnInitDialog that called EndDialog has already set the result; exec would show the dialog
  // and wait for a second end.
  if (m_ended) return result();
  return exec();
}

BOOL CQZDllDialog::Create(const char* templateName, QWidget* parent) {
  m_templateName.clear();
  const larkwin::FoundTemplate found = LoadTemplate(templateName != nullptr ? templateName : "");
  if (!found.dialog) return FALSE;
  // The Qt::Dialog flag keeps this a window of its own; without a window flag, setParent would
  // embed it in the parent.
  if (parent != nullptr) setParent(parent, windowFlags() | Qt::Dialog);
  Build(found);
  show();
  return TRUE;
}

BOOL CQZDllDialog::Create(unsigned templateId, QWidget* parent) {
  return Create(larkwin::IntResourceName(templateId).c_str(), parent);
}

void CQZDllDialog::Build(const larkwin::FoundTemplate& found) {
  m_templateModule = found.module;
  // The controls must exist before the search for buttons below, and OnInitDialog comes last so
  // that it finds them in place and connected.
  found.dialog->build(*this, found.module);
  // Buttons report to the dialog as the platform's buttons do.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    const int id = platform::GetDlgCtrlID(button);
    // A button of a window class tells its parent of its clicks itself.
    if (id == 0 || dynamic_cast<platform::WidgetWindow*>(button) != nullptr) continue;
    ReportClicks(button, id);
  }
  OnInitDialog();
}

void CQZDllDialog::ReportClicks(QAbstractButton* button, int id) {
  connect(button, &QAbstractButton::clicked, this, [this, id] {
    // The id travels in the low word, where DefWindowProc reads it back, and the notification code
    // in the high word.
    platform::SendMessage(GetSafeHwnd(), platform::WM_COMMAND,
                          platform::MAKEWPARAM(static_cast<unsigned>(id), platform::BN_CLICKED), 0);
  });
}

void CQZDllDialog::EndDialog(int result) {
  m_ended = true;
  done(result);
}

QWidget* CQZDllDialog::GetDlgItem(int id) const { return platform::FindDlgItem(this, id); }

// Qt calls this for Escape and for the window's close button. QDialog's version would end with
// result 0 instead of IDCANCEL.
void CQZDllDialog::reject() { OnCancel(); }

BOOL CQZDllDialog::UpdateData(BOOL saveAndValidate) {
  return platform::RunDataExchange(this, saveAndValidate, [this](platform::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CQZDllDialog::DoDataExchange(platform::CDataExchange*) {}

BOOL CQZDllDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CQZDllDialog::OnOK() {
  // A failed exchange keeps the dialog open, so the user can correct the input.
  if (UpdateData(TRUE)) EndDialog(platform::IDOK);
}

void CQZDllDialog::OnCancel() { EndDialog(platform::IDCANCEL); }

void CQZDllDialog::OnTimer(unsigned) {}

void CQZDllDialog::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(platform::IDOK)) {
    OnOK();
  } else if (id == static_cast<unsigned>(platform::IDCANCEL)) {
    OnCancel();
  }
}

platform::LRESULT CQZDllDialog::DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
  if (message == platform::WM_TIMER) {
    OnTimer(static_cast<unsigned>(wParam));
  } else if (message == platform::WM_COMMAND) {
    OnCommand(platform::LOWORD(wParam));
  }
  return 0;
}
