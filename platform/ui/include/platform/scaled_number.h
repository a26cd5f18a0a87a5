#pragma once

// Whole numbers that stand for decimals: 1425 with 3 decimals is "1.425".

#include <string>

#include "platform/export.h"

namespace platform {

// 10 to the power `decimals` (0 to 18).
QZ_EXPORT long long PowerOfTen(int decimals);

// The value divided by 10^decimals with exactly `decimals` digits after the
// point ("%.*f" without the rounding of a binary fraction).
QZ_EXPORT std::string FormatScaled(long long value, int decimals);

}  // namespace platform
