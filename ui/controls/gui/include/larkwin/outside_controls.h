#pragma once

// Window objects for the spin box, gauge and icon button controls: each
// creates its control and forwards to the control's functions by handle.

#include <cstdint>

#include "platform/export.h"
#include "platform/widget_window.h"
#include "platform/win_types.h"

// The images of an icon button: a bitmap id, then where the first (large) and
// the second (small) image lie in it. A first width of 0 means 24 and a first
// height of 0 means 22.
struct BmpPos {
  std::int32_t id;
  std::int32_t x1, y1, cx1, cy1;
  std::int32_t x2, y2, cx2, cy2;
};

class QZ_EXPORT CQZSpinBox : public platform::CWnd {
 public:
  BOOL Create(const char* title, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
              platform::UINT id);

  BOOL SetRange(long min, long max);
  BOOL GetRange(long& min, long& max) const;
  long GetCurrentPos() const;
  BOOL SetCurrentPos(long pos);
  BOOL SetUnit(int unit);
  int GetUnit() const;
  BOOL GetBase(int& base) const;
  BOOL GetPoint(int& point) const;
  BOOL SetValue(long min, long max, long pos, int unit, int point, int flags);
  int SBGetEditValue(char* text) const;
  // The parameters, with the value read from the edit field (and checked, with a message).
  BOOL GetValue(long& min, long& max, long& value, int& unit, int& point, int& flags);
  // The edit field's text as a whole number scaled by 10 to the decimals,
  // within the range; on failure with `report`, a message, value 0 and the
  // focus in the edit field.
  BOOL GetValue(long& value, BOOL report, int unused = 0);
};

class QZ_EXPORT CQZGauge : public platform::CWnd {
 public:
  BOOL Create(const char* title, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
              platform::UINT id);
  BOOL GUParamSet(long pos, long range);
  BOOL GUParamGet(long& pos, long& range) const;
  BOOL GUSetFaceColor(platform::COLORREF colour);
};

class QZ_EXPORT CQZIconButton : public platform::CWnd {
 public:
  BOOL Create(const char* title, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
              platform::UINT id);
  BOOL Create(const BmpPos& images, platform::DWORD style, const platform::RECT& rect, platform::CWnd* parent,
              platform::UINT id);

  // The control's title for the images: four states, normal large and small,
  // then pushed large and small.
  static std::string TitleOf(const BmpPos& images);
};
