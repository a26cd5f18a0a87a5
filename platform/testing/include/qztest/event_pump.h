#pragma once

// Runs the thread's event loop for tests that wait on posted messages,
// sockets or timers.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace qztest {

// Runs the loop until `done` or the limit; returns `done()`. The limit only
// bounds a failing test.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Runs the loop for a while, for checks that nothing more arrives.
inline void PumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace qztest
