/*
 * Keeps a bitmap together with a palette and a summary of its dimensions, and draws all or part of
 * it on a device context. Attach must succeed before drawing: it replaces the picture, fills the
 * summary and builds the palette, which Draw selects when the caller passes none. The strip
 * divides that picture into equal frames and turns a frame number into a source rectangle for the
 * same drawing code.
 */
#include "qelboarddraw/dib.h"

#include "qelboarddraw/draw_helpers.h"

QZ_IMPLEMENT_DYNAMIC(CDib, platform::CObject)

BOOL CDib::Attach(platform::HBITMAP bitmap) { return bitmap ? Attach(*bitmap) : FALSE; }

BOOL CDib::Attach(const QImage& image) {
  if (image.isNull()) return FALSE;
  // The old bitmap, palette and summary go only after the null check, so a null image leaves them
  // as they were.
  DeleteObject();
  if (!CBitmap::Attach(image)) return FALSE;
  m_bm = BITMAP{0, image.width(), image.height(), static_cast<int>(image.bytesPerLine()), 1, image.depth()};
  const QList<QRgb> table = image.colorTable();
  if (table.isEmpty()) {
    // No colour table: the halftone palette is the program's own here.
    CreateAppPalette(m_palette);
  } else {
    std::vector<platform::PALETTEENTRY> entries;
    for (qsizetype i = 0; i < table.size() && i < 256; ++i)
      entries.push_back({static_cast<std::uint8_t>(qRed(table[i])), static_cast<std::uint8_t>(qGreen(table[i])),
                         static_cast<std::uint8_t>(qBlue(table[i])), 0});
    m_palette.CreatePalette(entries);
  }
  return TRUE;
}

platform::Size CDib::GetSize() const { return GetBitmapDimension(); }

BOOL CDib::Draw(platform::CDC* dc, const platform::RECT* destination, const platform::RECT* source, BOOL,
                platform::CPalette* palette, BOOL) {
  if (!dc || !m_image) return FALSE;
  const platform::Size size = GetSize();
  const platform::RECT whole{0, 0, size.cx, size.cy};
  const platform::RECT from = source ? *source : whole;
  const platform::RECT to = destination ? *destination : whole;
  platform::CPalette* old = dc->SelectPalette(palette ? palette : &m_palette, FALSE);
  dc->RealizePalette();
  // Copied when the sizes agree, else stretched colour on colour: drawImage
  // does both, as does the draw-dib path.
  dc->DrawImage(to, *m_image, from);
  dc->SelectPalette(old, FALSE);
  return TRUE;
}

BOOL CDib::DeleteObject() {
  m_palette.DeleteObject();
  m_bm = BITMAP{};
  return CBitmap::DeleteObject();
}

BOOL CImageStrip::Attach(platform::HBITMAP bitmap, BOOL vertical, int count) {
  // The count is checked first because the size is divided by it below.
  if (count < 1 || !CDib::Attach(bitmap)) return FALSE;
  m_vertical = vertical;
  m_count = count;
  const platform::Size size = GetSize();
  // Division drops the remainder: a horizontal bitmap 100 wide in 3 frames gives frames of 33, and
  // the last column belongs to none.
  m_frameWidth = vertical ? size.cx : size.cx / count;
  m_frameHeight = vertical ? size.cy / count : size.cy;
  return TRUE;
}

BOOL CImageStrip::LoadFromResource(platform::ModuleHandle module, int id, BOOL vertical, int count) {
  QImage image = platform::LoadBitmapResource(module, id);
  if (image.isNull()) return FALSE;
  return Attach(&image, vertical, count);
}

BOOL CImageStrip::Draw(platform::CDC* dc, int frame, const platform::RECT* destination, BOOL useDrawDib,
                       platform::CPalette* palette, BOOL background) {
  // m_count is 0 until Attach succeeds, so every frame number is refused before then.
  if (frame < 0 || frame >= m_count) return FALSE;
  platform::RECT to = destination ? *destination : platform::RECT{0, 0, m_frameWidth, m_frameHeight};
  platform::RECT from = m_vertical
                            ? platform::RECT{0, frame * m_frameHeight, m_frameWidth, (frame + 1) * m_frameHeight}
                            : platform::RECT{frame * m_frameWidth, 0, (frame + 1) * m_frameWidth, m_frameHeight};
  // One of the two is narrowed about its middle to the other's width, then
  // the same for the height.
  auto fit = [](int& fromStart, int& fromEnd, int& toStart, int& toEnd) {
    // For a frame 16 wide, a destination of 10 takes the source from 3 up to 13, and one of 20 is
    // drawn from 2 up to 18. Both spans end equal, so nothing is stretched; an odd pixel falls at
    // the far end.
    const int frameSize = fromEnd - fromStart;
    const int destinationSize = toEnd - toStart;
    if (destinationSize < frameSize) {
      fromStart += (frameSize - destinationSize) / 2;
      fromEnd = fromStart + destinationSize;
    } else if (destinationSize > frameSize) {
      toStart += (destinationSize - frameSize) / 2;
      toEnd = toStart + frameSize;
    }
  };
  fit(from.left, from.right, to.left, to.right);
  fit(from.top, from.bottom, to.top, to.bottom);
  return CDib::Draw(dc, &to, &from, useDrawDib, palette, background);
}
