/*
 * Gives Qt widgets window handles and lets a CWnd work on them by message. Each WidgetWindow
 * enters itself in two maps, by handle and by widget, when built and leaves them when destroyed.
 * Its messages go to the owning CWnd if there is one, and what that object leaves unhandled comes
 * back through DefWindowProc. A CWnd keeps only the handle and looks the window up on use, so once
 * the widget is gone its handle reads as 0. Ownership runs both ways: a CWnd that created its
 * window destroys it, and a dying window tells its owner.
 */
#include "platform/widget_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/dialog_items.h"
#include "platform/notify.h"
#include "widget_text.h"

namespace platform {
namespace {

// Guards both maps and the class table. It is not recursive: code that holds it must not call
// FromWidget or FromHandle, nor build or destroy a window.
std::mutex g_mutex;
std::unordered_map<HWND, WidgetWindow*> g_byHandle;
std::unordered_map<const QWidget*, WidgetWindow*> g_byWidget;

// A handle given to a widget that was not built as a window; it goes with the widget.
class AttachedWindow final : public WidgetWindow {
 public:
  // Nothing else has to delete this object: the widget's destroyed signal does, and the base
  // destructor then takes the handle out of the maps.
  explicit AttachedWindow(QWidget* widget) : WidgetWindow(widget) {
    QObject::connect(widget, &QObject::destroyed, [this] { delete this; });
  }
};

// The window of the unnamed class: an empty widget.
class PlainWindow final : public QWidget, public WidgetWindow {
 public:
  // QWidget comes first among the bases, so the widget exists when WidgetWindow walks its parents,
  // and still exists when the WidgetWindow part is destroyed.
  explicit PlainWindow(QWidget* parent) : QWidget(parent), WidgetWindow(this) {}
};

// Makes class names match in any case: "Button" and "BUTTON" both give "button". The lambda takes
// unsigned char because tolower is undefined for negative values.
std::string Folded(const std::string& name) {
  std::string folded = name;
  std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
  return folded;
}

// Built on first use, so a class registered during static initialisation finds the table ready.
// Callers hold g_mutex.
std::map<std::string, WindowFactory>& Classes() {
  static std::map<std::string, WindowFactory> classes;
  return classes;
}

// Starts at the parent, so the widget's own handle does not count, and skips containers without
// one. Gives 0 when no ancestor has a handle.
HWND NearestHandledAncestor(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (WidgetWindow* window = WidgetWindow::FromWidget(w)) return window->GetSafeHwnd();
  return 0;
}

}  // namespace

// Sees any widget of the GUI thread move to another parent: the windows in
// it, the widget's own and those below a plain container, follow. One filter
// on the application, since a container without a handle moves too.
class ParentWatcher final : public QObject {
 public:
  // Every WidgetWindow constructor calls this, but one watcher is enough. The QPointer turns null
  // when the application deletes its watcher, so a later application gets a new one.
  static void Install() {
    static QPointer<ParentWatcher> watcher;
    QCoreApplication* app = QCoreApplication::instance();
    if (watcher || !app) return;
    watcher = new ParentWatcher(app);
    app->installEventFilter(watcher);
  }
  // Qt sends ParentChange after the move, so the parent walk already sees the new ancestors. The
  // result is false on every path because the filter only listens; the widget must still get the
  // event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ParentChange || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (WidgetWindow* window = WidgetWindow::FromWidget(widget)) {
      window->FollowParentWidget();
    } else {
      // Windows below keep a handled ancestor of their own unless this
      // container was the way to it.
      for (QWidget* child : widget->findChildren<QWidget*>())
        if (WidgetWindow* window = WidgetWindow::FromWidget(child)) window->FollowParentWidget();
    }
    return false;
  }

 private:
  explicit ParentWatcher(QObject* parent) : QObject(parent) {}
};

// A parent of 0 means "find it": the nearest ancestor with a handle is taken. The inner scope
// frees the mutex first, since that search locks it again.
WidgetWindow::WidgetWindow(QWidget* widget, HWND parent) : MessageWindow(parent), m_widget(widget) {
  {
    std::lock_guard lock(g_mutex);
    g_byHandle[GetSafeHwnd()] = this;
    g_byWidget[widget] = this;
  }
  if (parent == 0) SetParentHwnd(NearestHandledAncestor(widget));
  ParentWatcher::Install();
}

WidgetWindow::~WidgetWindow() {
  // The owner hears of the end while the handle and the widget still answer.
  if (CWnd* owner = m_owner) {
    // Cleared before the call because PostNcDestroy may delete the owner. Its destructor then
    // finds m_created false and does not destroy this window a second time.
    m_owner = nullptr;
    owner->m_created = false;
    owner->PostNcDestroy();
  }
  {
    std::lock_guard lock(g_mutex);
    g_byHandle.erase(GetSafeHwnd());
    auto it = g_byWidget.find(m_widget);
    // A later window for the same widget may have replaced this entry, so only an entry that still
    // points here is erased.
    if (it != g_byWidget.end() && it->second == this) g_byWidget.erase(it);
  }
  DestroyHandle();
}

