/*
 * Runs an MDI frame whose child frames are pages of one QStackedWidget, so a single child shows at
 * a time. A page change signal leads to OnActiveChildChanged, which brings menu, shortcuts, focus
 * and title in line with the new child. Commands and notices go to the active child first and to
 * the frame only if the child declines them. OnCreateClient must have built the stack before a
 * child can be loaded.
 */
#include <QResizeEvent>
#include <QStackedWidget>

#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/menu_resources.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
QZ_IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

namespace {

// A child frame: a page of the MDI frame's stack that holds its own bars and view.
class ChildFrameWindow final : public QWidget, public WidgetWindow {
 public:
  explicit ChildFrameWindow(QWidget* parent) : QWidget(parent), WidgetWindow(this) {}

 protected:
  void resizeEvent(QResizeEvent*) override {
    // A resize can arrive when no frame owns the window; the cast then gives null and the layout
    // is left alone.
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetOwner())) frame->RecalcLayout();
  }
};

// Gives null for a widget that does not belong to a child frame, which callers treat as no child.
CMDIChildWnd* ChildOf(QWidget* widget) {
  return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(HandleOf(widget, false)));
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() {
  // The pages may go after the object, with the window.
  if (m_stack) QObject::disconnect(m_stack, nullptr, nullptr, nullptr);
}

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext*) {
  m_stack = new QStackedWidget(ClientHost());
  // The lambda holds the frame but lives as long as the stack, which is why the destructor
  // disconnects it.
  QObject::connect(m_stack, &QStackedWidget::currentChanged, m_stack, [this] { OnActiveChildChanged(); });
  SetClientWidget(m_stack);
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  return m_stack ? ChildOf(m_stack->currentWidget()) : nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> children;
  for (int i = 0; m_stack && i < m_stack->count(); ++i)
    if (CMDIChildWnd* child = ChildOf(m_stack->widget(i))) children.push_back(child);
  return children;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (!m_stack || !child || !child->GetWidget()) return;
  if (m_stack->currentWidget() == child->GetWidget()) {
    // Qt sends no signal when the page is already current, so the update is run directly.
    OnActiveChildChanged();
    return;
  }
  m_stack->setCurrentWidget(child->GetWidget());
}

void CMDIFrameWnd::OnActiveChildChanged() {
  CMDIChildWnd* child = MDIGetActive();
  UINT menu = GetResourceId();
  // A child without a loadable menu leaves the frame's own in place.
  if (child && LoadMenu(child->GetResourceId())) menu = child->GetResourceId();
  // Two children can share a menu and still differ in accelerators, so the shortcuts are rebuilt
  // even when the menu stays.
  if (menu != GetMenuResource()) SetMenuResource(menu);
  else RebuildShortcuts();
  if (child)
    if (CView* view = child->GetActiveView(); view && view->GetWidget()) view->GetWidget()->setFocus();
  OnUpdateFrameTitle(TRUE);
}

UINT CMDIFrameWnd::ActiveAcceleratorResource() const {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetResourceId() : 0;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, cmdUI, probe);
}

BOOL CMDIFrameWnd::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnNotifyMsg(id, header, result)) return TRUE;
  return CFrameWnd::OnNotifyMsg(id, header, result);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* document = GetActiveDocument();
  std::string title = m_strTitle;
  // A frame titled Editor with document Notes shows "Editor - Notes"; an untitled document adds
  // nothing.
  if (addToTitle && (m_dwStyle & FWS_ADDTOTITLE) && document && !document->GetTitle().empty())
    title += " - " + document->GetTitle();
  if (GetWindowText() != title) SetWindowText(title);
}

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  auto* mdi = dynamic_cast<CMDIFrameWnd*>(parent);
  if (!mdi || !mdi->GetMDIClient()) return FALSE;
  // CreateFrameWindow uses this pointer unchecked, so it is set before the base class loads the
  // frame.
  m_mdiFrame = mdi;
  return CFrameWnd::LoadFrame(resourceId, style, parent, context);
}

WidgetWindow* CMDIChildWnd::CreateFrameWindow(const CREATESTRUCT&, QWidget*) {
  auto* window = new ChildFrameWindow(nullptr);
  SetClientHost(window);
  // Not current yet: the template activates it when the document is ready.
  QStackedWidget* stack = m_mdiFrame->GetMDIClient();
  // Qt makes the first page of an empty stack current by itself. Blocking the signal keeps
  // OnActiveChildChanged from running on a half-built child; the later MDIActivate finds the page
  // current and calls it then.
  const QSignalBlocker quiet(stack);
  QWidget* current = stack->currentWidget();
  stack->addWidget(window);
  if (current) stack->setCurrentWidget(current);
  return window;
}

CFrameWnd* CMDIChildWnd::GetParentFrame() const { return FindFrameAbove(GetWidget()); }

void CMDIChildWnd::ActivateFrame(int) { MDIActivate(); }

void CMDIChildWnd::MDIActivate() {
  // Under a parent that is not an MDI frame, the widget is only shown.
  if (CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(GetParentFrame())) frame->MDIActivate(this);
  if (QWidget* widget = GetWidget()) widget->show();
}

}  // namespace platform
