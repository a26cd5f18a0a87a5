/*
 * Checks how errno values become FileException causes, with EINVAL falling to the generic one, and
 * that ThrowErrno's exception carries the cause, the raw errno and the file name.
 */
#include "platform/file_exception.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

using platform::FileException;

TEST(FileException, MapsErrnoToCauses) {
  struct Case {
    int error;
    FileException::Cause cause;
  } cases[] = {
      {ENOENT, FileException::fileNotFound},   {ENOTDIR, FileException::badPath},
      {EMFILE, FileException::tooManyOpenFiles}, {EACCES, FileException::accessDenied},
      {EIO, FileException::hardIO},             {ENOSPC, FileException::diskFull},
      {EAGAIN, FileException::sharingViolation}, {EINVAL, FileException::genericException},
  };
  for (const Case& c : cases) EXPECT_EQ(FileException::CauseFromErrno(c.error), c.cause) << c.error;
}

TEST(FileException, ThrowErrnoKeepsTheOsErrorAndName) {
  try {
    FileException::ThrowErrno(ENOENT, "/no/such");
    // Reached only if ThrowErrno returns; without it a call that threw nothing would pass, since
    // the checks sit in the handler.
    FAIL();
  } catch (const FileException& e) {
    EXPECT_EQ(e.m_cause, FileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ENOENT);
    EXPECT_EQ(e.m_strFileName, "/no/such");
  }
}

}  // namespace
