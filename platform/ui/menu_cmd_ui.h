#pragma once

// A menu item's state request, applied to its Qt action.

#include "platform/cmd_ui.h"

class QAction;

namespace platform {

class CFrameWnd;

class MenuCmdUI final : public CCmdUI {
 public:
  explicit MenuCmdUI(QAction* action) : m_action(action) {}
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(const std::string& text) override;

 private:
  QAction* m_action;
};

// Asks the frame (and so its route) about the action's command.
void UpdateActionCmdUI(CFrameWnd* frame, QAction* action);

}  // namespace platform
