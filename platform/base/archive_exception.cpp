/*
 * Builds the message once in the constructor, adding the detail if there is one, so what() just
 * returns stored text.
 */
#include "platform/archive_exception.h"

namespace platform {

ArchiveException::ArchiveException(int cause, std::string detail) : m_cause(cause) {
  m_what = "archive error " + std::to_string(cause);
  if (!detail.empty()) m_what += ": " + detail;
}

const char* ArchiveException::what() const noexcept { return m_what.c_str(); }

}  // namespace platform
