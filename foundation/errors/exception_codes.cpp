/*
 * Translates exceptions into error codes by their dynamic type and records them.
 */
#include <new>

#include "cormist/da32.h"
#include "platform/file_exception.h"

extern "C" void _da32SetErrException(const std::exception* exception, const char* sourceFile, int sourceLine) {
  std::uint32_t code = DA32_ERR_UNKNOWN_EXCEPTION;
  if (dynamic_cast<const std::bad_alloc*>(exception)) {
    code = DA32_ERR_NO_MEMORY;
  } else if (auto* file = dynamic_cast<const platform::FileException*>(exception)) {
    // Cause 3 gives 10514.
    code = file->m_cause >= 0 && file->m_cause <= 14 ? DA32_ERR_FILE_BASE + file->m_cause : DA32_ERR_FILE_UNKNOWN;
  }
  _da32SetErrCode(code, sourceFile, sourceLine);
}

namespace cormist {

void RecordCurrentException() {
  try {
    // Valid only while an exception is being handled; otherwise a bare throw calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, nullptr, 0);
  } catch (...) {
    // A null pointer fails both casts and so gets 10506.
    _da32SetErrException(nullptr, nullptr, 0);
  }
}

}  // namespace cormist
