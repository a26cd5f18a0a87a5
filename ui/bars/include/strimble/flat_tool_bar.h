#pragma once

// The tool bar the terminal's bars derive from: flat buttons, a gripper of two
// raised bars while docked, and etched lines for the narrow separators.
// Qt lays out the buttons; the class library's wrapping layout is not here.

#include <QPainter>

#include "platform/export.h"
#include "platform/tool_bar.h"

class QZ_EXPORT CQZFlatToolBar : public platform::CToolBar {
 public:
  explicit CQZFlatToolBar(QWidget* parent = nullptr);
  ~CQZFlatToolBar() override;

  void SetFlatLookStyle();

  // The gripper's place while docked: the handle's extent grows by 2 pixels on
  // a horizontal bar and by 4 on a vertical one.
  static constexpr int kGripperRoomHorizontal = 2;
  static constexpr int kGripperRoomVertical = 4;
  // Separators up to this width are drawn; wider ones hold a control.
  static constexpr int kEtchedSeparatorMax = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;

  void RepaintBackground(QPainter& painter);
  void EraseNonClient(QPainter& painter);
  void DrawGripper(QPainter& painter, const platform::RECT& rect);
  void DrawSeparators(QPainter& painter);
  // Repaints the separators outside a paint of the bar.
  void DrawSeparators();

 private:
  bool HasGripper() const;
};
