#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

// The shell's messages and the texts of its small dialogs.
std::span<const platform::StringEntry> ShellStrings();

}  // namespace qelres
