#pragma once

// The class library's tool bar on QToolBar: a row of buttons by command id
// with images cut from one strip, separators whose width a control may fill,
// and button styles in the old bits. Qt lays the bar out. A click sends
// WM_COMMAND to the bar's owner, and the bar passes the commands and
// notifications of the controls in it on to the owner too.

#include <QImage>
#include <QToolBar>
#include <vector>

#include "platform/cmd_ui.h"
#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"

class QAction;

namespace platform {

class ToolBarPlace;

// Button styles: the kind in the low word, the state in the high word.
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_GROUP = 0x0004;
inline constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
inline constexpr UINT TBBS_CHECKED = 0x00010000;
inline constexpr UINT TBBS_PRESSED = 0x00020000;
inline constexpr UINT TBBS_DISABLED = 0x00040000;
inline constexpr UINT TBBS_HIDDEN = 0x00080000;
inline constexpr UINT TBBS_INDETERMINATE = 0x00100000;

// Styles of the bar's control.
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;

// The width of a separator made from a 0 in a button list.
inline constexpr int kSeparatorWidth = 6;

class QZ_EXPORT CToolBar : public QToolBar, public WidgetWindow {
 public:
  explicit CToolBar(QWidget* parent = nullptr);
  ~CToolBar() override;

  // A bar in `parent` with the control id; its owner is the parent window
  // unless SetOwner names another.
  BOOL Create(QWidget* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0);

  // The buttons and images of the tool bar resource and the bitmap of that id;
  // FALSE, with the bar as it was, when either is missing.
  BOOL LoadToolBar(int resourceId, ModuleHandle module = nullptr);
  // Buttons for the commands in order, a 0 making a separator; the buttons
  // take the strip's images one after the other.
  BOOL SetButtons(const UINT* ids, int count);
  // The strip of images, each `imageSize` wide; light grey shows the face.
  void SetBitmap(const QImage& strip);
  void SetSizes(Size button, Size image);
  Size GetImageSize() const { return m_imageSize; }
  // Where tool tips are looked up before the program's string table.
  void SetResourceModule(ModuleHandle module) { m_module = module; }

  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  // `image` is the strip index of a button and the width of a separator.
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  // An index one past the last button appends one. FALSE for other indexes.
  BOOL SetButtonInfo(int index, UINT id, UINT style, int image);
  // The button's place in the bar's coordinates, after Qt's layout; empty for
  // a hidden button or a bad index.
  void GetItemRect(int index, RECT* rect) const;

  // Puts the control in the place of separator `index`, where it moves with
  // the bar's layout; its notifications reach the bar. FALSE when the index
  // is no separator. A null control takes it out again (it stays a hidden
  // child of the bar).
  BOOL SetButtonControl(int index, QWidget* control);
  QWidget* GetButtonControl(int index) const;

  DWORD GetToolBarStyle() const { return m_toolBarStyle; }
  void SetToolBarStyle(DWORD style);

  void SetOwner(HWND owner) { m_ownerHwnd = owner; }
  HWND GetOwner() const;

  // Asks the target about every button's command: enabled, checked. With
  // `disableIfNoHandler` a command the target neither answers nor handles is
  // greyed.
  virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler);
  // The target of WM_IDLEUPDATECMDUI (not owned); none means no update.
  void SetCommandTarget(CCmdTarget* target) { m_commandTarget = target; }
  CCmdTarget* GetCommandTarget() const { return m_commandTarget; }

  BOOL IsFloating() const { return isFloating() ? TRUE : FALSE; }
  BOOL IsHorizontal() const { return orientation() == Qt::Horizontal ? TRUE : FALSE; }

  // The place widget or tool button that stands for a button; null for a bad index.
  QWidget* ButtonWidget(int index) const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = 0;
    QAction* action = nullptr;
    ToolBarPlace* place = nullptr;  // separators only
  };
  const std::vector<Button>& Buttons() const { return m_buttons; }

  // Qt's look of a button from its style bits; `previous` tells whether the
  // pressed look changed (a press the user holds is left alone otherwise).
  void ApplyStyle(int index, UINT previous);

 private:
  void Rebuild(int index);
  void Clear();
  QAction* MakeAction(const Button& button);
  QIcon IconOf(int image) const;
  QString ToolTipOf(UINT id) const;
  void OnTriggered(QAction* action, bool checked);

  std::vector<Button> m_buttons;
  QImage m_strip;
  Size m_imageSize{16, 15};
  Size m_buttonSize{23, 22};
  ModuleHandle m_module = nullptr;
  DWORD m_toolBarStyle = 0;
  HWND m_ownerHwnd = 0;
  CCmdTarget* m_commandTarget = nullptr;
};

}  // namespace platform
