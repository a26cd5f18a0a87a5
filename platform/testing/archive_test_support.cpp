/*
 * Supplies the serialization definitions of the two test classes, with their schema numbers.
 */
#include "qztest/archive_test_support.h"

namespace archive_test {

QZ_IMPLEMENT_SERIAL(CTestPoint, platform::CObject, 1)
QZ_IMPLEMENT_SERIAL(CTestNode, platform::CObject, 0)

}  // namespace archive_test
