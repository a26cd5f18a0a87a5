/*
 * Supplies wall and steady time from the system clocks or, while a TestClock lives, from values
 * held in shared atomics, and breaks wall time down into calendar fields. Now and
 * SteadyMilliseconds look at g_fixed on each call, so the switch takes effect at once for the
 * whole process. Destroying any TestClock turns the fixed time off, so their lifetimes must not
 * overlap.
 */
#include "platform/clock.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_wallMicros{0};
std::atomic<std::int64_t> g_steadyMillis{0};

SystemTime FromTm(const std::tm& tm, int milliseconds) {
  return SystemTime{static_cast<std::uint16_t>(tm.tm_year + 1900), static_cast<std::uint16_t>(tm.tm_mon + 1),
                    static_cast<std::uint16_t>(tm.tm_wday),         static_cast<std::uint16_t>(tm.tm_mday),
                    static_cast<std::uint16_t>(tm.tm_hour),         static_cast<std::uint16_t>(tm.tm_min),
                    static_cast<std::uint16_t>(tm.tm_sec),          static_cast<std::uint16_t>(milliseconds)};
}

// Convert is gmtime_r or localtime_r, the one difference between the UTC and the local breakdown.
template <typename Convert>
SystemTime Broken(WallClock::time_point when, Convert convert) {
  auto since = when.time_since_epoch();
  // Rounding down keeps the milliseconds within 0 to 999 for times before the epoch too: -1500 ms
  // becomes -2 s and 500 ms, where truncation would give -1 s and -500 ms.
  auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  int millis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count());
  std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm tm{};
  convert(&t, &tm);
  return FromTm(tm, millis);
}

}  // namespace

WallClock::time_point Now() {
  if (g_fixed.load(std::memory_order_acquire))
    return WallClock::time_point(std::chrono::microseconds(g_wallMicros.load()));
  return WallClock::now();
}

std::int64_t SteadyMilliseconds() {
  if (g_fixed.load(std::memory_order_acquire)) return g_steadyMillis.load();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SystemTime ToSystemTimeUtc(WallClock::time_point when) { return Broken(when, gmtime_r); }
SystemTime ToSystemTimeLocal(WallClock::time_point when) { return Broken(when, localtime_r); }
SystemTime GetSystemTime() { return ToSystemTimeUtc(Now()); }
SystemTime GetLocalTime() { return ToSystemTimeLocal(Now()); }

std::int64_t LocalToEpochSeconds(const std::tm& local) {
  // mktime normalizes the fields it is given, so it works on a copy; the -1 below lets it decide
  // whether daylight saving applies.
  std::tm copy = local;
  copy.tm_isdst = -1;
  std::time_t t = std::mktime(&copy);
  return t == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int64_t>(t);
}

// Takes the full year and a month counted from 1, so March 2024 is stored as tm_year 124 and
// tm_mon 2.
std::int64_t LocalToEpochSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return LocalToEpochSeconds(local);
}

TestClock::TestClock(WallClock::time_point wallStart, std::int64_t steadyStart) {
  SetWall(wallStart);
  SetSteady(steadyStart);
  // The flag is raised last, with release order, so a thread that sees it also sees both starting
  // values.
  g_fixed.store(true, std::memory_order_release);
}

TestClock::~TestClock() { g_fixed.store(false, std::memory_order_release); }

void TestClock::SetWall(WallClock::time_point when) {
  g_wallMicros.store(std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count());
}

void TestClock::SetSteady(std::int64_t milliseconds) { g_steadyMillis.store(milliseconds); }

void TestClock::Advance(std::chrono::milliseconds step) {
  // Both clocks move by the same step: 1500 ms adds 1500000 to the wall microseconds and 1500 to
  // the steady milliseconds.
  g_wallMicros.fetch_add(std::chrono::duration_cast<std::chrono::microseconds>(step).count());
  g_steadyMillis.fetch_add(step.count());
}

}  // namespace platform
