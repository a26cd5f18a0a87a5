#pragma once

#include <exception>
#include <string>

#include "platform/export.h"

namespace platform {

// A failed file operation. The causes keep the class library's numbering, since
// error codes are derived from them (10511 + cause).
class QZ_EXPORT FileException : public std::exception {
 public:
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  FileException(int cause, int osError = 0, std::string fileName = {});

  // Maps an errno value to the cause a caller expects to see.
  static Cause CauseFromErrno(int error);
  // Throws a FileException for errno `error` on `fileName`.
  [[noreturn]] static void ThrowErrno(int error, const std::string& fileName);

  const char* what() const noexcept override;

  int m_cause;
  int m_lOsError;
  std::string m_strFileName;

 private:
  std::string m_what;
};

}  // namespace platform
