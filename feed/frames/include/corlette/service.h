#pragma once

#include "corlette/frame_manager.h"
#include "platform/export.h"

namespace corlette {

// The process-wide manager behind the qzfm functions; the message decoder
// registers itself on it.
QZ_EXPORT CFrameManager& TheFrameManager();

}  // namespace corlette
