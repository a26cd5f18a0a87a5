#pragma once

// Reading a spin box's text as a whole number scaled by 10 to its decimals.

#include <string>

namespace larkwin {

enum class SpinRead { Ok, Invalid, OutOfRange };

// A number too large to hold is out of range, as it lies beyond any range.
SpinRead ReadSpinText(std::string text, int decimals, long min, long max, long* value);

}  // namespace larkwin
