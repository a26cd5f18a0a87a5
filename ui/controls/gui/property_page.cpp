/*
 * A page moves through two stages driven by its sheet: Prepare loads the template and settles the
 * caption, and Make later parents the widget and builds its controls. After that the sheet calls
 * OnSetActive and OnKillActive around each visit, and OnApply, OnOK or OnReset at the end. The
 * m_sheet pointer links both sides and is null while the page belongs to no sheet.
 */
#include <QKeyEvent>

#include "larkwin/property_sheet.h"

CPropertyPage::CPropertyPage(unsigned templateId, unsigned captionId, platform::ModuleHandle module)
    : CPropertyPage(larkwin::IntResourceName(templateId).c_str(), captionId, module) {}

CPropertyPage::CPropertyPage(const char* templateName, unsigned captionId, platform::ModuleHandle module)
    : CQZDllDialog(module != nullptr ? module : platform::CurrentResourceModule()), m_captionId(captionId) {
  SetTemplateName(templateName != nullptr ? templateName : "");
}

CPropertyPage::~CPropertyPage() {
  // Takes the page out of the sheet's list so no dangling pointer stays there; false keeps Detach
  // from turning to another page.
  if (m_sheet != nullptr) m_sheet->Detach(m_sheet->GetPageIndex(this), false);
}

bool CPropertyPage::Prepare(CPropertySheet* sheet) {
  m_sheet = sheet;
  if (!GetTemplateName().empty()) {
    m_found = LoadTemplate(GetTemplateName());
    if (!m_found.dialog) return false;
  }
  // The string resource wins, then the template's caption; if both are empty, Make falls back to
  // the window title.
  m_caption.clear();
  if (m_captionId != 0) {
    const platform::ScopedResourceModule own(GetResourceModule());
    m_caption = platform::CurrentResourceModule()->LoadString(m_captionId);
  }
  if (m_caption.empty() && m_found.dialog)
    m_caption = m_found.dialog->caption.In(platform::ActiveLanguage()).toStdString();
  return true;
}

void CPropertyPage::Make(QWidget* stack) {
  setParent(stack, Qt::Widget);
  m_made = true;
  if (m_found.dialog)
    Build(m_found);
  else
    OnInitDialog();
  if (m_caption.empty()) m_caption = windowTitle().toStdString();
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation follows directly on Make, so UpdateData(FALSE) runs from the second one
  // on.
  if (m_firstSetActive)
    m_firstSetActive = false;
  else
    UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

platform::LRESULT CPropertyPage::OnWizardBack() { return 0; }

platform::LRESULT CPropertyPage::OnWizardNext() { return 0; }

BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL changed) {
  m_changed = changed != FALSE;
  if (m_sheet != nullptr) m_sheet->PageChanged(this, m_changed);
}

void CPropertyPage::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // An ignored key event goes on to the parent widget, so Enter and Escape reach the sheet.
      event->ignore();
      return;
    default:
      CQZDllDialog::keyPressEvent(event);
  }
}

void CPropertyPage::reject() {
  if (m_sheet != nullptr) m_sheet->reject();
}
