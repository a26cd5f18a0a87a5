/*
 * Checks which error code an exception becomes, by both ways in: RecordCurrentException, called
 * inside a handler, and _da32SetErrException, which is given the object. The code is read back
 * from the calling thread's record.
 */
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "platform/file_exception.h"

namespace {

TEST(ExceptionCodes, MapMemoryFileAndOtherExceptions) {
  // File causes 0 to 14 map to 10511 plus the cause; 15 and -1 lie just outside either end and
  // give 10530.
  struct Case {
    const char* what;
    std::exception_ptr exception;
    std::uint32_t code;
  } cases[] = {
      {"memory", std::make_exception_ptr(std::bad_alloc()), 10503},
      {"file none", std::make_exception_ptr(platform::FileException(0)), 10511},
      {"file bad path", std::make_exception_ptr(platform::FileException(3)), 10514},
      {"file end", std::make_exception_ptr(platform::FileException(14)), 10525},
      {"file cause 15", std::make_exception_ptr(platform::FileException(15)), 10530},
      {"file cause -1", std::make_exception_ptr(platform::FileException(-1)), 10530},
      {"other", std::make_exception_ptr(std::runtime_error("x")), 10506},
      {"not a std exception", std::make_exception_ptr(42), 10506},
  };
  for (const Case& c : cases) {
    // Neighbouring cases can expect the same code, so without the reset a case that recorded
    // nothing could pass on the previous one's.
    da32ResetErrCode();
    try {
      // Rethrowing makes the stored exception the current one within the handler.
      std::rethrow_exception(c.exception);
    } catch (...) {
      cormist::RecordCurrentException();
    }
    EXPECT_EQ(da32GetErrCode(), c.code) << c.what;
  }
}

TEST(ExceptionCodes, TheExportedSetterTakesTheObject) {
  // Nothing is thrown here: the object's address is enough.
  platform::FileException denied(platform::FileException::accessDenied);
  _da32SetErrException(&denied, nullptr, 0);
  EXPECT_EQ(da32GetErrCode(), 10516u);
}

}  // namespace
