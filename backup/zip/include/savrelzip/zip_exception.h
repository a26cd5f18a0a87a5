#pragma once

#include <exception>
#include <string>

namespace savrelzip {

// Codes of the archive layer beside zlib's own (Z_OK, Z_DATA_ERROR...).
inline constexpr int kZipBadParameter = -102;
inline constexpr int kZipBadArchive = -103;
inline constexpr int kZipBadCrc = -105;

// A failure of the archive layer. File system failures are raised as
// platform::FileException instead.
class CZipException : public std::exception {
 public:
  enum Cause : int {
    generic = 1,
    streamEnd = 2,
    needDict = 3,
    errNo = 4,
    streamError = 5,
    dataError = 6,
    memError = 7,
    bufError = 8,
    versionError = 9,
    badFuncParam = 10,
    badZipFile = 11,
    badCrc = 12,
  };

  CZipException(int cause, std::string fileName, bool writer);

  // The cause a zlib or archive-layer code is raised with.
  static Cause CauseFromCode(int code);

  const char* what() const noexcept override { return m_what.c_str(); }

  int m_cause;
  std::string m_strFileName;  // the archive's path
  bool m_writer;              // raised by the writer (true) or the reader

 private:
  std::string m_what;
};

// Codes 0 (Z_OK) and 2 pass; anything else is raised with ThrowZipError.
void CheckZipResult(int code, const std::string& fileName, bool writer);
[[noreturn]] void ThrowZipError(int code, const std::string& fileName, bool writer);

}  // namespace savrelzip
