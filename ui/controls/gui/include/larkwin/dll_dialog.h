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
#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"
#include "platform/win_types.h"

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
  QWidget* GetDlgItem(int id) const;
  // Escape ends the dialog with IDCANCEL.
  void reject() override;

  platform::ModuleHandle GetResourceModule() const { return m_module; }
  // Where the template was found; it serves as the dialog's own resources.
  platform::ModuleHandle GetTemplateModule() const { return m_templateModule; }

 protected:
  // After the controls are built; FALSE to have no control take the focus.
  virtual BOOL OnInitDialog();
  virtual void OnTimer(unsigned id);
  // A button's click; IDOK and IDCANCEL end the dialog with their id.
  virtual void OnCommand(unsigned id);

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  larkwin::FoundTemplate LoadTemplate(const std::string& name);
  void Build(const larkwin::FoundTemplate& found);

  platform::ModuleHandle m_module;
  platform::ModuleHandle m_templateModule = nullptr;
  std::string m_templateName;
  bool m_ended = false;
};
