#pragma once

// The tool bar the terminal's bars derive from: flat buttons, a gripper of two
// raised bars while docked, and etched lines for the narrow separators.
// Qt lays out the buttons; the class library's wrapping layout is not here.

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/tool_bar.h"

class QZ_EXPORT CQZFlatToolBar : public platform::CToolBar {
 public:
  explicit CQZFlatToolBar(QWidget* parent = nullptr);
  ~CQZFlatToolBar() override;

  void SetFlatLookStyle();

  // After the base's update a checked check-box button is drawn pressed; an
  // unchecked one stays pressed only when it was pressed and unchecked before.
  // A change of any button repaints the whole bar.
  void OnUpdateCmdUI(platform::CCmdTarget* target, BOOL disableIfNoHandler) override;

  // The gripper's place while docked: the handle's extent grows by 2 pixels on
  // a horizontal bar and by 4 on a vertical one.
  static constexpr int kGripperRoomHorizontal = 2;
  static constexpr int kGripperRoomVertical = 4;
  // Separators up to this width are drawn; wider ones hold a control.
  static constexpr int kEtchedSeparatorMax = 8;

  // Where the gripper is drawn: Qt's handle, by which the bar is dragged;
  // empty on a floating bar and on one that cannot be moved.
  platform::RECT GetGripperRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

  void RepaintBackground(platform::CDC* dc);
  void EraseNonClient(platform::CDC* dc);
  void DrawGripper(platform::CDC* dc, const platform::RECT& rect);
  void DrawSeparators(platform::CDC* dc);
  // Draws the separators at once, outside a paint of the bar.
  void DrawSeparators();
};
