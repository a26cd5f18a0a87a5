#pragma once
#include <QPointer>
#include <QSplitter>

#include "platform/frame_wnd.h"


namespace qelapp {

// The child frame every document shows in: always maximised; the close
// and window-cycling system commands do nothing. The portfolio's frame is
// split: its transactions above its summary.
class QZ_EXPORT CChildFrame : public platform::CMDIChildWnd {
  QZ_DECLARE_SERIAL(CChildFrame)
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // Once per frame, at its first showing: the splitter's rows get equal
  // heights; nothing without a splitter.
  void InitSplitterRows();
  QSplitter* GetSplitter() const { return m_splitter; }

 protected:
  BOOL OnCreateClient(platform::CREATESTRUCT* cs, platform::CCreateContext* context) override;

 private:
  QPointer<QSplitter> m_splitter;
  BOOL m_bRowsSplit = FALSE;
};

}  // namespace qelapp
