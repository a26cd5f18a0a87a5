#include "platform/worker_thread.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

class WorkerThread::Thread : public QThread {
 public:
  explicit Thread(Body body) : m_body(std::move(body)) {}

 protected:
  void run() override { m_body(); }

 private:
  Body m_body;
};

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  Quit();
  Wait();
}

bool WorkerThread::Start(Body body) {
  if (IsRunning()) return false;
  m_thread = std::make_unique<Thread>(std::move(body));
  m_thread->start();
  return m_thread->isRunning() || m_thread->isFinished();
}

bool WorkerThread::IsRunning() const { return m_thread && m_thread->isRunning(); }

bool WorkerThread::Wait(int timeoutMs) {
  if (!m_thread) return true;
  return timeoutMs < 0 ? m_thread->wait() : m_thread->wait(QDeadlineTimer(timeoutMs));
}

void WorkerThread::Quit() {
  if (m_thread) m_thread->quit();
}

void WorkerThread::RunLoopUntil(SyncEvent& stop, int roundMs) {
  if (stop.Wait(0)) return;
  QEventLoop loop;
  QTimer round;
  QObject::connect(&round, &QTimer::timeout, &loop, [&] {
    if (stop.Wait(0)) loop.quit();
  });
  round.start(roundMs);
  loop.exec();
}

}  // namespace platform
