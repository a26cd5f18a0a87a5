#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The price board view's texts: the print footer and the area dialog.
std::span<const platform::StringEntry> BoardStrings();

}  // namespace qelres
