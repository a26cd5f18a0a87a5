#pragma once

#include <cstdint>

#include "platform/export.h"

namespace qelres {

// String ids of the terminal's own table.
inline constexpr std::uint32_t kQuoteFieldFirst = 12100;  // + field id 0..28
inline constexpr int kQuoteFieldCount = 29;
// Colour schemes 1 to 4 by name: "White palette" and on.
inline constexpr std::uint32_t kColorSchemeNameFirst = 12902;

// Adds the terminal's strings in its three languages to the program's table;
// once per process, later calls do nothing.
QZ_EXPORT void RegisterProgramStrings();

}  // namespace qelres
