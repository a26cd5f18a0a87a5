#pragma once

// Tool bar resources by id in a module: the button size and the command of
// each button (0 for a separator). The images are the bitmap of the same id, a
// strip with one image per command in order.

#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/win_types.h"

namespace platform {

struct ToolBarResource {
  int imageWidth = 16;
  int imageHeight = 15;
  std::vector<UINT> commands;  // 0 = separator
};

// A null module means the program.
QZ_EXPORT void SetToolBarResource(ModuleHandle module, int id, ToolBarResource resource);
QZ_EXPORT std::optional<ToolBarResource> LoadToolBarResource(ModuleHandle module, int id);
// The ids of every tool bar registered in any module, ascending, each once.
QZ_EXPORT std::vector<int> RegisteredToolBarIds();

// The tool tip of a command: the part of its string in the module after the
// line break, at most 79 bytes and cut on a character boundary (tips pass
// through an 80-byte buffer).
QZ_EXPORT std::string CommandToolTip(ModuleHandle module, UINT id);

}  // namespace platform
