#pragma once

#include "platform/export.h"

namespace qelres {

// The terminal's version block, from the build's project version, as the
// running program's.
QZ_EXPORT void RegisterProgramVersion();

}  // namespace qelres
