/*
 * Puts a Qt WebEngine view behind the IBrowser interface. Calls from the owner go down to the view
 * or its page, and Qt signals come back through the callbacks in m_events, which are tested before
 * use because each may be unset. The view has a Qt parent that can destroy it first, so it is held
 * by a QPointer and tested before it is driven. A print job ends later, through the one callback
 * kept in m_printDone.
 */
#include "webengine_browser.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cassert>

#include "qelweb/service_headers.h"

namespace qelweb {

namespace {

// Adds the service's header lines to the page's own navigations (main and
// sub-frames), form posts included, as they go out: nothing is cancelled or
// sent twice.
class ServiceHeaderInterceptor final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // A page's interceptor runs on the interface thread, so the session and
    // the page data may be read here.
    assert(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Images, scripts, style sheets and other parts of a page go out without the service's lines.
    const auto type = info.resourceType();
    if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
      return;
    for (const HeaderLine& line : ServiceHeadersFor(info.requestUrl()))
      info.setHttpHeader(QByteArray::fromStdString(line.name), QByteArray::fromStdString(line.value));
  }
};

class WebEngineBrowser final : public IBrowser {
 public:
  WebEngineBrowser(QWidget* parent, const BrowserOptions& options) : m_view(new QWebEngineView(parent)) {
    auto* page = new QWebEnginePage(QWebEngineProfile::defaultProfile(), m_view);
    // Set on the page, not on the shared default profile, so other pages of that profile stay
    // without the headers. The page does not take ownership of an interceptor; being its child is
    // what frees it.
    if (options.serviceHeaders) page->setUrlRequestInterceptor(new ServiceHeaderInterceptor(page));
    m_view->setPage(page);
    // The lambdas here capture this with the view as context object: the destructor deletes the
    // view while the members still exist, and that ends the connections.
    QObject::connect(page, &QWebEnginePage::linkHovered, m_view, [this](const QString& url) {
      if (m_events.statusText) m_events.statusText(url);
    });
    QObject::connect(page, &QWebEnginePage::loadProgress, m_view, [this](int percent) {
      if (m_events.progress) m_events.progress(percent, 100);
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [this](bool) {
      // A load's end empties the bar: the last report is no progress at all.
      if (m_events.progress) m_events.progress(-1, 100);
      // Sent after failed loads too, as the success flag is not looked at.
      if (m_events.navigateComplete) m_events.navigateComplete(m_view->url().toString());
    });
    // Has to follow setPage, because the view hands out the actions of its current page.
    WatchAction(QWebEnginePage::Forward, kCommandForward);
    WatchAction(QWebEnginePage::Back, kCommandBack);
    // A job ends in one of two signals, this one for print and the next for printToPdf; either way
    // the waiting callback gets the outcome.
    QObject::connect(m_view, &QWebEngineView::printFinished, m_view, [this](bool ok) {
      if (auto done = std::move(m_printDone)) done(ok);
    });
    QObject::connect(m_view, &QWebEngineView::pdfPrintingFinished, m_view, [this](const QString&, bool ok) {
      if (auto done = std::move(m_printDone)) done(ok);
    });
  }
  ~WebEngineBrowser() override {
    // If the parent has already destroyed the view the pointer reads null, which prevents a second
    // delete.
    if (m_view) delete m_view.data();
  }

  QWidget* Widget() const override { return m_view; }
  void SetEvents(BrowserEvents events) override { m_events = std::move(events); }
  void Navigate(const QString& address) override {
    // Accepts what a user types: a bare host name such as example.com gets a scheme added.
    if (m_view) m_view->load(QUrl::fromUserInput(address));
  }
  void GoBack() override { Trigger(QWebEnginePage::Back); }
  void GoForward() override { Trigger(QWebEnginePage::Forward); }
  void Stop() override { Trigger(QWebEnginePage::Stop); }
  void Refresh() override { Trigger(QWebEnginePage::Reload); }
  QString LocationURL() const override {
    if (!m_view) return {};
    const QUrl url = m_view->url();
    return url.isEmpty() ? QString() : url.toString();
  }
  QString LocationName() const override { return m_view ? m_view->title() : QString(); }
  // Takes one job at a time: while a callback is waiting, a further call is refused at once with
  // false. A job started without a callback leaves nothing waiting and so does not block the next.
  void Print(QPrinter* printer, std::function<void(bool)> done) override {
    if (!m_view || m_printDone) {
      if (done) done(false);
      return;
    }
    m_printDone = std::move(done);
    // A PDF file is the browser's own: its text stays text, where the
    // printer's path would draw the page as pictures.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
      m_view->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
      return;
    }
    // Returns before the job is done, so the caller must keep the printer alive until the outcome
    // is reported.
    m_view->print(printer);
  }

 private:
  void Trigger(QWebEnginePage::WebAction action) {
    if (m_view) m_view->triggerPageAction(action);
  }
  // Reports changes only; the state an action has at the start is not sent.
  void WatchAction(QWebEnginePage::WebAction which, int command) {
    QAction* action = m_view->pageAction(which);
    QObject::connect(action, &QAction::changed, m_view, [this, action, command] {
      if (m_events.commandState) m_events.commandState(command, action->isEnabled());
    });
  }

  QPointer<QWebEngineView> m_view;
  BrowserEvents m_events;
  std::function<void(bool)> m_printDone;
};

}  // namespace

std::unique_ptr<IBrowser> MakeWebEngineBrowser(QWidget* parent, const BrowserOptions& options) {
  return std::make_unique<WebEngineBrowser>(parent, options);
}

}  // namespace qelweb
