/*
 * Exercises window handles, posting, sending, broadcasts and timers against a window that records
 * what reaches its WindowProc. The windows live on the test's thread, whose event loop runs only
 * when a test pumps it. Posted messages, timer ticks and sends from other threads therefore need
 * pumping before their effects can be checked, while a send or broadcast on the same thread takes
 * effect at once. Per-test callbacks let a handler change windows or timers while a message is
 * being handled.
 */
#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace platform;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RecordingWindow : public MessageWindow {
 public:
  explicit RecordingWindow(HWND parent = 0) : MessageWindow(parent) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back({message, wParam, lParam});
    if (onMessage) onMessage(message, wParam);
    // A reply of wParam + 1 shows that the handler's own result came back: 41 gives 42. It also
    // differs from the 0 that SendMessage returns for a window that is gone.
    return static_cast<LRESULT>(wParam) + 1;
  }
  std::vector<Received> received;
  // Optional; it runs after the message is recorded and before the reply is returned, so it may
  // act in the middle of a delivery.
  std::function<void(UINT, WPARAM)> onMessage;
};

// Runs the event loop until `done` or a generous limit.
void PumpUntil(const std::function<bool()>& done) {
  // The limit of 5000 ms keeps a condition that never comes true from hanging the run; the
  // caller's next check then reports the failure.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(WindowMessages, PostingToAWindowThatIsGoneReturnsFalseAndDeliversNothing) {
  HWND gone = 0;
  {
    RecordingWindow window;
    gone = window.GetSafeHwnd();
    EXPECT_TRUE(IsWindow(gone));
  }
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessage(gone, WM_USER, 1, 2));
  EXPECT_EQ(SendMessage(gone, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessage(0, WM_USER, 1, 2));

  RecordingWindow next;
  EXPECT_NE(next.GetSafeHwnd(), gone);  // handles are not reused
}

TEST(WindowMessages, AMessagePostedBeforeTheWindowGoesIsDropped) {
  auto window = std::make_unique<RecordingWindow>();
  bool delivered = false;
  window->onMessage = [&](UINT, WPARAM) { delivered = true; };
  EXPECT_TRUE(PostMessage(window->GetSafeHwnd(), WM_USER, 0, 0));
  // The queue belongs to the thread's dispatcher, not to the window, so the message outlives the
  // window. It is discarded at delivery, when its handle is no longer found.
  window.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(delivered);
}

TEST(WindowMessages, PostsFromSeveralThreadsArriveInOrderPerSender) {
  RecordingWindow window;
  const HWND hwnd = window.GetSafeHwnd();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([hwnd, t] {
      // The message number names the sender and wParam counts its posts, so sender 2's first
      // message is WM_USER + 2 with wParam 0.
      for (int i = 0; i < kPerThread; ++i) PostMessage(hwnd, WM_USER + t, static_cast<WPARAM>(i), 0);
    });
  }
  // Joining before pumping cannot block, because PostMessage only queues. All 2000 messages are
  // waiting by the time the loop runs.
  for (auto& s : senders) s.join();
  PumpUntil([&] { return window.received.size() == kThreads * kPerThread; });
  ASSERT_EQ(window.received.size(), static_cast<size_t>(kThreads * kPerThread));
  // Holds the wParam expected next from each sender. Messages of different senders may interleave
  // freely; only a gap or swap within one sender fails.
  std::vector<WPARAM> next(kThreads, 0);
  for (const Received& r : window.received) {
    int sender = static_cast<int>(r.message - WM_USER);
    EXPECT_EQ(r.wParam, next[sender]++) << "sender " << sender;
  }
}

TEST(WindowMessages, SendIsSynchronousAlsoFromAnotherThread) {
  RecordingWindow window;
  // On the window's own thread the send is a direct call, so no pumping is needed.
  EXPECT_EQ(SendMessage(window.GetSafeHwnd(), WM_USER, 41, 0), 42);
  ASSERT_EQ(window.received.size(), 1u);

  LRESULT fromWorker = 0;
  std::thread worker([&] { fromWorker = SendMessage(window.GetSafeHwnd(), WM_USER, 9, 0); });
  // The worker stays blocked in SendMessage until this thread's loop runs the call. Joining first
  // would leave the two threads waiting for each other.
  PumpUntil([&] { return window.received.size() == 2; });
  worker.join();
  EXPECT_EQ(fromWorker, 10);
}

