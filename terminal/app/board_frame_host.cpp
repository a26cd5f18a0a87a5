/*
 * Passes search text to the main frame and, for an unknown symbol, focuses the search box if bars
 * exist.
 */
#include "qelapp/board_frame_host.h"

#include "qelapp/main_frame.h"
#include "qelbars/frame_bars.h"

namespace qelapp {

void CMainFrameBoardHost::SetSearchText(const std::string& text, BOOL focus) { m_frame.SetSearchText(text, focus); }

void CMainFrameBoardHost::OnSymbolNotFound() {
  if (qelbars::CFrameBars* bars = m_frame.GetBars()) bars->FocusSearchBox();
}

}  // namespace qelapp
