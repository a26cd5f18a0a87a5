#pragma once

// Pens, brushes, fonts and bitmaps that a program creates and selects into a
// device context. Each object owns its Qt value; the handle is a pointer to
// it and is valid while the object lives and is not deleted.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <cstdint>
#include <memory>

#include "platform/export.h"
#include "platform/font_families.h"
#include "platform/win_types.h"

namespace platform {

using HBITMAP = QImage*;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_NULL = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

// The screen colour of a colour value: the 0x02 (palette-relative) top byte
// draws as its RGB; a palette index (0x01) is looked up by the caller.
QZ_EXPORT QColor QColorOf(COLORREF colour);
QZ_EXPORT COLORREF ColorRefOf(const QColor& colour);

// A logical-font record of a Qt font (the inverse of FontOfLogFont).
QZ_EXPORT LOGFONT LogFontOf(const QFont& font);

// Shared stock objects; null for an unknown index.
QZ_EXPORT HPEN GetStockPen(int index);
QZ_EXPORT HBRUSH GetStockBrush(int index);

class QZ_EXPORT CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  BOOL DeleteObject();
  HPEN GetSafeHandle() const { return m_pen.get(); }
  operator HPEN() const { return m_pen.get(); }

 private:
  std::unique_ptr<QPen> m_pen;
};

class QZ_EXPORT CBitmap {
 public:
  CBitmap() = default;
  virtual ~CBitmap() = default;
  // A bitmap of that size in the screen's format, filled black.
  BOOL CreateBitmap(int width, int height);
  // A one-bit bitmap from rows of bits, the top bit of a byte leftmost;
  // each row takes (width + 15) / 16 * 2 bytes.
  BOOL CreateMonoBitmap(int width, int height, const std::uint8_t* bits);
  BOOL Attach(const QImage& image);
  virtual BOOL DeleteObject();
  HBITMAP GetSafeHandle() const { return m_image ? m_image.get() : nullptr; }
  operator HBITMAP() const { return GetSafeHandle(); }
  Size GetBitmapDimension() const;

 protected:
  std::unique_ptr<QImage> m_image;
};

class QZ_EXPORT CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  // A monochrome pattern draws its 0 bits in the text colour and its 1 bits
  // in the background colour of the device context it fills; a coloured one
  // as it is. Patterns repeat from the brush origin.
  BOOL CreatePatternBrush(const CBitmap& pattern);
  // Eight rows of an 8 x 8 monochrome pattern, the top bit leftmost.
  BOOL CreatePatternBrush(const std::uint8_t rows[8]);
  BOOL DeleteObject();
  HBRUSH GetSafeHandle() const { return m_brush.get(); }
  operator HBRUSH() const { return m_brush.get(); }

 private:
  std::unique_ptr<QBrush> m_brush;
};

class QZ_EXPORT CFont {
 public:
  CFont() = default;
  BOOL CreateFontIndirect(const LOGFONT& logFont);
  // A font of `pointSize` tenths of a point at the screen's resolution.
  BOOL CreatePointFont(int pointSize, const char* face);
  BOOL DeleteObject();
  HFONT GetSafeHandle() const { return m_font.get(); }
  operator HFONT() const { return m_font.get(); }
  BOOL GetLogFont(LOGFONT* logFont) const;

 private:
  std::unique_ptr<QFont> m_font;
  LOGFONT m_logFont{};
};

}  // namespace platform
