#pragma once

// Dialog data exchange: one function per kind of value moves it from the
// dialog's control into the variable when saving (reading the dialog, with
// validation) and the other way when not. A value that cannot be taken shows
// the platform's prompt, leaves the focus on the control and ends the
// exchange (Fail). Numbers are read and shown in the C locale, "." whatever
// the user's locale, and a field is read whole: "12x" is no number.

#include <string>
#include <functional>

#include "platform/export.h"
#include "platform/win_types.h"

class QWidget;

namespace platform {

class CWnd;

class QZ_EXPORT CDataExchange {
 public:
  CDataExchange(QWidget* dialog, BOOL saveAndValidate);

  // The control with the id, remembered for the validations and Fail that
  // follow; null when the dialog has none.
  QWidget* PrepareCtrl(int id);
  // The same for an edit field: Fail then selects its text.
  QWidget* PrepareEditCtrl(int id);
  // Focuses the last control prepared and ends the exchange; the caller of the
  // exchange (RunDataExchange) then answers FALSE.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  QWidget* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// Runs the exchange in one direction; FALSE when it failed.
QZ_EXPORT BOOL RunDataExchange(QWidget* dialog, BOOL saveAndValidate,
                               const std::function<void(CDataExchange*)>& exchange);

// Text of an edit, label, button or combo box (UTF-8).
QZ_EXPORT void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Whole-field numbers; a text that is none gives 61712 (int), 61719 (unsigned,
// a minus sign included) or 61713 (double).
QZ_EXPORT void DDX_Text(CDataExchange* pDX, int id, int& value);
QZ_EXPORT void DDX_Text(CDataExchange* pDX, int id, unsigned& value);
QZ_EXPORT void DDX_Text(CDataExchange* pDX, int id, double& value);

// Saving: more than `count` characters gives 61716. Showing: the edit takes
// no more than `count` characters.
QZ_EXPORT void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count);
// Saving: a value outside [min, max] gives 61714.
QZ_EXPORT void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max);

// A check box: 0 clear, 1 checked, 2 indeterminate.
QZ_EXPORT void DDX_Check(CDataExchange* pDX, int id, int& value);
// A group of radio buttons from the one with the id: the index of the checked
// one, -1 for none. The group is the buttons of its button group when it has
// one, else the radio buttons after it among its parent's children.
QZ_EXPORT void DDX_Radio(CDataExchange* pDX, int id, int& value);
// A combo box's selected item, -1 for none.
QZ_EXPORT void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Wraps the control in `control` the first time.
QZ_EXPORT void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

}  // namespace platform
