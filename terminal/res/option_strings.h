#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The Options sheet's messages and texts, and those of the symbol pickers
// and named symbol lists.
std::span<const platform::StringEntry> OptionStrings();

}  // namespace qelres
