#pragma once

// Button bitmaps are drawn in the four standard grays; before they are shown
// those grays become the current button colours of the widget's palette.

#include <QImage>

#include "platform/export.h"

class QWidget;

// Black, dark gray, light gray and white become the button text, shadow, face
// and highlight colours.
QZ_EXPORT QImage MapSysColors(const QImage& image, const QWidget* widget = nullptr);