TEST(WindowMessages, DescendantsReceiveParentsFirstInCreationOrder) {
  RecordingWindow root;
  RecordingWindow a(root.GetSafeHwnd());
  RecordingWindow a1(a.GetSafeHwnd());
  RecordingWindow b(root.GetSafeHwnd());
  std::vector<HWND> order;
  for (RecordingWindow* w : {&a, &a1, &b}) {
    HWND h = w->GetSafeHwnd();
    w->onMessage = [&order, h](UINT, WPARAM) { order.push_back(h); };
  }
  SendMessageToDescendants(root.GetSafeHwnd(), WM_USER, 0, 0);
  EXPECT_EQ(order, (std::vector<HWND>{a.GetSafeHwnd(), a1.GetSafeHwnd(), b.GetSafeHwnd()}));
  // The broadcast goes to descendants only; the window it starts from gets nothing.
  EXPECT_TRUE(root.received.empty());

  order.clear();
  // With the last argument false only direct children are reached, so a1 is left out.
  SendMessageToDescendants(root.GetSafeHwnd(), WM_USER, 0, 0, false);
  EXPECT_EQ(order, (std::vector<HWND>{a.GetSafeHwnd(), b.GetSafeHwnd()}));
}

TEST(WindowMessages, DescendantsMadeOrDestroyedByAHandlerDuringTheBroadcast) {
  // A window's children are those it has when the broadcast reaches it.
  RecordingWindow root;
  RecordingWindow a(root.GetSafeHwnd());
  RecordingWindow a1(a.GetSafeHwnd());
  RecordingWindow b(root.GetSafeHwnd());
  auto c = std::make_unique<RecordingWindow>(root.GetSafeHwnd());
  std::unique_ptr<RecordingWindow> b1, d;
  std::vector<HWND> order;
  auto record = [&order](RecordingWindow& w) {
    const HWND h = w.GetSafeHwnd();
    w.onMessage = [&order, h](UINT, WPARAM) { order.push_back(h); };
  };
  for (RecordingWindow* w : {&a1, &b, c.get()}) record(*w);
  a.onMessage = [&](UINT, WPARAM) {
    order.push_back(a.GetSafeHwnd());
    b1 = std::make_unique<RecordingWindow>(b.GetSafeHwnd());  // b not reached yet: it gets one
    d = std::make_unique<RecordingWindow>(root.GetSafeHwnd());  // root's list was taken: not reached
    record(*b1);
    record(*d);
    // c is still in the list taken for root, but its handle no longer names a window when its turn
    // comes, so it is skipped.
    c.reset();
  };
  SendMessageToDescendants(root.GetSafeHwnd(), WM_USER, 0, 0);
  EXPECT_EQ(order, (std::vector<HWND>{a.GetSafeHwnd(), a1.GetSafeHwnd(), b.GetSafeHwnd(), b1->GetSafeHwnd()}));

  order.clear();
  // Without its handler, a neither records itself nor makes more windows. The second broadcast
  // therefore starts with a1 and now includes d, root's newest child.
  a.onMessage = nullptr;
  SendMessageToDescendants(root.GetSafeHwnd(), WM_USER, 0, 0);
  EXPECT_EQ(order, (std::vector<HWND>{a1.GetSafeHwnd(), b.GetSafeHwnd(), b1->GetSafeHwnd(), d->GetSafeHwnd()}));
}

TEST(WindowMessages, TimersTickByIdUntilKilled) {
  RecordingWindow window;
  const HWND hwnd = window.GetSafeHwnd();
  int fast = 0, slow = 0;
  window.onMessage = [&](UINT message, WPARAM id) {
    if (message != WM_TIMER) return;
    // Two slow ticks take about 80 ms, time for some sixteen fast ones, so a count still at 3
    // shows that the kill held.
    if (id == 7 && ++fast == 3) KillTimer(hwnd, 7);  // killed from its own tick
    if (id == 8) ++slow;
  };
  EXPECT_EQ(SetTimer(hwnd, 7, 5), 7u);
  EXPECT_EQ(SetTimer(hwnd, 8, 40), 8u);
  PumpUntil([&] { return slow >= 2; });
  EXPECT_EQ(fast, 3);
  // The tick already removed timer 7, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(hwnd, 7));
  EXPECT_TRUE(KillTimer(hwnd, 8));
  EXPECT_EQ(SetTimer(0, 1, 10), 0u);
}

TEST(WindowMessages, ATimerCannotBeSetFromAnotherThread) {
  RecordingWindow window;
  // Starts at 1 so that the 0 checked below must come from the refused call.
  UINT result = 1;
  std::thread([&] { result = SetTimer(window.GetSafeHwnd(), 3, 10); }).join();
  EXPECT_EQ(result, 0u);
}

}  // namespace
