#pragma once

// Spin box, gauge and icon button controls for dialogs. InitSwatchel32
// registers the window classes "QZSpinBox", "QZGauge" and "QZIconButton";
// the functions below work on a control by its window handle and fail (FALSE,
// 0) for a handle that is not a control of their kind.
//
// Spin box: a whole number shown with a fixed count of decimals, so that the
// value 1425 with 3 decimals reads "1.425". Its edit field is a child with
// control id 4321; the up and down arrows move the value by the increment unit
// within the range. Whenever its text changes it sends its parent WM_COMMAND
// with EN_CHANGE and its id.
//
// Gauge: a bar filled in the face colour to position / range, with the percentage.
//
// Icon button: a push button that shows images cut from bitmap resources. Its
// title lists four images, "id;x,y,w,h;" each: the normal image in its large
// and small form, then the pushed image in its large and small form. A button
// at least as big as the large image shows the large form. A missing pushed
// image falls back to the normal one drawn one pixel down and right. Clicks go
// to the parent as WM_COMMAND with BN_CLICKED; BM_SETSTATE holds it pushed and
// BM_SETCHECK keeps it checked.

#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/win_types.h"

inline constexpr int kSpinBoxEditId = 4321;

// Spin box flags (the sixth parameter).
inline constexpr int QZSBF_WRAP = 0x1;  // the arrows wrap round at the ends of the range

// Icon button styles (the low bits of the window style).
inline constexpr platform::DWORD QZIBS_FLAT = 0x0001;     // a frame only while hovered or pushed
inline constexpr platform::DWORD QZIBS_NOFOCUS = 0x0008;  // never takes the focus

inline constexpr platform::UINT EN_CHANGE = 0x0300;
inline constexpr platform::UINT BM_GETCHECK = 0x00F0;
inline constexpr platform::UINT BM_SETCHECK = 0x00F1;

extern "C" {

// Registers the window classes; icon buttons look for their bitmaps in the
// current resource module and then in `instance`. Nonzero on success.
QZ_EXPORT BOOL InitSwatchel32(platform::ModuleHandle instance);

QZ_EXPORT BOOL SBRangeSet(platform::HWND hwnd, long min, long max);
QZ_EXPORT BOOL SBRangeGet(platform::HWND hwnd, long* min, long* max);
// min, max, position, increment unit, decimals (0 to 9), QZSBF_* flags.
QZ_EXPORT BOOL SBParamSet(platform::HWND hwnd, long min, long max, long pos, int unit, int point, int flags);
QZ_EXPORT BOOL SBParamGet(platform::HWND hwnd, long* min, long* max, long* pos, int* unit, int* point, int* flags);
// The position is kept within the range.
QZ_EXPORT BOOL SBCurrentPosSet(platform::HWND hwnd, long pos);
QZ_EXPORT long SBCurrentPosGet(platform::HWND hwnd);
QZ_EXPORT BOOL SBIncUnitSet(platform::HWND hwnd, int unit);
QZ_EXPORT int SBIncUnitGet(platform::HWND hwnd);
// The scale of the value: 10 to the power of the decimals.
QZ_EXPORT BOOL SBBaseGet(platform::HWND hwnd, int* base);
QZ_EXPORT BOOL SBPointGet(platform::HWND hwnd, int* point);
// The edit field's text into `buffer` (256 bytes, cut to 255); its length.
QZ_EXPORT int SBGetEditValue(platform::HWND hwnd, char* buffer);

QZ_EXPORT BOOL GUParamSet(platform::HWND hwnd, long pos, long range);
QZ_EXPORT BOOL GUParamGet(platform::HWND hwnd, long* pos, long* range);
QZ_EXPORT BOOL GUSetFaceColor(platform::HWND hwnd, platform::COLORREF colour);

}  // extern "C"
