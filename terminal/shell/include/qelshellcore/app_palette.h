#pragma once

// The program's palette, which colour sets and bitmaps without a colour table
// are realised in.

#include "platform/export.h"
#include "platform/palette.h"

// The program's 256 colours: the first ten static colours, a 6 x 6 x 6 cube,
// twenty greys and the last ten static colours, flags 0.
QZ_EXPORT void CreateAppPalette(platform::CPalette& palette);
