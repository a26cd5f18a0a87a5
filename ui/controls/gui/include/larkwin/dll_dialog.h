#pragma once

// A dialog whose template lies in the resources of a library module rather
// than in those current when it is shown. The module's resources are current
// only while the template is looked up; the dialog then runs with the
// caller's. Each modal showing needs a new object: afterwards it holds
// neither template name nor template.

#include <QDialog>
#include <memory>
#include <string>

#include "larkwin/dialog_templates.h"
#include "platform/data_exchange.h"
#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"
#include "platform/win_types.h"

class QAbstractButton;

class QZ_EXPORT CQZDllDialog : public QDialog, public platform::WidgetWindow {
 public:
  // A modal dialog of template `templateId` in `module`.
  CQZDllDialog(platform::ModuleHandle module, int templateId, QWidget* parent);
  // Without a template, for a modeless dialog made by Create.
  explicit CQZDllDialog(platform::ModuleHandle module);
  ~CQZDllDialog() override;

  // The id that ended the dialog, or -1 when its template was not found. A
  // dialog that ends itself in OnInitDialog returns at once, without
  // running a loop.
  virtual int DoModal();
  // The modeless dialog from the template of that name (or integer id) in
  // the module; FALSE when it is not found.
  BOOL Create(const char* templateName, QWidget* parent);
  BOOL Create(unsigned templateId, QWidget* parent);

  void EndDialog(int result);
  // Moves the values between the controls and the members through
  // DoDataExchange: TRUE reads and validates the controls, FALSE shows the
  // values. FALSE when a value was refused (its control has the focus).
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  QWidget* GetDlgItem(int id) const;
  // Escape ends the dialog with IDCANCEL.
  void reject() override;

  platform::ModuleHandle GetResourceModule() const { return m_module; }
  // Where the template was found; it serves as the dialog's own resources.
  platform::ModuleHandle GetTemplateModule() const { return m_templateModule; }

 protected:
  // After the controls are built; shows the values (UpdateData(FALSE)).
  // FALSE to have no control take the focus.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(platform::CDataExchange* pDX);
  // OK reads the controls and ends the dialog when they were accepted.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnTimer(unsigned id);
  // A button's click; IDOK and IDCANCEL go to OnOK and OnCancel.
  virtual void OnCommand(unsigned id);

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  // The template of that name, looked up with the dialog's module current.
  larkwin::FoundTemplate LoadTemplate(const std::string& name);
  // Builds the controls of the template, joins the buttons to OnCommand and
  // runs OnInitDialog.
  void Build(const larkwin::FoundTemplate& found);
  // The button's clicks come to OnCommand as its id's WM_COMMAND.
  void ReportClicks(QAbstractButton* button, int id);
  const std::string& GetTemplateName() const { return m_templateName; }
  void SetTemplateName(std::string name) { m_templateName = std::move(name); }
  void SetResourceModule(platform::ModuleHandle module) { m_module = module; }

 private:

  platform::ModuleHandle m_module;
  platform::ModuleHandle m_templateModule = nullptr;
  std::string m_templateName;
  bool m_ended = false;
};
