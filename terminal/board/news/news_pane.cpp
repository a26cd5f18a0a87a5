/*
 * Fills a pane with a browser and passes left clicks in it on to the pane frame, so that clicking
 * the page activates the pane. The window class factory makes the pane and then calls
 * CreateBrowser, which opens the configured address. After that the resize handler keeps the
 * browser at the size of the pane, and the event filter follows widgets the browser adds later.
 */
#include "qelboardnews/news_pane.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "platform/dialog_items.h"
#include "qelshellcore/settings.h"
#include "qelweb/web_ids.h"

CNewsPane::CNewsPane(const platform::CreateParams& params) : CModePaneWnd(params) {
  setObjectName("newsPane");
  setAutoFillBackground(false);
}

CNewsPane::~CNewsPane() = default;

BOOL CNewsPane::CreateBrowser() {
  m_browser = qelweb::CreateBrowser(this, qelweb::BrowserOptions{});
  if (!m_browser || !m_browser->Widget()) {
    // A browser without a widget is dropped too, so GetBrowser gives null after a failure.
    m_browser.reset();
    return FALSE;
  }
  QWidget* widget = m_browser->Widget();
  platform::SetDlgCtrlID(widget, static_cast<int>(qelweb::kNewsBrowserId));
  widget->setGeometry(rect());
  widget->show();
  // The page takes the clicks; watching it (and the widgets it adds later,
  // the engine's focus proxy among them) lets a click activate the pane.
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  const std::string address =
      qel::GetProfileString(qel::settings::kNewsSection, qel::settings::kHostKey, qel::settings::kDefaultNewsUrl);
  m_browser->Navigate(QString::fromStdString(address));
  return TRUE;
}

void CNewsPane::SetupScrollBars(const platform::Size*) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  frame->BeginScrollBars();
  frame->SetScrollBar(0, 0, 0, 0, 0, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->SetScrollBar(1, 0, 0, 0, 0, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->EndScrollBars();
}

void CNewsPane::OnDocUpdate(void*, int hint, void*) {
  if (hint == kHintPalette) update();
}

void CNewsPane::resizeEvent(QResizeEvent* event) {
  CModePaneWnd::resizeEvent(event);
  // A resize can come before CreateBrowser has run or after it failed, when there is no widget to
  // size.
  if (m_browser && m_browser->Widget()) {
    m_browser->Widget()->setGeometry(0, 0, event->size().width(), event->size().height());
    m_browser->Widget()->update();
  }
}

bool CNewsPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // The filter goes onto the new widget as well, so children added to that one later are seen in
    // turn.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) child->installEventFilter(this);
  } else if (event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (CPaneFrame* frame = GetFrame()) frame->OnPaneMouse(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0, 0);
  }
  // The click is only observed: the event goes on to the base class.
  return CModePaneWnd::eventFilter(watched, event);
}

void RegisterNewsPane() {
  // The static makes the registration run once, on the first call.
  static const bool done = platform::RegisterWindowClass(
      CNewsPane::kClassName, [](const platform::CreateParams& params) -> platform::WidgetWindow* {
        auto* pane = new CNewsPane(params);
        if (pane->CreateBrowser()) return pane;
        // The factory still owns the pane here, so it deletes it and reports the failure with
        // null.
        delete pane;
        return nullptr;
      });
  (void)done;
}
