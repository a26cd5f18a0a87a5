#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The host session's messages, states and the connection status dialog.
std::span<const platform::StringEntry> SessionStrings();

}  // namespace qelres
