/*
 * Gives three window controls C++ members that forward to C functions, passing the control's own
 * handle with each call. The Create methods only name a window class, which must already be
 * registered when they run. The forwarding members keep no copy of a value, so a getter asks the
 * control again each time. The icon button gets its images another way: they travel to the control
 * as text in the window title.
 */
#include "larkwin/outside_controls.h"

#include <cstdio>

#include "swatchel32/swatchel32.h"

BOOL CQZSpinBox::Create(const char* title, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
                        platform::UINT id) {
  return CWnd::Create("QZSpinBox", title, style, rect, parent, id);
}

BOOL CQZSpinBox::SetRange(long min, long max) { return SBRangeSet(GetSafeHwnd(), min, max); }
BOOL CQZSpinBox::GetRange(long& min, long& max) const { return SBRangeGet(GetSafeHwnd(), &min, &max); }
long CQZSpinBox::GetCurrentPos() const { return SBCurrentPosGet(GetSafeHwnd()); }
BOOL CQZSpinBox::SetCurrentPos(long pos) { return SBCurrentPosSet(GetSafeHwnd(), pos); }
BOOL CQZSpinBox::SetUnit(int unit) { return SBIncUnitSet(GetSafeHwnd(), unit); }
int CQZSpinBox::GetUnit() const { return SBIncUnitGet(GetSafeHwnd()); }
BOOL CQZSpinBox::GetBase(int& base) const { return SBBaseGet(GetSafeHwnd(), &base); }
BOOL CQZSpinBox::GetPoint(int& point) const { return SBPointGet(GetSafeHwnd(), &point); }

BOOL CQZSpinBox::SetValue(long min, long max, long pos, int unit, int point, int flags) {
  return SBParamSet(GetSafeHwnd(), min, max, pos, unit, point, flags);
}

// The :: picks the library function; the plain name would find this member. No size goes with
// text, so the caller's buffer must hold whatever the library writes.
int CQZSpinBox::SBGetEditValue(char* text) const { return ::SBGetEditValue(GetSafeHwnd(), text); }

BOOL CQZSpinBox::GetValue(long& min, long& max, long& value, int& unit, int& point, int& flags) {
  // A failed read ends the call here; otherwise the two-argument overload decides the result.
  if (!SBParamGet(GetSafeHwnd(), &min, &max, &value, &unit, &point, &flags)) return FALSE;
  return GetValue(value, TRUE);
}

BOOL CQZGauge::Create(const char* title, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
                      platform::UINT id) {
  return CWnd::Create("QZGauge", title, style, rect, parent, id);
}

BOOL CQZGauge::GUParamSet(long pos, long range) { return ::GUParamSet(GetSafeHwnd(), pos, range); }
BOOL CQZGauge::GUParamGet(long& pos, long& range) const { return ::GUParamGet(GetSafeHwnd(), &pos, &range); }
BOOL CQZGauge::GUSetFaceColor(platform::COLORREF colour) { return ::GUSetFaceColor(GetSafeHwnd(), colour); }

BOOL CQZIconButton::Create(const char* title, platform::DWORD style, const platform::RECT& rect,
                           platform::CWnd* parent, platform::UINT id) {
  return CWnd::Create("QZIconButton", title, style, rect, parent, id);
}

BOOL CQZIconButton::Create(const BmpPos& images, platform::DWORD style, const platform::RECT& rect,
                           platform::CWnd* parent, platform::UINT id) {
  return Create(TitleOf(images).c_str(), style, rect, parent, id);
}

std::string CQZIconButton::TitleOf(const BmpPos& p) {
  // Width and height fall back separately, so 0 by 30 becomes 24 by 30.
  const int cx1 = p.cx1 == 0 ? 24 : p.cx1;
  const int cy1 = p.cy1 == 0 ? 22 : p.cy1;
  char title[256];
  // Four groups of id and rectangle, the two rectangles alternating: id 100 with a first rectangle
  // of zeros starts "100;0,0,24,22;101;". Twenty 32-bit numbers of up to 11 characters and 19
  // separators make 239, which fits.
  std::snprintf(title, sizeof title, "%d;%d,%d,%d,%d;%d;%d,%d,%d,%d;%d;%d,%d,%d,%d;%d;%d,%d,%d,%d", p.id, p.x1, p.y1,
                cx1, cy1, p.id + 1, p.x2, p.y2, p.cx2, p.cy2, p.id + 2, p.x1, p.y1, cx1, cy1, p.id + 3, p.x2, p.y2,
                p.cx2, p.cy2);
  return title;
}
