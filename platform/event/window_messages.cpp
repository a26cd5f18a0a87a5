#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

const QEvent::Type kDrainMessages = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Lives on the thread of the windows it serves and hands them their posted
// messages. Posts queue here and wake the thread's event loop only when the
// queue was empty: one wake-up carries every message posted meanwhile, while
// a message posted during delivery waits for the next round, so input and
// painting still get their turn between rounds.
class Dispatcher : public QObject {
 public:
  void Post(const PostedMessage& message) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(message);
    if (m_wakeScheduled) return;
    m_wakeScheduled = true;
    QCoreApplication::postEvent(this, new QEvent(kDrainMessages));
  }

  bool event(QEvent* event) override;

 private:
  std::mutex m_queueMutex;
  std::deque<PostedMessage> m_queue;
  bool m_wakeScheduled = false;

};

struct WindowEntry {
  MessageWindow* window;
  HWND parent;
  QPointer<Dispatcher> dispatcher;
  std::vector<HWND> children;
  std::map<UINT, std::unique_ptr<QTimer>> timers;
};

std::recursive_mutex g_mutex;
std::unordered_map<HWND, WindowEntry> g_windows;
HWND g_nextHandle = 1;
// Raised whenever a window comes, goes or changes its parent, so a broadcast
// over a tree taken earlier knows whether that tree still stands.
std::atomic<std::uint64_t> g_treeGeneration{0};

thread_local Dispatcher* t_dispatcher = nullptr;  // this thread's, once it has windows

Dispatcher* ThreadDispatcher() {
  thread_local std::unique_ptr<Dispatcher> dispatcher;
  if (!dispatcher) {
    dispatcher = std::make_unique<Dispatcher>();
    t_dispatcher = dispatcher.get();
  }
  return dispatcher.get();
}

// The window and its dispatcher, when the window exists.
bool Find(HWND hwnd, MessageWindow** window, Dispatcher** dispatcher) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end() || !it->second.dispatcher) return false;
  if (window) *window = it->second.window;
  if (dispatcher) *dispatcher = it->second.dispatcher.data();
  return true;
}

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageWindow* window = nullptr;
  if (!Find(hwnd, &window, nullptr)) return 0;
  return window->WindowProc(message, wParam, lParam);
}

bool Dispatcher::event(QEvent* event) {
  if (event->type() != kDrainMessages) return QObject::event(event);
  std::deque<PostedMessage> round;
  {
    std::lock_guard lock(m_queueMutex);
    round.swap(m_queue);
    m_wakeScheduled = false;
  }
  for (const PostedMessage& posted : round) Deliver(posted.hwnd, posted.msg, posted.wParam, posted.lParam);
  return true;
}

// A timer may be killed from its own tick, so it is deleted later, on its thread.
void Retire(std::unique_ptr<QTimer> timer) {
  if (!timer) return;
  QMetaObject::invokeMethod(timer.get(), &QTimer::stop);
  timer.release()->deleteLater();
}

void Unlink(HWND hwnd, HWND parent) {
  auto parentEntry = g_windows.find(parent);
  if (parentEntry == g_windows.end()) return;
  auto& children = parentEntry->second.children;
  children.erase(std::remove(children.begin(), children.end(), hwnd), children.end());
}

}  // namespace

MessageWindow::MessageWindow(HWND parent) {
  Dispatcher* dispatcher = ThreadDispatcher();
  std::lock_guard lock(g_mutex);
  m_hwnd = g_nextHandle++;
  if (g_nextHandle == 0) g_nextHandle = 1;
  g_windows[m_hwnd] = WindowEntry{this, 0, dispatcher, {}, {}};
  g_treeGeneration.fetch_add(1, std::memory_order_relaxed);
  SetParentHwnd(parent);
}

MessageWindow::~MessageWindow() { DestroyHandle(); }

void MessageWindow::DestroyHandle() {
  std::map<UINT, std::unique_ptr<QTimer>> timers;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(m_hwnd);
    if (it == g_windows.end()) return;
    timers = std::move(it->second.timers);
    Unlink(m_hwnd, it->second.parent);
    for (HWND child : it->second.children) {
      auto childEntry = g_windows.find(child);
      if (childEntry != g_windows.end()) childEntry->second.parent = 0;
    }
    g_windows.erase(it);
    g_treeGeneration.fetch_add(1, std::memory_order_relaxed);
  }
  for (auto& [id, timer] : timers) Retire(std::move(timer));
}

HWND MessageWindow::GetParentHwnd() const {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(m_hwnd);
  return it == g_windows.end() ? 0 : it->second.parent;
}

void MessageWindow::SetParentHwnd(HWND parent) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(m_hwnd);
  if (it == g_windows.end()) return;
  Unlink(m_hwnd, it->second.parent);
  it->second.parent = 0;
  g_treeGeneration.fetch_add(1, std::memory_order_relaxed);
  auto parentEntry = g_windows.find(parent);
  if (parent == m_hwnd || parentEntry == g_windows.end()) return;
  it->second.parent = parent;
  parentEntry->second.children.push_back(m_hwnd);
}

