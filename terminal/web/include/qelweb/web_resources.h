#pragma once

#include "platform/object.h"
#include "platform/win_types.h"

namespace platform {
class CDocTemplate;
}

namespace qelweb {

// The web page template's strings, accelerators and menu: the frame's menu
// `frameMenu` with "My F&avorite" and "&Go" put in at the third place.
QZ_EXPORT void RegisterWebResources(platform::UINT frameMenu);

// The web page template (resource 4) with the program's child frame.
QZ_EXPORT platform::CDocTemplate* NewWebTemplate(const platform::CRuntimeClass* frameClass);

}  // namespace qelweb
