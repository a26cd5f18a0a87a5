/*
 * Covers a status bar with a ticker and keeps the ticker at the bar's size and font. Create builds
 * the bar, its panes and the ticker, then puts an event filter on the bar's widget, and from then
 * on resize and font events lead back into the bar's own handlers. The destructor takes the filter
 * off again if the widget still exists.
 */
#include "qelbars/wq_status_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QObject>
#include <QWidget>
#include <algorithm>

#include "platform/frame_wnd.h"
#include "platform/screen.h"
#include "qelbars/bar_ids.h"
#include "qelbars/ticker_bar.h"

namespace qelbars {

using namespace platform;

// The bar's window changes size or font: the ticker follows.
class StatusBarWatch final : public QObject {
 public:
  explicit StatusBarWatch(CWQStatusBar& bar) : m_bar(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) m_bar.OnResized();
    else if (event->type() == QEvent::FontChange) m_bar.OnFontChanged();
    // False passes the event on, so the widget still does its own resize and font work.
    return false;
  }

 private:
  CWQStatusBar& m_bar;
};

CWQStatusBar::CWQStatusBar() = default;
CWQStatusBar::~CWQStatusBar() {
  if (QWidget* widget = GetWidget(); widget && m_watch) widget->removeEventFilter(m_watch.get());
}

BOOL CWQStatusBar::Create(CWnd* parent, UINT id) {
  if (!CStatusBar::Create(parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return FALSE;
  static constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_TICKER_PANE};
  if (!SetIndicators(kIndicators, 2)) return FALSE;
  UINT paneId = 0, style = 0;
  int width = 0;
  // The current width is read first so that the next call changes the style of pane 0 and keeps
  // its width.
  GetPaneInfo(0, paneId, style, width);
  SetPaneInfo(0, paneId, SBPS_STRETCH | SBPS_NOBORDERS, width);
  UpdateMinHeight();
  SetPaneInfo(1, ID_TICKER_PANE, SBPS_NOBORDERS, 40);
  QWidget* widget = GetWidget();
  auto* ticker = new CTickerBar;
  if (!ticker->Create(widget, IDW_TICKER)) {
    // The member is not set yet, so nothing else would free the ticker.
    delete ticker;
    return FALSE;
  }
  m_ticker = ticker;
  m_ticker->setFont(widget->font());
  m_watch = std::make_unique<StatusBarWatch>(*this);
  widget->installEventFilter(m_watch.get());
  // The filter sees only later events, so the first placement is made by hand.
  OnResized();
  return TRUE;
}

void CWQStatusBar::UpdateMinHeight() {
  QWidget* widget = GetWidget();
  const int text = widget ? QFontMetrics(widget->font()).height() : 0;
  const int height = ScreenSize().cx > 640 ? 44 : 42;
  // Leaves room for two lines of text. On a wide screen a font height of 20 stays at 44, while 25
  // raises it to 50.
  SetMinHeight(std::max(height, 2 * text));
}

Size CWQStatusBar::CalcFixedLayout(BOOL, BOOL) { return Size{32767, GetMinHeight()}; }

LRESULT CWQStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Text sent to the bar stops here and never reaches the base class.
  if (message == WM_SETTEXT) return 0;
  return CStatusBar::WindowProc(message, wParam, lParam);
}

void CWQStatusBar::OnResized() {
  QWidget* widget = GetWidget();
  if (!m_ticker || !widget) return;
  m_ticker->setGeometry(0, 0, widget->width(), widget->height());
  m_ticker->raise();
  m_ticker->show();
}

void CWQStatusBar::OnFontChanged() {
  // The minimum height must be renewed before the frame lays out again, because CalcFixedLayout
  // answers with it.
  UpdateMinHeight();
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
  if (m_ticker && GetWidget()) m_ticker->setFont(GetWidget()->font());
}

}  // namespace qelbars
