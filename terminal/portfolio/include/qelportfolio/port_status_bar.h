#pragma once

// The status bar of the portfolio frame: the message pane and the realized
// and unrealized sums, which the summary view answers.

#include "platform/export.h"
#include "platform/status_bar.h"

namespace qel {

class QZ_EXPORT CPortStatusBar : public platform::CStatusBar {
 public:
  // The bar at the bottom of `parent` with its three panes.
  BOOL Create(platform::CWnd* parent, platform::UINT id = platform::AFX_IDW_STATUS_BAR);
};

}  // namespace qel
