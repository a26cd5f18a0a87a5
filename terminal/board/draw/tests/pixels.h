#pragma once

// Pictures for the drawing tests: a white picture and its rows as text.

#include <QImage>
#include <string>

#include "platform/gdi_objects.h"

inline QImage WhitePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

inline platform::COLORREF PixelAt(const QImage& image, int x, int y) {
  return platform::ColorRefOf(image.pixelColor(x, y));
}

// '#' black, '.' white, 'r' red, 'o' anything else.
inline std::string Row(const QImage& image, int y, int x0, int x1) {
  std::string out;
  for (int x = x0; x < x1; ++x) {
    const QRgb c = image.pixel(x, y) & 0xFFFFFF;
    out += c == 0 ? '#' : c == 0xFFFFFF ? '.' : c == 0xFF0000 ? 'r' : 'o';
  }
  return out;
}

inline std::string Column(const QImage& image, int x, int y0, int y1) {
  std::string out;
  for (int y = y0; y < y1; ++y) out += Row(image, y, x, x + 1);
  return out;
}
