/*
 * Describes a failed file operation by a portable cause, the system's errno and the file name, and
 * builds the message once, in the constructor. ThrowErrno is the usual way in from a failed system
 * call: it derives the cause and keeps the errno beside it.
 */
#include "platform/file_exception.h"

#include <cerrno>
#include <cstring>

namespace platform {

FileException::FileException(int cause, int osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {
  // The errno text and the file name are left out when the errno is 0 or the name is empty.
  m_what = "file error " + std::to_string(m_cause);
  if (m_lOsError != 0) m_what += std::string(" (") + std::strerror(m_lOsError) + ")";
  if (!m_strFileName.empty()) m_what += ": " + m_strFileName;
}

// Several errnos share a cause, as ENOSPC, EDQUOT and EFBIG all become diskFull; those not listed
// become genericException.
FileException::Cause FileException::CauseFromErrno(int error) {
  switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case EMLINK: return directoryFull;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case EAGAIN: return sharingViolation;
    case EDEADLK:
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void FileException::ThrowErrno(int error, const std::string& fileName) {
  throw FileException(CauseFromErrno(error), error, fileName);
}

const char* FileException::what() const noexcept { return m_what.c_str(); }

}  // namespace platform
