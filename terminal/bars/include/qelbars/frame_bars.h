#pragma once

// The main window's bars of the three modes: the board tool bar with the
// search box, the board pane bar and the status bar with the ticker (price
// board), the web tool bar (web page), the portfolio tool bar (portfolio).
// The frame makes them once and shows those of its mode.

#include <memory>
#include <string>

#include "platform/bool.h"
#include "platform/export.h"

class CQZSearchBox;

namespace platform {
class CControlBar;
class CFrameWnd;
}

namespace qelbars {

class CHtmlToolBar;
class CPortToolBar;
class CTickerBar;
class CWQStatusBar;
class CWQToolBar;

class QZ_EXPORT CFrameBars {
 public:
  CFrameBars();
  ~CFrameBars();
  CFrameBars(const CFrameBars&) = delete;
  CFrameBars& operator=(const CFrameBars&) = delete;

  // The bars in their order, all but the price board's hidden. False when a
  // bar or its resource is missing; a bar whose box cannot be made shows
  // without it.
  bool Create(platform::CFrameWnd* frame);
  // 0 price board, 1 portfolio, 2 web page.
  void ShowMode(int mode);
  // The status bar of the portfolio (1) or the web page (2), made by the
  // frame after `Create`; the bars keep it and show it in its mode only.
  void AdoptStatusBar(int mode, std::unique_ptr<platform::CControlBar> bar);
  // The status bar a mode shows; null when it has none.
  platform::CControlBar* GetModeStatusBar(int mode) const;

  CWQToolBar* GetBoardBar() const;
  CWQToolBar* GetPaneBar() const;
  CHtmlToolBar* GetWebBar() const;
  CPortToolBar* GetPortBar() const;
  CWQStatusBar* GetStatusBar() const { return m_statusBar.get(); }
  CTickerBar* GetTicker() const;
  CQZSearchBox* GetSearchBox() const;

  // The search box's whole text; with `focus` the box takes the focus with
  // its text selected.
  void SetSearchText(const std::string& text, BOOL focus);
  // The focus back in the search box, its text selected.
  void FocusSearchBox();

 private:
  struct Bars;
  std::unique_ptr<Bars> m_bars;
  std::unique_ptr<CWQStatusBar> m_statusBar;
  std::unique_ptr<platform::CControlBar> m_modeStatus[2];  // portfolio, web page
  platform::CFrameWnd* m_frame = nullptr;
  int m_mode = 0;
};

}  // namespace qelbars
