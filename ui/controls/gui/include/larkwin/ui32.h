#pragma once

// The dialog functions: starting the controls, whole numbers from dialog
// fields with a range check, dates in two fixed forms, list box selection and
// moving, and tab stops in dialog units.

#include <ctime>
#include <string>

#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"
#include "platform/win_types.h"

class QListWidget;

extern "C" {

QZ_EXPORT BOOL ui32InitSwatchel32(platform::ModuleHandle instance);

// The control's text as a decimal whole number, between blanks and tabs, within
// min and max (no check when min > max). Without `strictSign` a lone "+", or a
// lone "-" where negatives are allowed, fails quietly: an entry still being typed.
QZ_EXPORT BOOL ui32GetDlgItemInt(platform::CWnd* dialog, int id, int* value, int min, int max, BOOL report,
                                 BOOL strictSign);
QZ_EXPORT void ui32SetEditFocus(platform::CWnd* dialog, int id);

// Selects `index`, held to the last item; a multiple-selection list loses its
// other selected items.
QZ_EXPORT void ui32SetListSel(QListWidget* list, int index, BOOL multiple);
// Copies (or with `remove` moves) the selected items of `source` to the end
// of `target` or before its first selected item; the last one moved is then
// the target's selection.
QZ_EXPORT BOOL ui32MoveListItem(QListWidget* source, QListWidget* target, BOOL append, BOOL remove);

QZ_EXPORT int ui32PixelToTabStop(int pixels);
QZ_EXPORT int ui32CalcTabStop(int pixels);
QZ_EXPORT int ui32TabStopToPixel(int tabStop);

// MMDDYY, years 1970 to 2036 (YY below 70 is 20YY), as local midnight.
QZ_EXPORT BOOL ui32String2Date(const std::string& text, std::time_t& date);
QZ_EXPORT std::string ui32Date2String(const std::time_t& date);
QZ_EXPORT BOOL ui32CheckDate(const char* text, BOOL report);
// YYYYMMDDhhmm in local time.
QZ_EXPORT BOOL ui32String2DateEx(const std::string& text, std::time_t& date);
QZ_EXPORT std::string ui32Date2StringEx(const std::time_t& date);
QZ_EXPORT BOOL ui32CheckDateEx(const char* text, BOOL report);

}  // extern "C"
