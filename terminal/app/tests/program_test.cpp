/*
 * Runs the built program as separate processes and checks its single-instance lock and its
 * reaction to signals from outside. Program wraps one child process: Start, then WaitReady, then
 * Signal and WaitExit. Readiness is found by asking the instance on the same folder to activate
 * itself, so the folder's path is what ties a process to its lock.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QElapsedTimer>
#include "app_fixture.h"
#include "platform/profile.h"
#include "qelapp/single_instance.h"

namespace {

using namespace app_test;

// The real program on a program folder of its own, offscreen.
class Program {
 public:
  // The child gets a copy of this process's environment with its own folder in QEL_HOME. Its error
  // output is passed through to the test's.
  explicit Program(const std::string& home) : m_home(home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QEL_HOME", QString::fromStdString(home));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  // A failed assertion leaves the test early, so a child still running is killed here. The tests
  // declare the folder first, which makes the process end before the folder object does.
  ~Program() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }
  void Start() { m_process.start(QEL_PROGRAM, {}); }
  // Started and listening, and past its start-up.
  bool WaitReady() {
    if (!m_process.waitForStarted(5000)) return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      // Without this a child that died at start would be polled for the full ten seconds.
      if (m_process.state() == QProcess::NotRunning) return false;
      if (qelapp::CSingleInstance::SendActivate(m_home)) {
        QThread::msleep(1500);  // the start-up after the lock: files, store, window
        // Asked again after the pause, because the lock is answered before start-up is over and
        // the child may have ended since.
        return m_process.state() == QProcess::Running;
      }
      QThread::msleep(50);
    }
    return false;
  }
  void Signal(int signal) { ::kill(static_cast<pid_t>(m_process.processId()), signal); }
  // The exit code, -1 when it did not end in time or crashed.
  int WaitExit(int ms = 15000) {
    if (!m_process.waitForFinished(ms)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }

 private:
  std::string m_home;
  QProcess m_process;
};

TEST(ProgramTest, SecondStartExitsZeroAndSigtermClosesInOrder) {
  ProgramFolder folder;
  Program first(folder.Path());
  first.Start();
  // The second process may start only when the first holds the lock; otherwise either could win.
  ASSERT_TRUE(first.WaitReady());
  Program second(folder.Path());
  second.Start();
  EXPECT_EQ(second.WaitExit(), 0);
  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitExit(), 0);
  // The close ran: the placement and the mode were written.
  platform::ProfileFile settings(folder.Path("Qel.ini"));
  // The default of -1 tells a written mode 0 from a missing entry.
  EXPECT_EQ(settings.GetInt("FrameUI", "Mode", -1), 0);
  EXPECT_NE(settings.GetString("FrameUI", "wp.right", ""), "");
}

TEST(ProgramTest, AfterAKilledRunAStartWorksAndTwoFoldersRunSideBySide) {
  ProgramFolder folder;
  {
    Program killed(folder.Path());
    killed.Start();
    ASSERT_TRUE(killed.WaitReady());
    killed.Signal(SIGKILL);
    // A killed process has no normal exit, hence -1.
    EXPECT_EQ(killed.WaitExit(), -1);
  }
  Program again(folder.Path());
  again.Start();
  ASSERT_TRUE(again.WaitReady()) << "the lock of the killed run is gone with it";
  ProgramFolder other;
  Program beside(other.Path());
  beside.Start();
  ASSERT_TRUE(beside.WaitReady()) << "another program folder is another terminal";
  for (int signal : {SIGINT, SIGHUP}) {
    // Each process takes one signal: SIGINT goes to the restarted one, SIGHUP to the one beside
    // it.
    Program& program = signal == SIGINT ? again : beside;
    program.Signal(signal);
    EXPECT_EQ(program.WaitExit(), 0) << signal;
  }
}

}  // namespace
