#pragma once

// The status bar of the price board mode: no message text, its whole face
// taken by the market ticker, at a fixed height.

#include <memory>

#include "platform/export.h"
#include "platform/status_bar.h"

class QObject;

namespace qelbars {

class CTickerBar;

class QZ_EXPORT CWQStatusBar : public platform::CStatusBar {
 public:
  CWQStatusBar();
  ~CWQStatusBar() override;

  // The bar along the frame's bottom with its two panes and the ticker
  // over them; FALSE when any step fails.
  BOOL Create(platform::CWnd* parent, platform::UINT id);
  // 44 pixels on screens wider than 640, else 42; at least twice the
  // height of the bar's text.
  void UpdateMinHeight();
  platform::Size CalcFixedLayout(BOOL stretch, BOOL horz) override;
  // Status texts are not shown: the ticker covers the bar.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  CTickerBar* GetTicker() const { return m_ticker; }

 private:
  friend class StatusBarWatch;
  void OnResized();
  void OnFontChanged();

  CTickerBar* m_ticker = nullptr;  // a child of the bar's window
  std::unique_ptr<QObject> m_watch;
};

}  // namespace qelbars
