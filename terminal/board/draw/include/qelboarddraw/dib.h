#pragma once

// A device-independent bitmap with its palette, and a strip of equal frames
// in one bitmap (the main window's animated indicator).

#include <QImage>

#include "platform/bitmap_resources.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/object.h"
#include "platform/palette.h"

struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;
  int bmPlanes = 0;
  int bmBitsPixel = 0;
};

class QZ_EXPORT CDib : public platform::CBitmap, public platform::CObject {
  QZ_DECLARE_DYNAMIC(CDib)

 public:
  CDib() = default;
  ~CDib() override = default;

  // Takes a copy of the bitmap and its colour table (up to 256 entries) as
  // the palette; a bitmap without one gets the program's palette.
  BOOL Attach(platform::HBITMAP bitmap);
  BOOL Attach(const QImage& image);
  platform::Size GetSize() const;
  const BITMAP& GetBitmapInfo() const { return m_bm; }
  platform::CPalette& GetPalette() { return m_palette; }

  // Copies the source part (all when null) to the destination (the bitmap's
  // size at 0, 0 when null), stretched when the sizes differ. Palettes
  // change nothing here; the draw-dib path draws the same way.
  BOOL Draw(platform::CDC* dc, const platform::RECT* destination, const platform::RECT* source, BOOL useDrawDib,
            platform::CPalette* palette, BOOL background);
  BOOL DeleteObject() override;

 protected:
  BITMAP m_bm{};
  platform::CPalette m_palette;
};

class QZ_EXPORT CImageStrip : public CDib {
 public:
  // Frames of (width, height / count) down a vertical strip, (width / count,
  // height) along a horizontal one; false for a count below 1.
  BOOL Attach(platform::HBITMAP bitmap, BOOL vertical, int count);
  BOOL LoadFromResource(platform::ModuleHandle module, int id, BOOL vertical, int count);
  // Draws one frame; nothing for a frame outside 0..count - 1. A destination
  // smaller than the frame shows the frame's middle; a larger one gets the
  // frame in its middle.
  BOOL Draw(platform::CDC* dc, int frame, const platform::RECT* destination, BOOL useDrawDib,
            platform::CPalette* palette, BOOL background);

  int GetFrameCount() const { return m_count; }
  platform::Size GetFrameSize() const { return {m_frameWidth, m_frameHeight}; }

 private:
  BOOL m_vertical = TRUE;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_count = 0;
};
