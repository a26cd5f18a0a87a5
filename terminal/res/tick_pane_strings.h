#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The time-and-sales and price-volume histogram panes' headings and titles.
std::span<const platform::StringEntry> TickPaneStrings();

}  // namespace qelres
