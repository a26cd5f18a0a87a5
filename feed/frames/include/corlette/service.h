#pragma once

#include "corlette/frame_manager.h"
#include "corlette/message_decoder.h"
#include "platform/export.h"

namespace corlette {

// The process-wide manager behind the qzfm functions, and the decoder that
// qzfmInit2 hooks onto it.
QZ_EXPORT CFrameManager& TheFrameManager();
QZ_EXPORT MessageDecoder& TheMessageDecoder();

}  // namespace corlette
