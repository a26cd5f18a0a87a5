/*
 * Registers the Quotes popup menu: splitting, deleting and zooming a pane, then symbol, alert,
 * find, print and option entries. Each command entry pairs a command id with a label and a qelres
 * id. No behaviour is attached here; for a quotes pane, CQuotePane::RegisterCommands binds the
 * symbol, alert and find ids.
 */
#include "platform/menu_resources.h"
#include "qelboardquote/quote_pane.h"
#include "qelres/strings.h"

using platform::MenuItem;

void RegisterQuoteMenu() {
  // The strings go in ahead of the menu, whose entries refer to qelres ids.
  qelres::RegisterProgramStrings();
  platform::RegisterMenu(
      nullptr, kQuoteMenuResource,
      {MenuItem::Popup(
          "Quotes",
          {MenuItem::Popup("&Split",
                           {MenuItem::Command(kCmdSplitHorizontal, "&Horizontal", qelres::kPaneMenuHorizontal),
                            MenuItem::Command(kCmdSplitVertical, "&Vertical", qelres::kPaneMenuVertical)},
                           qelres::kPaneMenuSplit),
           MenuItem::Command(kCmdDeletePane, "&Delete Pane", qelres::kPaneMenuDeletePane),
           MenuItem::Command(kCmdZoomPane, "&Zoom", qelres::kPaneMenuZoom), MenuItem::Separator(),
           MenuItem::Command(kCmdInsertSymbol, "&Insert\tIns", qelres::kQuoteMenuInsert),
           MenuItem::Command(kCmdDeleteSymbol, "Delete &Symbol\tDel", qelres::kQuoteMenuDeleteSymbol),
           MenuItem::Separator(), MenuItem::Command(kCmdAlert, "&Alert...", qelres::kQuoteMenuAlert),
           MenuItem::Separator(), MenuItem::Command(kCmdFind, "&Find...", qelres::kPaneMenuFind),
           MenuItem::Command(kCmdPrintPane, "&Print", qelres::kPaneMenuPrint),
           MenuItem::Command(kCmdPaneOption, "&Option...", qelres::kPaneMenuOption)})});
}
