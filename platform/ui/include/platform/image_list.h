#pragma once

// Images of one size kept together, drawn by index: the small icons of list
// rows.

#include <QImage>
#include <vector>

#include "platform/export.h"
#include "platform/win_types.h"

namespace platform {

class CDC;

// Drawing styles.
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;  // the image's alpha shows what lies below
inline constexpr UINT ILD_BLEND25 = 0x0004;      // a quarter of the highlight colour over it

class QZ_EXPORT CImageList {
 public:
  BOOL Create(int cx, int cy);
  // Appends an image, scaled to the list's size when it differs; its index,
  // -1 for a null image or a list not created.
  int Add(const QImage& image);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  Size GetImageSize() const { return m_size; }
  // FALSE for a bad index.
  BOOL Draw(CDC* dc, int index, Point at, UINT style) const;

 private:
  Size m_size{0, 0};
  std::vector<QImage> m_images;
};

}  // namespace platform
