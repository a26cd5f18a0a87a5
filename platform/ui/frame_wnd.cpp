/*
 * Implements the frame window: it creates the Qt window, hosts the view and control bars, builds
 * menus and shortcuts from resources, and routes commands. Menu choices and accelerator keys are
 * posted as WM_COMMAND to the frame's handle, while the state of an item comes from running its
 * update handler along the same route the command takes. That route tries the active view, the
 * frame and, from a top-level frame, the application. Closing from the window system is posted as
 * WM_CLOSE, and OnClose decides whether the document or just the window goes.
 */
#include "platform/frame_wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QThread>
#include <algorithm>
#include <set>

#include "platform/control_bar.h"
#include "platform/dialog_items.h"
#include "platform/doc_manager.h"
#include "platform/document.h"
#include "platform/menu_resources.h"
#include "platform/string_table.h"
#include "platform/win_app.h"
#include "menu_cmd_ui.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

// The central widget of a frame: holds the bars and the client and places
// them again when its size changes.
class FrameHost final : public QWidget {
 public:
  FrameHost(QWidget* parent, CFrameWnd* frame) : QWidget(parent), m_frame(frame) {}
  // Not owned. The frame's destructor sets it to null, so a resize that arrives after the frame
  // has gone does nothing.
  CFrameWnd* m_frame;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (m_frame) m_frame->RecalcLayout();
  }
};

namespace {

// A top-level frame. Closing it from the window system asks the frame
// through a posted WM_CLOSE, since the frame may destroy the window.
class FrameWindow final : public QMainWindow, public WidgetWindow {
 public:
  FrameWindow() : WidgetWindow(this) {}

 protected:
  // Ignoring the event keeps Qt from closing the window by itself; it goes only if OnClose later
  // agrees.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
  }
};

template <class Container>
void AddItems(Container* container, const MenuResource& items, CFrameWnd* frame, QWidget* menuParent);

// Nested popups are built through AddItems with this menu as their parent, so deleting the
// outermost menu deletes them all.
QMenu* MakePopup(const MenuItem& popup, CFrameWnd* frame, QWidget* parent) {
  const HWND hwnd = frame->GetSafeHwnd();
  auto* menu = new QMenu(QString::fromStdString(popup.text), parent);
  AddItems(menu, popup.items, frame, menu);
  // Like WM_INITMENUPOPUP: the items' states just before the popup shows.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, menu] {
    for (QAction* action : menu->actions()) UpdateActionCmdUI(frame, action);
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu,
                   [hwnd] { SendMessage(hwnd, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0); });
  // An entry that opens a submenu carries no id, so it sends 0, which clears the message text.
  QObject::connect(menu, &QMenu::hovered, menu, [hwnd](QAction* action) {
    SendMessage(hwnd, WM_SETMESSAGESTRING, action->data().toUInt(), 0);
  });
  return menu;
}

// An item that is no separator and has id 0 is taken as a popup. Works on a menu bar as well as on
// a menu, since both offer the calls used here.
template <class Container>
void AddItems(Container* container, const MenuResource& items, CFrameWnd* frame, QWidget* menuParent) {
  const HWND hwnd = frame->GetSafeHwnd();
  for (const MenuItem& item : items) {
    if (item.IsSeparator()) {
      container->addSeparator();
    } else if (item.id == 0) {
      container->addMenu(MakePopup(item, frame, menuParent));
    } else {
      QAction* action = container->addAction(QString::fromStdString(item.text));
      // The stored id is what the update walk and the hover message read back later.
      action->setData(item.id);
      const UINT id = item.id;
      // A menu's choice is posted, as the window system does.
      QObject::connect(action, &QAction::triggered, action, [hwnd, id] { PostMessage(hwnd, WM_COMMAND, id, 0); });
    }
  }
}

// Goes down into submenus and visits only actions with a nonzero id, which leaves out separators.
void ForEachCommandAction(const QList<QAction*>& actions, const std::function<void(QAction*)>& visit) {
  for (QAction* action : actions) {
    if (QMenu* menu = action->menu()) ForEachCommandAction(menu->actions(), visit);
    else if (action->data().toUInt() != 0) visit(action);
  }
}

}  // namespace

