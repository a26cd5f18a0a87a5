/*
 * Declares the string group that RegisterProgramStrings adds last to the program's table.
 */
#pragma once

#include <span>

#include "platform/string_table.h"

namespace qelres {

std::span<const platform::StringEntry> BarStrings();

}  // namespace qelres
