/*
 * Runs bodies on a real worker thread and checks how its loop ends, through the stop event or
 * through Quit, and how Invoke hands it tasks. Events tell the test how far the worker has got.
 */
#include "platform/worker_thread.h"

#include <QThread>
#include <QTimer>
#include <atomic>

#include <gtest/gtest.h>

namespace {

using platform::SyncEvent;
using platform::WorkerThread;

TEST(WorkerThread, ItsLoopServicesTimersOnItsOwnThreadUntilStopped) {
  WorkerThread worker;
  SyncEvent stop;
  SyncEvent ticked;
  std::atomic<bool> onWorker{false};
  QThread* caller = QThread::currentThread();
  ASSERT_TRUE(worker.Start([&] {
    QTimer::singleShot(5, [&] {
      onWorker = QThread::currentThread() != caller;
      ticked.Set();
    });
    WorkerThread::RunLoopUntil(stop, 50);
  }));
  EXPECT_TRUE(ticked.Wait(2000));
  EXPECT_TRUE(onWorker);
  // Waiting 60 ms outlasts one 50 ms round, so the loop has polled the unset event and carried on.
  EXPECT_FALSE(worker.Wait(60));
  stop.Set();
  EXPECT_TRUE(worker.Wait(2000));
  EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, QuitEndsTheLoopWithoutWaitingForARound) {
  WorkerThread worker;
  SyncEvent stop;
  SyncEvent looping;
  ASSERT_TRUE(worker.Start([&] {
    QTimer::singleShot(0, [&] { looping.Set(); });
    // With a 60-second round, polling cannot end the loop within the 2 seconds allowed below; only
    // Quit can.
    WorkerThread::RunLoopUntil(stop, 60000);
  }));
  ASSERT_TRUE(looping.Wait(2000));
  worker.Quit();
  EXPECT_TRUE(worker.Wait(2000));
}

TEST(WorkerThread, InvokeRunsATaskOnTheWorkerAndWaitsForIt) {
  WorkerThread worker;
  SyncEvent stop;
  ASSERT_TRUE(worker.Start([&] { WorkerThread::RunLoopUntil(stop, 50); }));
  QThread* ranOn = nullptr;
  EXPECT_TRUE(worker.Invoke([&] { ranOn = QThread::currentThread(); }));
  EXPECT_NE(ranOn, nullptr);
  EXPECT_NE(ranOn, QThread::currentThread());
  stop.Set();
  // Once the thread has finished, its task context is gone, so Invoke refuses at once.
  ASSERT_TRUE(worker.Wait(2000));
  EXPECT_FALSE(worker.Invoke([] {}));
}

}  // namespace
