/*
 * Puts a bar at the bottom of its parent with a separator and two sum panes, whose texts come from
 * update handlers that CPortSummaryView registers.
 */
#include "qelportfolio/port_status_bar.h"

#include "platform/command_ids.h"
#include "qelportfolio/port_views.h"

namespace qel {

BOOL CPortStatusBar::Create(platform::CWnd* parent, platform::UINT id) {
  static constexpr platform::UINT kIndicators[] = {platform::ID_SEPARATOR, ID_PORT_REALIZED_SUM, ID_PORT_UNREALIZED_SUM};
  if (!CStatusBar::Create(parent, platform::WS_CHILD | platform::WS_VISIBLE | platform::CBRS_BOTTOM, id)) return FALSE;
  return SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
}

}  // namespace qel
