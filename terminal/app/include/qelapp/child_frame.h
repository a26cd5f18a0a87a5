#pragma once
#include "platform/frame_wnd.h"

namespace qelapp {

// The child frame every document shows in: always maximised; the close
// and window-cycling system commands do nothing.
class QZ_EXPORT CChildFrame : public platform::CMDIChildWnd {
  QZ_DECLARE_SERIAL(CChildFrame)
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // Gives the rows of the frame's splitter equal heights; nothing without one.
  void InitSplitterRows();
};

}  // namespace qelapp