bool IsWindow(HWND hwnd) { return hwnd != 0 && Find(hwnd, nullptr, nullptr); }

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(g_mutex);  // the window cannot go between the check and the post
  Dispatcher* dispatcher = nullptr;
  if (hwnd == 0 || !Find(hwnd, nullptr, &dispatcher)) return false;
  dispatcher->Post(PostedMessage{hwnd, message, wParam, lParam});
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageWindow* window = nullptr;
  Dispatcher* dispatcher = nullptr;
  if (hwnd == 0 || !Find(hwnd, &window, &dispatcher)) return 0;
  // A window lives and dies on its own thread, so on that thread it cannot go
  // between the look-up and the call.
  if (dispatcher == t_dispatcher) return window->WindowProc(message, wParam, lParam);
  LRESULT result = 0;
  QMetaObject::invokeMethod(
      dispatcher, [&] { result = Deliver(hwnd, message, wParam, lParam); }, Qt::BlockingQueuedConnection);
  return result;
}

std::vector<HWND> GetChildWindows(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? std::vector<HWND>{} : it->second.children;
}

namespace {

// A window's descendants as they stood at one moment: each node's children
// sit together, in creation order.
struct TreeNode {
  HWND hwnd;
  MessageWindow* window;
  Dispatcher* dispatcher;
  std::size_t firstChild = 0;
  std::size_t childCount = 0;
};

std::vector<TreeNode> TakeTree(HWND root, bool deep, std::uint64_t* generation) {
  std::lock_guard lock(g_mutex);
  *generation = g_treeGeneration.load(std::memory_order_relaxed);
  std::vector<TreeNode> tree{{root, nullptr, nullptr}};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (i > 0 && !deep) break;
    auto it = g_windows.find(tree[i].hwnd);
    if (it == g_windows.end()) continue;
    tree[i].firstChild = tree.size();
    tree[i].childCount = it->second.children.size();
    for (HWND child : it->second.children) {
      const WindowEntry& entry = g_windows.at(child);
      tree.push_back({child, entry.window, entry.dispatcher.data()});
    }
  }
  return tree;
}

void SendToChildrenAfresh(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
  for (HWND child : GetChildWindows(hwnd)) {
    if (!IsWindow(child)) continue;
    SendMessage(child, message, wParam, lParam);
    if (deep) SendToChildrenAfresh(child, message, wParam, lParam, true);
  }
}

// Each window's children are those it had when the broadcast reached it,
// since a handler may create or destroy windows. While no window came or
// went, the tree taken at the start says exactly that and the calls go
// straight to the windows; after a change every step looks again.
void SendToChildren(const std::vector<TreeNode>& tree, std::size_t node, std::uint64_t generation,
                    const Dispatcher* self, UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
  const TreeNode& parent = tree[node];
  for (std::size_t i = parent.firstChild; i < parent.firstChild + parent.childCount; ++i) {
    const TreeNode& child = tree[i];
    if (g_treeGeneration.load(std::memory_order_relaxed) == generation && child.dispatcher == self &&
        self != nullptr) {
      child.window->WindowProc(message, wParam, lParam);
    } else {
      if (!IsWindow(child.hwnd)) continue;
      SendMessage(child.hwnd, message, wParam, lParam);
    }
    if (!deep) continue;
    if (g_treeGeneration.load(std::memory_order_relaxed) == generation)
      SendToChildren(tree, i, generation, self, message, wParam, lParam, true);
    else
      SendToChildrenAfresh(child.hwnd, message, wParam, lParam, true);
  }
}

}  // namespace

void SendMessageToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
  // The main frame hands every store notice to all its windows; the tree is
  // taken again only after a window came or went.
  struct Taken {
    HWND root = 0;
    bool deep = false;
    std::uint64_t generation = 0;
    std::shared_ptr<const std::vector<TreeNode>> tree;
  };
  thread_local Taken last;
  if (!last.tree || last.root != hwnd || last.deep != deep ||
      last.generation != g_treeGeneration.load(std::memory_order_relaxed)) {
    std::uint64_t generation = 0;
    auto tree = std::make_shared<const std::vector<TreeNode>>(TakeTree(hwnd, deep, &generation));
    last = Taken{hwnd, deep, generation, std::move(tree)};
  }
  // A handler's own broadcast may replace the one remembered.
  const std::shared_ptr<const std::vector<TreeNode>> tree = last.tree;
  SendToChildren(*tree, 0, last.generation, t_dispatcher, message, wParam, lParam, deep);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end() || !it->second.dispatcher ||
      it->second.dispatcher->thread() != QThread::currentThread())
    return 0;
  auto& timer = it->second.timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] { Deliver(hwnd, WM_TIMER, id, 0); });
  }
  timer->start(static_cast<int>(elapseMs));
  return id;
}

bool KillTimer(HWND hwnd, UINT id) {
  std::unique_ptr<QTimer> timer;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end()) return false;
    auto found = it->second.timers.find(id);
    if (found == it->second.timers.end()) return false;
    timer = std::move(found->second);
    it->second.timers.erase(found);
  }
  Retire(std::move(timer));
  return true;
}

}  // namespace platform
