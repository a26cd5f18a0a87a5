#pragma once

// The service's web site in the settings file: its home page (the shell's
// GetHomePageAddress) and its two domains.

#include <string>

#include "platform/export.h"
#include "qelshellcore/settings.h"

namespace qelweb {
QZ_EXPORT std::string GetServiceDomain(int which);  // 1 or 2
}  // namespace qelweb
