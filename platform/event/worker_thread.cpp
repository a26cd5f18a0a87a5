/*
 * Runs a caller's body on its own thread and lets other threads hand it tasks. Start creates a
 * context object that belongs to the new thread; Invoke queues tasks on it and blocks until each
 * has run or been dropped. Tasks run only while the body services an event loop, for example in
 * RunLoopUntil. When the body returns, the context is taken away under m_contextMutex, and later
 * calls to Invoke fail.
 */
#include "platform/worker_thread.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

class WorkerThread::Thread : public QThread {
 public:
  Thread(WorkerThread& owner, Body body) : m_owner(owner), m_body(std::move(body)) {}

 protected:
  void run() override {
    m_body();
    // Declared outside the lock so that the context is destroyed after the mutex is released, on
    // the thread it belongs to.
    std::unique_ptr<QObject> context;
    {
      std::lock_guard lock(m_owner.m_contextMutex);
      context.reset(m_owner.m_context);
      m_owner.m_context = nullptr;
    }
    // Tasks still queued for the context are dropped with it, which
    // releases their callers.
  }

 private:
  WorkerThread& m_owner;
  Body m_body;
};

namespace {

// Tells a waiting caller that its task is done with, run or dropped.
class Completion {
 public:
  explicit Completion(std::shared_ptr<SyncEvent> done) : m_done(std::move(done)) {}
  Completion(Completion&&) = default;
  Completion& operator=(Completion&&) = default;
  ~Completion() {
    // A moved-from Completion holds null, so moving the task into the queue does not signal early.
    if (m_done) m_done->Set();
  }

 private:
  std::shared_ptr<SyncEvent> m_done;
};

}  // namespace

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  Quit();
  Wait();
}

bool WorkerThread::Start(Body body) {
  if (IsRunning()) return false;
  m_thread = std::make_unique<Thread>(*this, std::move(body));
  {
    // Tasks may be handed over from the start; they run once the body
    // services the loop.
    std::lock_guard lock(m_contextMutex);
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
  }
  m_thread->start();
  if (m_thread->isRunning() || m_thread->isFinished()) return true;
  // The thread never ran, so run() will not free the context; it is freed here.
  std::lock_guard lock(m_contextMutex);
  delete m_context;
  m_context = nullptr;
  return false;
}

bool WorkerThread::IsRunning() const { return m_thread && m_thread->isRunning(); }

bool WorkerThread::Wait(int timeoutMs) {
  if (!m_thread) return true;
  return timeoutMs < 0 ? m_thread->wait() : m_thread->wait(QDeadlineTimer(timeoutMs));
}

void WorkerThread::Quit() {
  if (m_thread) m_thread->quit();
}

bool WorkerThread::IsCurrentThread() const { return m_thread && QThread::currentThread() == m_thread.get(); }

bool WorkerThread::Invoke(std::function<void()> task) {
  // Queuing from the worker itself would block the very loop that has to run the task.
  if (IsCurrentThread()) {
    task();
    return true;
  }
  auto done = std::make_shared<SyncEvent>(true);
  auto ran = std::make_shared<bool>(false);
  {
    // Held across check and post, so run() cannot take the context away in between.
    std::lock_guard lock(m_contextMutex);
    if (m_context == nullptr) return false;
    QMetaObject::invokeMethod(
        m_context,
        [task = std::move(task), ran, completion = Completion(done)] {
          task();
          *ran = true;
        },
        Qt::QueuedConnection);
  }
  // Waits without the lock, which run() needs in order to drop the context. A dropped task signals
  // too, but leaves ran false.
  done->Wait();
  return *ran;
}

void WorkerThread::RunLoopUntil(SyncEvent& stop, int roundMs) {
  if (stop.Wait(0)) return;
  QEventLoop loop;
  QTimer round;
  QObject::connect(&round, &QTimer::timeout, &loop, [&] {
    // The event is polled once per round, so a stop may take up to roundMs to be noticed.
    if (stop.Wait(0)) loop.quit();
  });
  round.start(roundMs);
  loop.exec();
}

}  // namespace platform
