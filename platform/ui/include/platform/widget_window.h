#pragma once

// Widgets as windows of the message layer. A WidgetWindow joins one QWidget to
// a window handle: what is posted or sent to the handle, timers included,
// arrives in its window procedure, and the handle goes when the widget goes.
// A class of window is created by name from a registry (the controls register
// theirs), and CWnd is the object side that programs hold: it creates, wraps
// and destroys a window and may take its messages first.

#include <functional>
#include <string>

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

 private:
  friend class CWnd;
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
// window's own event handlers.
QZ_EXPORT BOOL DestroyWindow(HWND hwnd);

class QZ_EXPORT CWnd {
 public:
  CWnd();
  // Destroys the window the object created; a window taken with Attach stays.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Creates a window of the class and takes its messages first.
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL CreateWithParent(const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                        UINT id);
  // Wraps an existing window without taking its messages or its ownership.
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

  // Messages of a window this object created come here first.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Unhook();

  HWND m_hWnd = 0;
  bool m_created = false;
};

}  // namespace platform
