#pragma once

// The charts' two value-to-pixel scales. A scale with a zero step or span
// maps everything to its bottom.

#include <cstdint>

#include "platform/bool.h"
#include "platform/export.h"
#include "platform/object.h"

// Values per step of pixels from a bottom value upwards.
class QZ_EXPORT CLinearScale : public platform::CObject {
 public:
  CLinearScale() = default;
  CLinearScale(int top, int bottom, int bottomValue, int valueStep, int pixelStep);
  void Set(int top, int bottom, int bottomValue, int valueStep, int pixelStep);

  // `outside` tells whether the value lies above the top value or below the
  // bottom value; with `clamp` the result stays within top..bottom.
  virtual int ValueToY(int value, BOOL* outside = nullptr, BOOL clamp = FALSE) const;
  virtual int YToValue(int y, BOOL* outside = nullptr, BOOL clamp = FALSE) const;

  int m_top = 0;
  int m_bottom = 0;
  int m_bottomValue = 0;
  int m_valueStep = 0;
  int m_pixelStep = 0;
  int m_topValue = 0;
};

// min at the bottom, max at the top (a max below min turns it upside down).
class QZ_EXPORT CRangeScale : public platform::CObject {
 public:
  CRangeScale() = default;
  CRangeScale(int top, int bottom, int min, int max);
  void Set(int top, int bottom, int min, int max);

  virtual int ValueToY(int value, BOOL* outside = nullptr, BOOL clamp = FALSE) const;
  virtual int YToValue(int y, BOOL* outside = nullptr, BOOL clamp = FALSE) const;

  int m_top = 0;
  int m_bottom = 0;
  int m_min = 0;
  int m_max = 0;
};