// The handler found by DoUpdate writes through the MenuCmdUI straight into the action, so nothing
// is copied back afterwards.
void UpdateActionCmdUI(CFrameWnd* frame, QAction* action) {
  const UINT id = action->data().toUInt();
  if (id == 0 || action->menu()) return;
  MenuCmdUI ui(action);
  ui.m_nID = id;
  ui.DoUpdate(frame, frame->m_bAutoMenuEnable);
}

// Null comes back for a missing owner or menu, an index out of range or an entry that is a plain
// command. With a null parent the menu belongs to the caller.
QMenu* CreatePopupMenu(UINT menuId, int subMenu, CFrameWnd* owner, QWidget* parent) {
  if (!owner) return nullptr;
  std::optional<MenuResource> menu = LoadMenu(menuId);
  if (!menu || subMenu < 0 || subMenu >= static_cast<int>(menu->size())) return nullptr;
  const MenuItem& popup = (*menu)[static_cast<std::size_t>(subMenu)];
  if (!popup.IsPopup()) return nullptr;
  return MakePopup(popup, owner, parent);
}

// Returns as soon as the menu is up: TRUE means it was shown, not that something was chosen. The
// choice arrives later as a posted WM_COMMAND, and the menu, having no parent, deletes itself on
// closing.
BOOL TrackPopupMenu(UINT menuId, int subMenu, const QPoint& at, CFrameWnd* owner) {
  QMenu* menu = CreatePopupMenu(menuId, subMenu, owner, nullptr);
  if (!menu) return FALSE;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
  return TRUE;
}

void MenuCmdUI::Enable(BOOL on) {
  CCmdUI::Enable(on);
  m_action->setEnabled(on != FALSE);
}

// A QAction has only two states here, so each nonzero value shows the same mark: 2 looks like 1.
void MenuCmdUI::SetCheck(int check) {
  CCmdUI::SetCheck(check);
  // An unchecked item shows no box, as the platform's menus do.
  m_action->setCheckable(check != 0);
  m_action->setChecked(check != 0);
}

void MenuCmdUI::SetText(const std::string& text) {
  CCmdUI::SetText(text);
  m_action->setText(QString::fromStdString(text));
}

CFrameWnd::CFrameWnd() = default;

// Bars and the host widget can outlive the frame, so their pointers back to it are cleared. The
// cast fails for a host of another class set through SetClientHost, or for one already gone.
CFrameWnd::~CFrameWnd() {
  for (CControlBar* bar : m_bars) bar->m_pDockSite = nullptr;
  if (auto* host = dynamic_cast<FrameHost*>(m_host.data())) host->m_frame = nullptr;
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

// The search begins at the widget's parent, so a frame's own widget finds the frame around it and
// not itself.
CFrameWnd* CFrameWnd::FindFrameAbove(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(HandleOf(w, false)))) return frame;
  return nullptr;
}