void WidgetWindow::FollowParentWidget() { SetParentHwnd(NearestHandledAncestor(m_widget)); }

WidgetWindow* WidgetWindow::FromWidget(const QWidget* widget) {
  std::lock_guard lock(g_mutex);
  auto it = g_byWidget.find(widget);
  return it == g_byWidget.end() ? nullptr : it->second;
}

WidgetWindow* WidgetWindow::FromHandle(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = g_byHandle.find(hwnd);
  return it == g_byHandle.end() ? nullptr : it->second;
}

LRESULT WidgetWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The owner's default handling calls this window's DefWindowProc, not WindowProc, so a message
  // does not circle between the two.
  if (m_owner) return m_owner->WindowProc(message, wParam, lParam);
  return DefWindowProc(message, wParam, lParam);
}

LRESULT WidgetWindow::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

std::string WidgetWindow::GetWindowText() const { return WidgetText(m_widget); }

void WidgetWindow::SetWindowText(const std::string& text) { SetWidgetText(m_widget, text); }

// Without create this only asks, and gives 0 for a widget that has no handle. With it, such a
// widget gets a handle that lasts as long as the widget.
HWND HandleOf(QWidget* widget, bool create) {
  if (!widget) return 0;
  if (WidgetWindow* window = WidgetWindow::FromWidget(widget)) return window->GetSafeHwnd();
  if (!create) return 0;
  return (new AttachedWindow(widget))->GetSafeHwnd();
}

QWidget* WidgetFromHandle(HWND hwnd) {
  WidgetWindow* window = WidgetWindow::FromHandle(hwnd);
  return window ? window->GetWidget() : nullptr;
}

// An empty name is refused because CreateWindowOfClass takes it to mean the plain window.
// Registering a name again replaces its factory.
BOOL RegisterWindowClass(const std::string& name, WindowFactory factory) {
  if (name.empty() || !factory) return FALSE;
  std::lock_guard lock(g_mutex);
  Classes()[Folded(name)] = std::move(factory);
  return TRUE;
}

BOOL IsWindowClassRegistered(const std::string& name) {
  std::lock_guard lock(g_mutex);
  return Classes().count(Folded(name)) ? TRUE : FALSE;
}

