#pragma once

// Widgets as windows of the message layer. A WidgetWindow joins one QWidget to
// a window handle: what is posted or sent to the handle, timers included,
// arrives in its window procedure, and the handle goes when the widget goes.
// A class of window is created by name from a registry (the controls register
// theirs), and CWnd is the object side that programs hold: it creates, wraps
// and destroys a window and may take its messages first.
//
// A window's message parent is its widget's nearest ancestor that has a
// handle, and follows when the widget, or a plain container above it, moves
// to another parent.

#include <functional>
#include <string>

#include "platform/cmd_ui.h"
#include "platform/export.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class QWidget;

namespace platform {

class CWnd;

class QZ_EXPORT WidgetWindow : public MessageWindow {
 public:
  // `widget` is usually the object itself (a QWidget subclass that also
  // derives from WidgetWindow); it must outlive this object.
  explicit WidgetWindow(QWidget* widget, HWND parent = 0);
  ~WidgetWindow() override;

  QWidget* GetWidget() const { return m_widget; }

  // The window that owns `widget`, or null when it has no handle.
  static WidgetWindow* FromWidget(const QWidget* widget);
  static WidgetWindow* FromHandle(HWND hwnd);

  // Hands a message to the object that took the window (see CWnd), else to
  // the window's own procedure.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final;
  // The procedure of the window's class; the base knows no message.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The window's text: its title unless the class shows text of its own.
  virtual std::string GetWindowText() const;
  virtual void SetWindowText(const std::string& text);

  // The object that took the window's messages (see CWnd), or null.
  CWnd* GetOwner() const { return m_owner; }

 private:
  friend class CWnd;
  friend class ParentWatcher;
  // The message parent becomes the widget's nearest handled ancestor.
  void FollowParentWidget();

  QWidget* m_widget;
  CWnd* m_owner = nullptr;
};

// The handle of any widget, giving it one on first use when `create` is set
// (the handle then lives as long as the widget); 0 for null.
QZ_EXPORT HWND HandleOf(QWidget* widget, bool create = true);
QZ_EXPORT QWidget* WidgetFromHandle(HWND hwnd);

struct CreateParams {
  std::string title;
  DWORD style = 0;
  RECT rect{0, 0, 0, 0};  // client coordinates of the parent; screen ones for a top-level window
  QWidget* parent = nullptr;
  HWND parentHwnd = 0;
  int id = 0;
  void* createParam = nullptr;  // what the creator hands the new window; the class defines it
};

// Builds the window of a class as a child of `params.parent` (null for a
// top-level window); geometry, visibility, id and parent handle are set by
// CreateWindowOfClass afterwards.
using WindowFactory = std::function<WidgetWindow*(const CreateParams& params)>;

// Class names compare without regard to case. A second registration of a name
// replaces the first.
QZ_EXPORT BOOL RegisterWindowClass(const std::string& name, WindowFactory factory);
QZ_EXPORT BOOL IsWindowClassRegistered(const std::string& name);

// Creates a window of the class (null or "" for a plain empty window); 0 when
// the class is unknown, the parent handle is not a widget or the class's
// factory refuses. `createParam` reaches the factory as it is.
QZ_EXPORT HWND CreateWindowOfClass(const char* className, const char* title, DWORD style, const RECT& rect,
                                   HWND parent, int id, void* createParam = nullptr);
// Deletes the window's widget and its children at once; not from inside the
// window's own Qt event handlers (posted and sent messages are fine).
QZ_EXPORT BOOL DestroyWindow(HWND hwnd);

// What a window is created with; WM_CREATE carries it in lParam.
struct CREATESTRUCT {
  std::string lpszName;
  std::string lpszClass;
  DWORD style = 0;
  RECT rect{0, 0, 0, 0};
  HWND hwndParent = 0;
  UINT hMenu = 0;  // the menu's resource id, or a child's id
  void* lpCreateParams = nullptr;
};

// The object side of a window, and a command target: WM_COMMAND runs the
// command through OnCmdMsg, WM_NOTIFY the notification through OnNotifyMsg,
// each routed on by derived classes (views to their document, frames to
// their active view and the application).
class QZ_EXPORT CWnd : public CCmdTarget {
 public:
  CWnd();
  // Destroys the window the object created; a window taken with Attach stays.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The handler registrations; the message functions of the same names below.
  using CCmdTarget::OnCommand;
  using CCmdTarget::OnNotify;

  // Creates a window of the class and takes its messages first.
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL CreateWithParent(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                        UINT id);
  // Takes a window built by a derived class as its own, as Create does.
  BOOL CreateFromWindow(WidgetWindow* window);
  // Wraps an existing window without taking its messages or its ownership;
  // PreSubclassWindow then lets a derived class fit the control out.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL DestroyWindow();

  // 0 once the window is gone, however it went.
  HWND GetSafeHwnd() const;
  QWidget* GetWidget() const;
  QWidget* GetDlgItem(int id) const;
  std::string GetWindowText() const;
  void SetWindowText(const std::string& text);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  BOOL ShowWindow(int show);  // SW_HIDE or any other show command
  BOOL IsWindowVisible() const;
  void GetClientRect(RECT* rect) const;
  void MoveWindow(const RECT& rect);
  CWnd* GetParent() const;  // the object of the message parent, or null

  // The object that took the window's messages, or null.
  static CWnd* FromHandle(HWND hwnd);

  // Messages of a window this object created come here first. The base
  // answers WM_CREATE, WM_COMMAND and WM_NOTIFY through the functions below
  // and gives the rest to the window's procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // 0 goes on, -1 fails the creation.
  virtual int OnCreate(CREATESTRUCT* cs);
  // The command of LOWORD(wParam) from a menu, an accelerator or a button's
  // click; TRUE when someone handled it. Other notifications of controls
  // (HIWORD(wParam) their code, lParam the control) are left to the window.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The window is gone (its widget was deleted); the object forgets it.
  // Views and frames delete themselves here.
  virtual void PostNcDestroy();
  // After Attach: the window is this object's.
  virtual void PreSubclassWindow();

 private:
  friend class WidgetWindow;
  void Unhook();

  HWND m_hWnd = 0;
  bool m_created = false;
};

}  // namespace platform
