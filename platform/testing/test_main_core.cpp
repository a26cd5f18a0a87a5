// A GoogleTest main inside a running QCoreApplication, for tests of code that
// posts messages, runs timers or watches sockets.
#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
