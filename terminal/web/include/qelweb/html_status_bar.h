#pragma once

#include <QPointer>
#include <QProgressBar>

#include "platform/status_bar.h"


// The web page mode's status bar: the message pane and a progress bar over
// the second pane.
class QZ_EXPORT CHtmlStatusBar : public platform::CStatusBar {
  QZ_DECLARE_DYNAMIC(CHtmlStatusBar)

 public:
  CHtmlStatusBar();
  ~CHtmlStatusBar() override;

  BOOL Create(platform::CWnd* parent, platform::UINT id);
  // 0 to 100; other values are held to that range.
  void SetProgress(int percent);
  int GetProgress() const;
  QProgressBar* GetProgressBar() const { return m_progress; }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void PlaceProgress();
  QPointer<QProgressBar> m_progress;
};

namespace qelweb {
// The main frame's web status bar, which the web view reports to; null when none.
QZ_EXPORT void SetWebStatusBar(CHtmlStatusBar* bar);
QZ_EXPORT CHtmlStatusBar* GetWebStatusBar();
}  // namespace qelweb
