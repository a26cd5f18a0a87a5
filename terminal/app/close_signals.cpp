/*
 * Turns termination signals into an orderly close of the main window. The signal handler only
 * writes a byte to a pipe; a notifier on the read end wakes the event loop, and the close request
 * runs there as ordinary code. A non-null notifier marks the pipe and handlers as installed.
 */
#include "qelapp/close_signals.h"
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QSocketNotifier>
#include "platform/frame_wnd.h"
#include "platform/win_app.h"

namespace qelapp {

namespace {

int g_pipe[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A modal dialog runs a loop of its own: it goes first, then the frame closes.
void RequestClose() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    // Queued, not looped, so the dismissed dialog's own loop can unwind first; nested dialogs go
    // one per pass.
    QTimer::singleShot(0, &RequestClose);
    return;
  }
  if (platform::CFrameWnd* frame = platform::AfxGetMainWnd()) frame->PostMessage(platform::WM_CLOSE);
  else if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Only async-signal-safe calls such as write() may run here. A full pipe loses nothing, as its
// waiting bytes already wake the notifier.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

void InstallCloseSignals() {
  if (g_notifier) return;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    // Emptying the pipe folds a burst of signals into one request.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    RequestClose();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void RemoveCloseSignals() {
  if (!g_notifier) return;
  // Default handling returns before the pipe closes, so later signals don't write to a closed
  // descriptor.
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  delete g_notifier;
  g_notifier = nullptr;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace qelapp
