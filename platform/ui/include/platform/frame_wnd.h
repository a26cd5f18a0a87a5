#pragma once

// Frame windows. A frame is a QMainWindow whose central area holds its bars
// and its client: one view, or in the MDI frame a stack of child frames, the
// active one shown over the whole client area (children are always
// maximised). Commands and notifications go through the active view (and its
// document and template), the active child frame, the frame, and last the
// application. The menu bar shows the menu of the active child's template,
// else the frame's own; its accelerators likewise.

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/command_ids.h"
#include "platform/export.h"
#include "platform/view.h"
#include "platform/widget_window.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPoint;
class QShortcut;

namespace platform {

class CControlBar;
class CDocument;
class CMDIChildWnd;

class QZ_EXPORT CFrameWnd : public CWnd {
  QZ_DECLARE_DYNAMIC(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // The nearest frame that holds the widget (not the widget's own), or null.
  static CFrameWnd* FindFrameAbove(const QWidget* widget);
  // The frame at the top: this one or the frame above its parent frames.
  CFrameWnd* GetTopLevelFrame();

  // Creates the frame from its resource id: the title is the first part of
  // the string of that id, the menu and accelerators are those of the id.
  // WM_CREATE runs (OnCreate, then the client from the context); FALSE when
  // it fails, and the window is gone then.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  // May change the class name and style before the window is built.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CDocument* GetActiveDocument();
  // The MDI frame above a child frame, null for a top-level one.
  virtual CFrameWnd* GetParentFrame() const { return nullptr; }
  virtual void ActivateFrame(int show = -1);
  void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title) { m_strTitle = title; }
  UINT GetResourceId() const { return m_nIDResource; }
  DWORD GetStyle() const { return m_dwStyle; }
  // The title from m_strTitle and, with FWS_ADDTOTITLE, the active document's.
  virtual void OnUpdateFrameTitle(BOOL addToTitle);

  // The prompt of a command: its string up to the first "\n".
  virtual void GetMessageString(UINT id, std::string& message) const;
  // The bar that shows prompts: the status bar with AFX_IDW_STATUS_BAR.
  virtual CWnd* GetMessageBar();
  void SetMessageText(const std::string& text);
  void SetMessageText(UINT id);

  // Places the visible bars and the client.
  virtual void RecalcLayout(BOOL notify = TRUE);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
  void EnableDocking(DWORD style) { m_dwDockStyle = style; }
  void DockControlBar(CControlBar*) {}  // bars stay on the edge they were made for

  // The menu bar shows this menu resource (0: none) and the shortcuts of the
  // accelerator table of the same id; only top-level frames have a menu bar.
  void SetMenuResource(UINT id);
  UINT GetMenuResource() const { return m_menuId; }
  QMenuBar* GetMenuBar() const;
  QMainWindow* GetMainWindow() const;
  // The widget that holds the bars and the client.
  QWidget* ClientHost() const { return m_host; }
  // Asks each menu item's state now (the idle pass does this too).
  void UpdateMenuCmdUI();
  // Runs an accelerator's command unless its item is greyed; TRUE when it ran.
  BOOL TranslateAccelerator(UINT id);

  // The active view, the frame's own handlers, then the application.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false) override;
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL m_bAutoMenuEnable = TRUE;  // grey the items that nobody handles
  BOOL m_bAutoDelete = TRUE;      // the object goes with its window

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
  CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // The main window's close: the documents close and the window goes.
  virtual void OnClose();
  // The idle pass of WM_IDLEUPDATECMDUI: the title when it may have changed, the menu.
  virtual void OnIdleUpdateCmdUI();
  // The frame's window; the base builds a top-level QMainWindow (`parent`
  // is null), a child frame a plain widget in its MDI frame.
  virtual WidgetWindow* CreateFrameWindow(const CREATESTRUCT& cs, QWidget* parent);
  // Bars and client are placed again when the host's size changes.
  void SetClientHost(QWidget* host);
  // The widget that fills what the bars leave.
  void SetClientWidget(QWidget* client);
  QWidget* GetClientWidget() const { return m_client; }
  // The accelerator table in use besides the frame's own.
  virtual UINT ActiveAcceleratorResource() const { return 0; }
  void RebuildShortcuts();
  void PostNcDestroy() override;

  std::string m_strTitle;
  UINT m_nIDResource = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

 private:
  friend class CControlBar;
  friend class FrameHost;

  std::vector<CControlBar*> m_bars;
  CView* m_pViewActive = nullptr;
  QPointer<QWidget> m_host;
  QPointer<QWidget> m_client;
  UINT m_menuId = 0;
  std::vector<QShortcut*> m_shortcuts;
  std::string m_className;
};

class QZ_EXPORT CMDIFrameWnd : public CFrameWnd {
  QZ_DECLARE_DYNAMIC(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  CMDIChildWnd* MDIGetActive() const;
  void MDIActivate(CMDIChildWnd* child);
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  QStackedWidget* GetMDIClient() const { return m_stack; }
  CFrameWnd* GetActiveFrame() override;

  // The active child frame first, then as a frame.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false) override;
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) override;
  // "title - document" with FWS_ADDTOTITLE and an active document.
  void OnUpdateFrameTitle(BOOL addToTitle) override;

 protected:
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  UINT ActiveAcceleratorResource() const override;
  // The active child changed: its template's menu shows, its view is active.
  virtual void OnActiveChildChanged();

 private:
  QPointer<QStackedWidget> m_stack;
};

class QZ_EXPORT CMDIChildWnd : public CFrameWnd {
  QZ_DECLARE_DYNAMIC(CMDIChildWnd)

 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // The parent must be an MDI frame; the child goes into its stack.
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return m_mdiFrame; }
  CFrameWnd* GetParentFrame() const override;
  // Shows the child, active and maximised.
  void ActivateFrame(int show = -1) override;
  void MDIActivate();
  BOOL IsZoomed() const { return TRUE; }

 protected:
  WidgetWindow* CreateFrameWindow(const CREATESTRUCT& cs, QWidget* parent) override;

 private:
  CMDIFrameWnd* m_mdiFrame = nullptr;
};

// A submenu of a menu resource as a popup: the states of its items come from
// the owner's command routing just before it shows, and a choice is posted to
// the owner as WM_COMMAND. Null without an owner, the menu or that popup.
QZ_EXPORT QMenu* CreatePopupMenu(UINT menuId, int subMenu, CFrameWnd* owner, QWidget* parent);
// Shows it at the screen point; it deletes itself when it closes. FALSE when
// there is nothing to show.
QZ_EXPORT BOOL TrackPopupMenu(UINT menuId, int subMenu, const QPoint& at, CFrameWnd* owner);

}  // namespace platform
