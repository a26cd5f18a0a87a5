#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include "platform/export.h"

namespace platform {

// The broken-down time of the platform, field for field as files store it.
struct SystemTime {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;  // 0 = Sunday
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;

  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};
static_assert(sizeof(SystemTime) == 16);

using WallClock = std::chrono::system_clock;

// The wall clock, which a test may fix or move.
QZ_EXPORT WallClock::time_point Now();
// Milliseconds of a steady clock that only goes forward (ages, time-outs).
QZ_EXPORT std::int64_t SteadyMilliseconds();

QZ_EXPORT SystemTime ToSystemTimeUtc(WallClock::time_point when);
QZ_EXPORT SystemTime ToSystemTimeLocal(WallClock::time_point when);
QZ_EXPORT SystemTime GetSystemTime();  // now, UTC
QZ_EXPORT SystemTime GetLocalTime();   // now, local time

// Seconds since 1970 of a local broken-down time (mktime), or -1 when invalid.
QZ_EXPORT std::int64_t LocalToEpochSeconds(const std::tm& local);
// The same of a local calendar date and time, month 1 to 12.
QZ_EXPORT std::int64_t LocalToEpochSeconds(int year, int month, int day, int hour, int minute, int second = 0);

// Fixes the clocks for as long as it lives; tests move them by hand.
class QZ_EXPORT TestClock {
 public:
  explicit TestClock(WallClock::time_point wallStart = WallClock::now(), std::int64_t steadyStart = 1'000'000);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void SetWall(WallClock::time_point when);
  void SetSteady(std::int64_t milliseconds);
  // Moves both clocks forward.
  void Advance(std::chrono::milliseconds step);
};

}  // namespace platform
