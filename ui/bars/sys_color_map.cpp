/*
 * Recolours an image by replacing four exact grays with palette colours and leaving other pixels
 * alone.
 */
#include "strimble/sys_color_map.h"

#include "platform/dc.h"
#include "platform/gdi_objects.h"

using namespace platform;

QImage MapSysColors(const QImage& image, const QWidget* widget) {
  struct Map {
    QRgb from;
    int to;
  };
  const Map maps[] = {{0xFF000000, COLOR_BTNTEXT},
                      {0xFF808080, COLOR_BTNSHADOW},
                      {0xFFC0C0C0, COLOR_BTNFACE},
                      {0xFFFFFFFF, COLOR_BTNHIGHLIGHT}};
  QRgb to[4];
  for (int k = 0; k < 4; ++k) to[k] = QColorOf(GetSysColor(maps[k].to, widget)).rgb();
  // RGB32 makes every pixel opaque, so whole values can be compared with the table.
  QImage mapped = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < mapped.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
    for (int x = 0; x < mapped.width(); ++x) {
      for (int k = 0; k < 4; ++k) {
        if (line[x] == maps[k].from) {
          line[x] = to[k];
          // Stopping at the first match keeps a replaced pixel from being mapped again, as when
          // black becomes white.
          break;
        }
      }
    }
  }
  return mapped;
}