CFrameWnd* CFrameWnd::GetTopLevelFrame() {
  CFrameWnd* frame = this;
  while (CFrameWnd* parent = frame->GetParentFrame()) frame = parent;
  return frame;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// The window owns the host as its Qt child; the frame only refers to it.
WidgetWindow* CFrameWnd::CreateFrameWindow(const CREATESTRUCT&, QWidget*) {
  auto* window = new FrameWindow;
  SetClientHost(new FrameHost(window, this));
  window->setCentralWidget(m_host);
  return window;
}

void CFrameWnd::SetClientHost(QWidget* host) { m_host = host; }

// Returns TRUE once the window exists and WM_CREATE was accepted. On FALSE the frame object still
// belongs to the caller, which may delete it. A frame that already has a window is refused.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  if (GetSafeHwnd() != 0) return FALSE;
  m_nIDResource = resourceId;
  if (m_strTitle.empty()) {
    const std::string full = CurrentResourceModule()->LoadString(resourceId);
    // Only the first line of the resource string names the frame: "Editor\nDoc" gives "Editor". A
    // title set beforehand is kept.
    m_strTitle = full.substr(0, full.find('\n'));
  }
  CREATESTRUCT cs;
  cs.lpszName = m_strTitle;
  cs.style = style;
  cs.hwndParent = parent ? parent->GetSafeHwnd() : 0;
  cs.hMenu = resourceId;
  cs.lpCreateParams = context;
  // PreCreateWindow may change the structure, so the style and class name are read from it only
  // afterwards.
  if (!PreCreateWindow(cs)) return FALSE;
  m_dwStyle = cs.style;
  m_className = cs.lpszClass;

  WidgetWindow* window = CreateFrameWindow(cs, nullptr);
  if (!window) return FALSE;
  if (!CreateFromWindow(window)) {
    // No handle was attached, so DestroyWindow has nothing to work on and the widget is deleted
    // directly.
    delete window->GetWidget();
    return FALSE;
  }
  QWidget* widget = window->GetWidget();
  if (!m_className.empty()) widget->setObjectName(QString::fromStdString(m_className));
  SetWindowText(m_strTitle);
  if (GetMainWindow()) SetMenuResource(resourceId);

  // This leads to OnCreate and from there to the view's creation; cs lives on this stack, which is
  // enough because the message is sent and not posted.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The window goes; the object stays for its caller to delete.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag on, PostNcDestroy would delete this inside DestroyWindow, and the lines after
    // it still use members.
    m_bAutoDelete = FALSE;
    DestroyWindow();
    m_bAutoDelete = autoDelete;
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

// Turns the client's success into the message's terms: 0 lets creation go on, -1 makes LoadFrame
// destroy the window.
int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
  return OnCreateClient(cs, cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context) ? TRUE : FALSE;
  return TRUE;
}

// The object is held by a unique_ptr until it proves to be a view; after that a failed Create has
// to delete it by hand.
CView* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  std::unique_ptr<CObject> object = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(object.get());
  if (!view) return nullptr;
  object.release();
  if (!view->Create(this, id, context)) {
    delete view;
    return nullptr;
  }
  SetClientWidget(view->GetWidget());
  return view;
}

void CFrameWnd::SetClientWidget(QWidget* client) {
  m_client = client;
  RecalcLayout();
}

// The pointer changes before the views are told, so a handler that asks for the active view gets
// the new one, and setting the same view again from there ends at once. Without notify neither the
// views nor the focus are touched.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* previous = m_pViewActive;
  if (view == previous) return;
  m_pViewActive = view;
  if (!notify) return;
  if (previous) previous->OnActivateView(FALSE, view, previous);
  if (view) {
    view->OnActivateView(TRUE, view, previous);
    if (QWidget* widget = view->GetWidget()) widget->setFocus();
  }
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveFrame() ? GetActiveFrame()->GetActiveView() : nullptr;
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int show) {
  if (QWidget* widget = GetWidget()) {
    ShowWindow(show == -1 ? SW_SHOW : show);
    widget->raise();
    widget->activateWindow();
  }
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  // Views are collected first, because OnInitialUpdate may change the document's list. Only those
  // in this frame count; a document can have views in others.
  std::vector<CView*> views;
  if (document)
    for (CView* view : document->GetViews())
      if (view->GetParentFrame() == this) views.push_back(view);
  // Set without notice since no view has had its initial update yet; the activation is told
  // further down, once all have.
  if (!GetActiveView() && !views.empty()) SetActiveView(views.front(), FALSE);
  for (CView* view : views) view->OnInitialUpdate();
  if (makeVisible) {
    ActivateFrame();
    if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, nullptr);
  }
  GetTopLevelFrame()->OnUpdateFrameTitle(TRUE);
}

// A document "Plan" in a frame titled "Editor" gives "Plan - Editor", provided the frame has
// FWS_ADDTOTITLE. This runs on idle, so the window text is set only when it differs.
void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* document = GetActiveDocument();
  std::string title = m_strTitle;
  if (addToTitle && (m_dwStyle & FWS_ADDTOTITLE) && document && !document->GetTitle().empty())
    title = document->GetTitle() + " - " + m_strTitle;
  if (GetWindowText() != title) SetWindowText(title);
}