HWND CreateWindowOfClass(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                         int id, void* createParam) {
  QWidget* parentWidget = nullptr;
  // Handle 0 means no parent, but any other handle must lead to a widget, or nothing is created.
  if (parent != 0 && !(parentWidget = WidgetFromHandle(parent))) return 0;
  WindowFactory factory;
  if (className && *className) {
    std::lock_guard lock(g_mutex);
    auto it = Classes().find(Folded(className));
    if (it == Classes().end()) return 0;
    // Copied so the factory runs after the lock is released: the WidgetWindow it builds locks the
    // same mutex in its constructor.
    factory = it->second;
  } else {
    factory = [](const CreateParams& params) { return new PlainWindow(params.parent); };
  }

  CreateParams params{title ? title : "", style, rect, parentWidget, parent, id, createParam};
  WidgetWindow* window = factory(params);
  if (!window) return 0;
  QWidget* widget = window->GetWidget();
  if (!(style & WS_CHILD) && !widget->isWindow()) {
    // A top-level window with a parent stays over it and goes with it.
    widget->setWindowFlags((style & WS_POPUP) ? (Qt::Tool | Qt::FramelessWindowHint) : Qt::Window);
  }
  // A rect of 10, 20, 110, 70 gives a widget at 10, 20 sized 100 by 50. An inverted rect gives
  // size 0, not a negative one.
  widget->setGeometry(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
  // Replaces the parent the constructor found by itself with the one the caller asked for, even
  // when that is 0.
  window->SetParentHwnd(parent);
  SetDlgCtrlID(widget, id);
  window->SetWindowText(params.title);
  widget->setEnabled(!(style & WS_DISABLED));
  // Showing comes last, so the window first appears with its place, text and enabled state set.
  if (style & WS_VISIBLE) widget->show();
  return window->GetSafeHwnd();
}

BOOL DestroyWindow(HWND hwnd) {
  QWidget* widget = WidgetFromHandle(hwnd);
  if (!widget) return FALSE;
  delete widget;
  return TRUE;
}

CWnd::CWnd() = default;

// Takes over a window built elsewhere as if this object had created it, so the destructor will
// destroy it. Refused if either side is already taken.
BOOL CWnd::CreateFromWindow(WidgetWindow* window) {
  if (!window || GetSafeHwnd() != 0 || window->m_owner) return FALSE;
  m_hWnd = window->GetSafeHwnd();
  m_created = true;
  window->m_owner = this;
  return TRUE;
}

// Finds the owner only. A CWnd that merely attached to the handle is not returned, since Attach
// leaves m_owner alone.
CWnd* CWnd::FromHandle(HWND hwnd) {
  WidgetWindow* window = WidgetWindow::FromHandle(hwnd);
  return window ? window->m_owner : nullptr;
}

// The result tells whether the window was visible before the call, not whether the call worked.
BOOL CWnd::ShowWindow(int show) {
  QWidget* widget = GetWidget();
  if (!widget) return FALSE;
  const bool wasVisible = widget->isVisible();
  switch (show) {
    case SW_HIDE: widget->hide(); break;
    case SW_SHOWMINIMIZED: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: widget->showNormal(); break;
    default: widget->show(); break;
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* widget = GetWidget();
  return widget && widget->isVisible() ? TRUE : FALSE;
}

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* widget = GetWidget();
  *rect = widget ? RECT{0, 0, widget->width(), widget->height()} : RECT{};
}

void CWnd::MoveWindow(const RECT& rect) {
  if (QWidget* widget = GetWidget())
    widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

CWnd* CWnd::GetParent() const {
  WidgetWindow* window = WidgetWindow::FromHandle(m_hWnd);
  return window ? FromHandle(window->GetParentHwnd()) : nullptr;
}

int CWnd::OnCreate(CREATESTRUCT*) { return 0; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menus (no control) and accelerators (code 1) give commands; of a
  // control's notifications only a click does.
  if (lParam != 0 && HIWORD(wParam) != BN_CLICKED && HIWORD(wParam) != 1) return FALSE;
  // The low word is the command id and the high word the code: 0x00010065 is id 101 with code 1.
  return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  return OnNotifyMsg(static_cast<UINT>(header->idFrom), header, result);
}

// Called once the window has let go of this object, and nothing touches the object afterwards, so
// an override may delete it.
void CWnd::PostNcDestroy() {}

CWnd::~CWnd() {
  // The window goes without calling back into an object half destroyed.
  const HWND hwnd = GetSafeHwnd();
  const bool created = m_created;
  Unhook();
  m_created = false;
  if (created && hwnd != 0) platform::DestroyWindow(hwnd);
}

BOOL CWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateWithParent(className, title, style, rect, parent ? parent->GetSafeHwnd() : 0, id);
}

BOOL CWnd::CreateWithParent(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                            UINT id) {
  if (GetSafeHwnd() != 0) return FALSE;
  const HWND hwnd = CreateWindowOfClass(className, title, style, rect, parent, static_cast<int>(id));
  if (hwnd == 0) return FALSE;
  m_hWnd = hwnd;
  m_created = true;
  // Set only after creation, so messages sent while the window is built and first shown do not
  // reach this object.
  WidgetWindow::FromHandle(hwnd)->m_owner = this;
  return TRUE;
}

// Borrows a window: with m_created false the destructor leaves it standing. The handle is stored
// first so PreSubclassWindow can use the window.
BOOL CWnd::Attach(HWND hwnd) {
  if (GetSafeHwnd() != 0 || !WidgetWindow::FromHandle(hwnd)) return FALSE;
  m_hWnd = hwnd;
  m_created = false;
  PreSubclassWindow();
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

// Leaves the window alive even if this object created it; the caller now has to see to its end.
HWND CWnd::Detach() {
  const HWND hwnd = GetSafeHwnd();
  Unhook();
  m_hWnd = 0;
  m_created = false;
  return hwnd;
}

BOOL CWnd::DestroyWindow() {
  const HWND hwnd = GetSafeHwnd();
  if (hwnd == 0) return FALSE;
  if (!m_created) {
    // A borrowed window does not report its end to this object, so the handle is dropped here.
    m_hWnd = 0;
    return platform::DestroyWindow(hwnd);
  }
  // PostNcDestroy runs as the window goes; an object that deletes itself
  // there is gone when this returns.
  return platform::DestroyWindow(hwnd);
}

void CWnd::Unhook() {
  // A borrower must not cut off the real owner, hence the comparison with this.
  if (WidgetWindow* window = WidgetWindow::FromHandle(m_hWnd); window && window->m_owner == this)
    window->m_owner = nullptr;
}

// A handle whose window is gone counts as 0, which also lets Create or Attach be used again.
HWND CWnd::GetSafeHwnd() const { return WidgetWindow::FromHandle(m_hWnd) ? m_hWnd : 0; }

QWidget* CWnd::GetWidget() const { return WidgetFromHandle(m_hWnd); }

QWidget* CWnd::GetDlgItem(int id) const { return FindDlgItem(GetWidget(), id); }

std::string CWnd::GetWindowText() const {
  WidgetWindow* window = WidgetWindow::FromHandle(m_hWnd);
  return window ? window->GetWindowText() : std::string();
}

void CWnd::SetWindowText(const std::string& text) {
  if (WidgetWindow* window = WidgetWindow::FromHandle(m_hWnd)) window->SetWindowText(text);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return platform::SendMessage(GetSafeHwnd(), message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return platform::PostMessage(GetSafeHwnd(), message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      break;
    }
    default: break;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WidgetWindow* window = WidgetWindow::FromHandle(m_hWnd);
  return window ? window->DefWindowProc(message, wParam, lParam) : 0;
}

}  // namespace platform
