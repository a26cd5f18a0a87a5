/*
 * Converts colours and fonts between Win32 values and Qt ones, and backs the GDI-style pen,
 * bitmap, brush and font wrappers with heap-held Qt objects. A wrapper is empty until a create
 * call succeeds; creating again returns FALSE until DeleteObject empties it. Pattern brushes are
 * built from bitmaps, and custom and stock pens share one builder. Stock objects are function
 * statics, so their handles are shared and not the caller's to delete.
 */
#include "platform/gdi_objects.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

QColor QColorOf(COLORREF colour) {
  return QColor(static_cast<int>(GetRValue(colour)), static_cast<int>(GetGValue(colour)),
                static_cast<int>(GetBValue(colour)));
}

COLORREF ColorRefOf(const QColor& colour) {
  return RGB(static_cast<unsigned>(colour.red()), static_cast<unsigned>(colour.green()),
             static_cast<unsigned>(colour.blue()));
}

LOGFONT LogFontOf(const QFont& font) {
  LOGFONT lf{};
  // A font sized in points reports -1 here, so QFontInfo supplies the resolved pixel size.
  int pixels = font.pixelSize();
  if (pixels <= 0) pixels = QFontInfo(font).pixelSize();
  // Negative means character height; a positive lfHeight would mean cell height, internal leading
  // included.
  lf.lfHeight = -pixels;
  lf.lfWeight = font.weight() >= QFont::Bold ? 700 : 400;
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  const QByteArray face = font.family().toUtf8();
  std::memcpy(lf.lfFaceName, face.constData(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return lf;
}

namespace {

QPen MakePen(int style, int width, const QColor& colour) {
  QPen pen(colour);
  // Width 0 is Qt's cosmetic pen: one device pixel whatever the painter's scale.
  pen.setWidth(width <= 1 ? 0 : width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (style) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_NULL: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

}  // namespace

HPEN GetStockPen(int index) {
  static QPen white = MakePen(PS_SOLID, 0, Qt::white);
  static QPen black = MakePen(PS_SOLID, 0, Qt::black);
  static QPen none = MakePen(PS_NULL, 0, Qt::black);
  switch (index) {
    case WHITE_PEN: return &white;
    case BLACK_PEN: return &black;
    case NULL_PEN: return &none;
    default: return nullptr;
  }
}

HBRUSH GetStockBrush(int index) {
  static QBrush brushes[] = {QBrush(QColor(255, 255, 255)), QBrush(QColor(192, 192, 192)),
                             QBrush(QColor(128, 128, 128)), QBrush(QColor(64, 64, 64)),
                             QBrush(QColor(0, 0, 0)),       QBrush(Qt::NoBrush)};
  // The index doubles as the array position, so the table must keep the order of the brush
  // constants.
  if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
  return &brushes[index];
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  if (m_pen) return FALSE;
  m_pen = std::make_unique<QPen>(MakePen(style, width, QColorOf(colour)));
  return TRUE;
}

BOOL CPen::DeleteObject() {
  if (!m_pen) return FALSE;
  m_pen.reset();
  return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height) {
  if (m_image || width <= 0 || height <= 0) return FALSE;
  m_image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
  if (m_image->isNull()) {
    m_image.reset();
    return FALSE;
  }
  // QImage leaves new pixels uninitialised; this makes them opaque black.
  m_image->fill(0xFF000000u);
  return TRUE;
}

BOOL CBitmap::CreateMonoBitmap(int width, int height, const std::uint8_t* bits) {
  if (m_image || width <= 0 || height <= 0 || !bits) return FALSE;
  auto image = std::make_unique<QImage>(width, height, QImage::Format_Mono);
  if (image->isNull()) return FALSE;
  image->setColorTable({0xFF000000u, 0xFFFFFFFFu});
  // Source rows are padded to 16 bits and QImage's to 32, hence the copy row by row. Width 17
  // gives a stride of 4 bytes, of which 3 are copied.
  const int stride = (width + 15) / 16 * 2;
  for (int y = 0; y < height; ++y) std::memcpy(image->scanLine(y), bits + y * stride, (width + 7) / 8);
  m_image = std::move(image);
  return TRUE;
}

BOOL CBitmap::Attach(const QImage& image) {
  if (m_image || image.isNull()) return FALSE;
  // Shares the pixels with the caller's image until one side is modified.
  m_image = std::make_unique<QImage>(image);
  return TRUE;
}

BOOL CBitmap::DeleteObject() {
  if (!m_image) return FALSE;
  m_image.reset();
  return TRUE;
}

Size CBitmap::GetBitmapDimension() const {
  if (!m_image) return {};
  return {m_image->width(), m_image->height()};
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  if (m_brush) return FALSE;
  m_brush = std::make_unique<QBrush>(QColorOf(colour));
  return TRUE;
}

BOOL CBrush::CreatePatternBrush(const CBitmap& pattern) {
  if (m_brush || !pattern.GetSafeHandle()) return FALSE;
  // The brush holds its own reference to the pixels, so the bitmap may be deleted afterwards.
  m_brush = std::make_unique<QBrush>(*pattern.GetSafeHandle());
  return TRUE;
}

BOOL CBrush::CreatePatternBrush(const std::uint8_t rows[8]) {
  std::uint8_t bits[16] = {};
  // CreateMonoBitmap expects two bytes per row at width 8, so rows[3] goes to bits[6] and the odd
  // bytes stay padding.
  for (int k = 0; k < 8; ++k) bits[k * 2] = rows[k];
  CBitmap pattern;
  if (!pattern.CreateMonoBitmap(8, 8, bits)) return FALSE;
  return CreatePatternBrush(pattern);
}

BOOL CBrush::DeleteObject() {
  if (!m_brush) return FALSE;
  m_brush.reset();
  return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT& logFont) {
  if (m_font) return FALSE;
  m_logFont = logFont;
  // The caller's face name may fill the array without a terminator.
  m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  m_font = std::make_unique<QFont>(FontOfLogFont(m_logFont));
  return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* face) {
  LOGFONT lf{};
  // The size is in tenths of a point, at 96 pixels per inch: 120 is 12 points, giving -16.
  lf.lfHeight = -static_cast<std::int32_t>(std::lround(pointSize / 10.0 * 96 / 72));
  lf.lfWeight = 400;
  // strncpy may omit the terminator, but the zeroed last byte is never overwritten.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(lf);
}

BOOL CFont::DeleteObject() {
  if (!m_font) return FALSE;
  m_font.reset();
  m_logFont = LOGFONT{};
  return TRUE;
}

BOOL CFont::GetLogFont(LOGFONT* logFont) const {
  if (!m_font || !logFont) return FALSE;
  *logFont = m_logFont;
  return TRUE;
}

}  // namespace platform
