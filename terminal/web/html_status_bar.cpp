/*
 * Lays a progress bar over the second pane of a status bar and keeps it there when the size
 * changes. Create sets up the panes first, since PlaceProgress copies the second pane's rectangle
 * to the progress bar. A size change reaches PlaceProgress as a Qt event or as WM_SIZE. One static
 * pointer names the bar the web view reports to, and a bar that is destroyed clears it only if it
 * is the one named.
 */
#include "qelweb/html_status_bar.h"

#include <QEvent>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

#include "platform/dialog_items.h"
#include "qelweb/web_ids.h"

using namespace platform;

QZ_IMPLEMENT_DYNAMIC(CHtmlStatusBar, CStatusBar)

namespace {

CHtmlStatusBar*& WebStatusBar() {
  static CHtmlStatusBar* bar = nullptr;
  return bar;
}

// The bar's widget tells of its new size, as WM_SIZE would.
class ResizeWatch final : public QObject {
 public:
  ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) m_resized();
    // The event is only watched; false lets the widget handle it as well.
    return false;
  }

 private:
  std::function<void()> m_resized;
};

}  // namespace

namespace qelweb {
void SetWebStatusBar(CHtmlStatusBar* bar) { WebStatusBar() = bar; }
CHtmlStatusBar* GetWebStatusBar() { return WebStatusBar(); }
}  // namespace qelweb

CHtmlStatusBar::CHtmlStatusBar() = default;

CHtmlStatusBar::~CHtmlStatusBar() {
  if (WebStatusBar() == this) WebStatusBar() = nullptr;
}

BOOL CHtmlStatusBar::Create(CWnd* parent, UINT id) {
  if (!CStatusBar::Create(parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, id)) return FALSE;
  static const UINT indicators[] = {ID_SEPARATOR, qelweb::kProgressPaneId};
  if (!SetIndicators(indicators, 2)) return FALSE;
  SetPaneInfo(1, qelweb::kProgressPaneId, SBPS_NOBORDERS, 100);
  QWidget* widget = GetWidget();
  if (!widget) return FALSE;
  m_progress = new QProgressBar(widget);
  m_progress->setObjectName("webProgress");
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  SetDlgCtrlID(m_progress, static_cast<int>(qelweb::kProgressBarId));
  // The filter is a child of the widget, so Qt deletes it along with the widget.
  widget->installEventFilter(new ResizeWatch(widget, [this] { PlaceProgress(); }));
  PlaceProgress();
  m_progress->show();
  return TRUE;
}

LRESULT CHtmlStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so the pane's rectangle is read after it has dealt with the new
  // size.
  const LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) PlaceProgress();
  return result;
}

void CHtmlStatusBar::PlaceProgress() {
  if (!m_progress || GetCount() < 2) return;
  RECT rect{};
  GetItemRect(1, &rect);
  m_progress->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CHtmlStatusBar::SetProgress(int percent) {
  if (!m_progress) return;
  m_progress->setValue(std::clamp(percent, 0, 100));
  // repaint() draws at once instead of waiting for the event loop.
  m_progress->repaint();
}

int CHtmlStatusBar::GetProgress() const { return m_progress ? m_progress->value() : 0; }
