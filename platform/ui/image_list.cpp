/*
 * Keeps equally sized ARGB pictures and draws them by index, optionally over the background colour
 * or tinted with the highlight. Create must set the size before Add accepts anything, and calling
 * it again empties the list.
 */
#include "platform/image_list.h"

#include <QPainter>

#include "platform/dc.h"

namespace platform {

BOOL CImageList::Create(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_size = Size{cx, cy};
  m_images.clear();
  return TRUE;
}

int CImageList::Add(const QImage& image) {
  if (image.isNull() || m_size.cx <= 0) return -1;
  QImage kept = image.convertToFormat(QImage::Format_ARGB32);
  // Stretches to the exact cell size without keeping the aspect ratio.
  if (kept.size() != QSize(m_size.cx, m_size.cy)) kept = kept.scaled(m_size.cx, m_size.cy);
  m_images.push_back(kept);
  return GetImageCount() - 1;
}

BOOL CImageList::Draw(CDC* dc, int index, Point at, UINT style) const {
  if (!dc || !dc->GetPainter() || index < 0 || index >= GetImageCount()) return FALSE;
  QPainter* painter = dc->GetPainter();
  // Painting on this copy detaches it, leaving the stored picture unchanged.
  QImage image = m_images[index];
  if (!(style & ILD_TRANSPARENT)) {
    // Opaque: the image over the context's background colour.
    QImage filled(image.size(), QImage::Format_ARGB32);
    filled.fill(dc->ColourOf(dc->GetBkColor()));
    QPainter over(&filled);
    over.drawImage(0, 0, image);
    over.end();
    image = filled;
  }
  if (style & ILD_BLEND25) {
    QPainter blend(&image);
    // SourceAtop keeps the picture's alpha, so clear pixels stay clear. On an opaque pixel,
    // channel 100 under highlight 200 becomes about 125.
    blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor highlight = dc->ColourOf(GetSysColor(COLOR_HIGHLIGHT));
    highlight.setAlphaF(0.25);
    blend.fillRect(image.rect(), highlight);
  }
  painter->drawImage(at.x, at.y, image);
  return TRUE;
}

}  // namespace platform