void CFrameWnd::GetMessageString(UINT id, std::string& message) const {
  const std::string full = CurrentResourceModule()->LoadString(id);
  message = full.substr(0, full.find('\n'));
}

// A child frame uses its parent's status bar. A hidden bar is passed over, and with none left the
// message text is dropped.
CWnd* CFrameWnd::GetMessageBar() {
  if (CFrameWnd* parent = GetParentFrame()) return parent->GetMessageBar();
  for (CControlBar* bar : m_bars)
    if (QWidget* widget = bar->GetWidget();
        widget && !widget->isHidden() && GetDlgCtrlID(widget) == static_cast<int>(AFX_IDW_STATUS_BAR))
      return bar;
  return nullptr;
}

void CFrameWnd::SetMessageText(const std::string& text) {
  if (CWnd* bar = GetMessageBar()) bar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An id of 0 sends an empty text, which clears the message.
void CFrameWnd::SetMessageText(UINT id) {
  std::string message;
  if (id != 0) GetMessageString(id, message);
  SetMessageText(message);
}

// Visible bars take their height from the top or bottom in list order, and the client gets the
// rest. In a host 600 high with a top bar of 30 and a bottom bar of 20, the bars sit at 0 and 580
// and the client at 30 with height 550. When the bars need more room than there is, the client's
// height stops at 0.
void CFrameWnd::RecalcLayout(BOOL) {
  QWidget* host = m_host;
  if (!host) return;
  int top = 0;
  int bottom = host->height();
  const int width = host->width();
  for (CControlBar* bar : m_bars) {
    QWidget* widget = bar->GetWidget();
    if (!widget || widget->isHidden() || !(bar->GetBarStyle() & CBRS_ALIGN_TOP)) continue;
    const int height = bar->CalcFixedLayout(TRUE, TRUE).cy;
    widget->setGeometry(0, top, width, height);
    top += height;
  }
  for (CControlBar* bar : m_bars) {
    QWidget* widget = bar->GetWidget();
    if (!widget || widget->isHidden() || !(bar->GetBarStyle() & CBRS_ALIGN_BOTTOM)) continue;
    const int height = bar->CalcFixedLayout(TRUE, TRUE).cy;
    bottom -= height;
    widget->setGeometry(0, bottom, width, height);
  }
  if (m_client) m_client->setGeometry(0, top, width, std::max(0, bottom - top));
}

// The layout has to run again because a hidden bar gives up its space to the client.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar) return;
  bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  RecalcLayout();
}

// Null when the frame's widget is not a QMainWindow or does not exist; the menu code relies on
// this to skip such frames.
QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(GetWidget()); }

QMenuBar* CFrameWnd::GetMenuBar() const {
  QMainWindow* main = GetMainWindow();
  return main ? main->menuBar() : nullptr;
}

void CFrameWnd::SetMenuResource(UINT id) {
  QMenuBar* bar = GetMenuBar();
  if (!bar) return;
  m_menuId = id;
  // The old popups go with their actions; the bar (and its corner widgets) stays.
  const QList<QAction*> old = bar->actions();
  bar->clear();
  for (QAction* action : old) {
    if (QMenu* menu = action->menu(); menu && menu->parent() == bar) menu->deleteLater();
    if (action->parent() == bar) action->deleteLater();
  }
  if (std::optional<MenuResource> menu = LoadMenu(id)) AddItems(bar, *menu, this, bar);
  RebuildShortcuts();
  // New actions start out enabled, so their states are brought up to date at once and not left to
  // the next idle round.
  UpdateMenuCmdUI();
}

