#pragma once

// Controls of a dialog by id, whatever Qt widget stands for them, and their text.

#include <string>

#include "platform/export.h"

class QWidget;

namespace platform {

QZ_EXPORT void SetDlgCtrlID(QWidget* control, int id);
QZ_EXPORT int GetDlgCtrlID(const QWidget* control);  // 0 = none

// The descendant of `parent` with the id, nearest generations first; null when none.
QZ_EXPORT QWidget* FindDlgItem(const QWidget* parent, int id);

// The text a user sees and edits: the edit field of line edits, editable combo
// boxes and spin boxes, the label of buttons and labels, else the title.
QZ_EXPORT std::string GetItemText(const QWidget* control);
QZ_EXPORT void SetItemText(QWidget* control, const std::string& text);

// Gives the control the focus and selects all of its text.
QZ_EXPORT void SetEditFocus(QWidget* control);

// The horizontal dialog base unit: the average character width of the
// widget's font (the application's when null).
QZ_EXPORT int DialogBaseUnitX(const QWidget* widget = nullptr);
// The vertical one: the height of a line of that font.
QZ_EXPORT int DialogBaseUnitY(const QWidget* widget = nullptr);

}  // namespace platform
