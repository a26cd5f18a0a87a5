/*
 * Registers the tick chart's context menu once per process: the shared pane commands plus Show
 * Volume, under the resource that CPriceVolumePane opens on a right click.
 */
#include "platform/menu_resources.h"
#include "qelboardintraday/pv_pane.h"
#include "qelres/strings.h"

namespace qel {

void RegisterPriceVolumeMenu() {
  static const bool once = [] {
    std::vector<platform::MenuItem> items = PaneMenuCommands();
    items.push_back(platform::MenuItem::Command(kCmdShowVolume, "Show Volume", qelres::kTickChartMenuShowVolume));
    platform::RegisterMenu(nullptr, kPriceVolumeMenuResource, {platform::MenuItem::Popup("Tick Chart", items)});
    return true;
  }();
  (void)once;
}

}  // namespace qel
