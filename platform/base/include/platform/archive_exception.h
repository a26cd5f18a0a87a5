#pragma once

#include <exception>
#include <string>

#include "platform/export.h"

namespace platform {

// A failed archive operation: a truncated or malformed archive, or a use the
// archive's mode does not allow. The causes keep the class library's numbers.
class QZ_EXPORT ArchiveException : public std::exception {
 public:
  enum Cause : int {
    none = 0,
    genericException = 1,
    readOnly = 2,     // writing to a loading archive
    endOfFile = 3,    // fewer bytes left than the archive needs
    writeOnly = 4,    // reading from a storing archive
    badIndex = 5,     // a class or object number that names nothing usable
    badClass = 6,     // an unknown class, or one of the wrong kind
    badSchema = 7,    // a stored schema the class cannot read
    bufferFull = 8,
  };

  explicit ArchiveException(int cause, std::string detail = {});

  const char* what() const noexcept override;

  int m_cause;

 private:
  std::string m_what;
};

}  // namespace platform
