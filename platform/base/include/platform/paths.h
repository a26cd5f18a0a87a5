#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// folder + "/" + name, without doubling a separator; an empty folder gives name.
QZ_EXPORT std::string JoinPath(std::string_view folder, std::string_view name);

// The folder and the file name (no folder, no extension) of the running program.
QZ_EXPORT std::string ExecutableFolder();
QZ_EXPORT std::string ExecutableName();

// Where the program keeps its settings and user files: $QEL_HOME when set,
// else the executable's folder when it is writable, else $XDG_DATA_HOME/qel
// (~/.local/share/qel). The folder is created when missing.
QZ_EXPORT std::string GetProgramFolder();

// The per-user configuration folder ($XDG_CONFIG_HOME/qel, ~/.config/qel),
// created with mode 0700 when missing. Holds what must not travel with the
// program folder's backups, such as the password key.
QZ_EXPORT std::string UserConfigFolder();

}  // namespace platform
