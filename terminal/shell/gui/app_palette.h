#pragma once

#include "platform/palette.h"

namespace qel {

// The program palette: 256 entries, flags 0.
void CreateAppPalette(platform::CPalette& palette);

}  // namespace qel
