#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The quote grid's texts.
std::span<const platform::StringEntry> QuoteStrings();

}  // namespace qelres