// Must run again whenever the menu resource or the active template's table changes, since
// shortcuts are built once from both tables.
void CFrameWnd::RebuildShortcuts() {
  for (QShortcut* shortcut : m_shortcuts) delete shortcut;
  m_shortcuts.clear();
  QWidget* widget = GetWidget();
  if (!widget) return;
  std::set<QKeySequence> taken;
  // The active template's table wins over the frame's own for a key both have.
  for (UINT table : {ActiveAcceleratorResource(), m_nIDResource}) {
    if (table == 0) continue;
    std::optional<std::vector<Accelerator>> accelerators = LoadAccelerators(table);
    if (!accelerators) continue;
    for (const Accelerator& accelerator : *accelerators) {
      const QKeySequence key = QKeySequence::fromString(QString::fromStdString(accelerator.key));
      // A key already taken is skipped, within one table as well as across both. Two shortcuts on
      // one key would be ambiguous to Qt, and neither would fire.
      if (key.isEmpty() || !taken.insert(key).second) continue;
      auto* shortcut = new QShortcut(key, widget);
      shortcut->setContext(Qt::WindowShortcut);
      const UINT id = accelerator.id;
      QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, id] { TranslateAccelerator(id); });
      m_shortcuts.push_back(shortcut);
    }
  }
}

// The update handler is run at the moment of the key press, so the answer does not depend on how
// old the menu's states are. TRUE says that the command was posted, not that it has run.
BOOL CFrameWnd::TranslateAccelerator(UINT id) {
  // A greyed item's key does nothing, as on the platform.
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(this, m_bAutoMenuEnable);
  if (!ui.m_enabled) return FALSE;
  return PostMessage(WM_COMMAND, id, 0);
}

void CFrameWnd::UpdateMenuCmdUI() {
  if (QMenuBar* bar = GetMenuBar())
    ForEachCommandAction(bar->actions(), [this](QAction* action) { UpdateActionCmdUI(this, action); });
}

// A child frame leaves title and menu to the frame at the top.
void CFrameWnd::OnIdleUpdateCmdUI() {
  if (GetParentFrame()) return;
  OnUpdateFrameTitle(TRUE);
  UpdateMenuCmdUI();
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // All documents are asked before the first is closed, so a Cancel leaves the application as it
    // was.
    if (app->m_pDocManager && !app->m_pDocManager->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    DestroyWindow();
    return;
  }
  CDocument* document = GetActiveDocument();
  // Asks about unsaved changes only when this is the document's last frame.
  if (document && !document->CanCloseFrame(this)) return;
  bool otherFrames = false;
  if (document)
    for (CView* view : document->GetViews()) otherFrames = otherFrames || view->GetParentFrame() != this;
  // The last frame closes by way of its document, so that contents and template entry go as well;
  // otherwise only this window is destroyed and the document lives on.
  if (document && !otherFrames) {
    document->OnCloseDocument();  // takes this frame with it
    return;
  }
  DestroyWindow();
}

// The order decides who wins when several handle the same id: the active view, then this frame,
// then the application. A child frame stops short of the application and returns FALSE.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  if (CCmdTarget::OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  if (!GetParentFrame())
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  if (m_pViewActive && m_pViewActive->OnNotifyMsg(id, header, result)) return TRUE;
  if (CCmdTarget::OnNotifyMsg(id, header, result)) return TRUE;
  if (!GetParentFrame())
    if (CWinApp* app = AfxGetApp(); app && app->OnNotifyMsg(id, header, result)) return TRUE;
  return FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // OnClose may delete this frame, so these cases return without touching a member.
    case WM_CLOSE: OnClose(); return 0;
    case WM_IDLEUPDATECMDUI: OnIdleUpdateCmdUI(); return 0;
    case WM_SETMESSAGESTRING: SetMessageText(static_cast<UINT>(wParam)); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// Last step of a window's life. The main frame also ends the message loop, and a frame with
// m_bAutoDelete deletes itself, which is why that line comes at the end.
void CFrameWnd::PostNcDestroy() {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    // Not quit(): that asks every remaining window to close first, and any
    // one that stays (a hidden helper window) would keep the loop running.
    // Outside a loop exit() would end the next dialog's loop at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
  }
  if (m_bAutoDelete) delete this;
}

}  // namespace platform
