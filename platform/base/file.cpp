#include "platform/file.h"

namespace platform {

CFile::~CFile() = default;

}  // namespace platform
