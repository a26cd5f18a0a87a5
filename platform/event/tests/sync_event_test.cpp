/*
 * Checks that an auto-reset event releases one waiter per Set, while a manual-reset event stays
 * set until Reset.
 */
#include "platform/sync_event.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::SyncEvent;

TEST(SyncEvent, AnAutoResetEventLetsOneWaiterThroughPerSet) {
  SyncEvent event;
  std::atomic<int> passed{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (event.Wait(300)) ++passed;
    });
  event.Set();  // set before or after the waiters wait: one of them takes it
  for (auto& w : waiters) w.join();
  EXPECT_EQ(passed, 1);
  // The waiter that passed used up the signal, so even a zero-timeout poll fails.
  EXPECT_FALSE(event.Wait(0));
}

TEST(SyncEvent, AManualResetEventStaysSetUntilReset) {
  // Manual-reset and set from the start, so both polls below succeed.
  SyncEvent event(true, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(20));
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait());
  setter.join();
}

}  // namespace
