/*
 * Builds the pane menu, registers it under kPaneMenuResource and pops it up at a given point.
 * RegisterPaneMenu has to run before ShowPaneMenu, which finds the menu by that resource alone.
 */
#include <QPoint>

#include "platform/frame_wnd.h"
#include "platform/menu_resources.h"
#include "platform/win_app.h"
#include "qelboardpanes/pane_frame.h"
#include "qelres/strings.h"

using platform::MenuItem;

std::vector<MenuItem> PaneMenuCommands() {
  return {MenuItem::Popup("&Split",
                          {MenuItem::Command(kCmdSplitHorizontal, "&Horizontal", qelres::kPaneMenuHorizontal),
                           MenuItem::Command(kCmdSplitVertical, "&Vertical", qelres::kPaneMenuVertical)},
                          qelres::kPaneMenuSplit),
          MenuItem::Command(kCmdDeletePane, "&Delete Pane", qelres::kPaneMenuDeletePane),
          MenuItem::Command(kCmdZoomPane, "&Zoom", qelres::kPaneMenuZoom),
          MenuItem::Separator(),
          MenuItem::Command(kCmdFind, "&Find...", qelres::kPaneMenuFind),
          MenuItem::Command(kCmdPrintPane, "&Print", qelres::kPaneMenuPrint),
          MenuItem::Command(kCmdPaneOption, "&Option...", qelres::kPaneMenuOption)};
}

void RegisterPaneMenu() { platform::RegisterMenu(nullptr, kPaneMenuResource, {MenuItem::Popup("Pane", PaneMenuCommands())}); }

void CPaneView::ShowPaneMenu(CPaneFrame*, const QPoint& globalPos) {
  // The menu is tracked for the main window and not for the frame passed in, which is why that
  // parameter has no name.
  platform::TrackPopupMenu(kPaneMenuResource, 0, globalPos, platform::AfxGetMainWnd());
}
