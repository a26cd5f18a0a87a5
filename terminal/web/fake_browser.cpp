/*
 * Stands in for the web engine with a plain white widget, a list of addresses and an index into
 * that list. Navigate, GoBack and GoForward log the call, move the index, record a request through
 * Load and then report through Arrive, so the events fire before the call returns. A back or
 * forward step with nowhere to go is logged, but makes no request and raises no event.
 */
#include "qelweb/fake_browser.h"

#include <QUrl>

namespace qelweb {

CFakeBrowser::CFakeBrowser(QWidget* parent, const BrowserOptions& options)
    : m_options(options), m_widget(new QWidget(parent)) {
  m_widget->setObjectName("fakeBrowser");
  m_widget->setFocusPolicy(Qt::StrongFocus);
  m_widget->setAutoFillBackground(true);
  m_widget->setPalette(QPalette(Qt::white));
}

CFakeBrowser::~CFakeBrowser() = default;

void CFakeBrowser::Load(const QString& address) {
  Request request{address, {}};
  if (m_options.serviceHeaders) request.headers = ServiceHeadersFor(QUrl(address));
  m_requests.push_back(std::move(request));
}

void CFakeBrowser::Arrive() {
  if (m_events.commandState) {
    // With three entries and index 1 both states are on; at index 2 forward goes off, since 3 < 3
    // fails.
    m_events.commandState(kCommandBack, m_current > 0);
    m_events.commandState(kCommandForward, m_current + 1 < m_history.size());
  }
  if (m_events.progress) {
    m_events.progress(100, 100);
    m_events.progress(-1, 100);  // the load is over, as the engine reports it
  }
  if (m_events.navigateComplete) m_events.navigateComplete(m_history.value(m_current));
}

void CFakeBrowser::Navigate(const QString& address) {
  m_calls.push_back("navigate " + address.toStdString());
  Load(address);
  while (m_history.size() > m_current + 1) m_history.removeLast();
  m_history.append(address);
  m_current = static_cast<int>(m_history.size()) - 1;
  Arrive();
}

void CFakeBrowser::FollowLink(const QString& address) { Navigate(address); }

void CFakeBrowser::GoBack() {
  m_calls.push_back("back");
  if (m_current <= 0) return;
  --m_current;
  Load(m_history[m_current]);
  Arrive();
}

void CFakeBrowser::GoForward() {
  m_calls.push_back("forward");
  if (m_current + 1 >= m_history.size()) return;
  ++m_current;
  Load(m_history[m_current]);
  Arrive();
}

// value() gives an empty string for index -1, the state before the first navigation.
QString CFakeBrowser::LocationURL() const { return m_history.value(m_current); }

QString CFakeBrowser::LocationName() const {
  return m_current < 0 ? QString() : "Page " + QUrl(m_history[m_current]).host();
}

void CFakeBrowser::Print(QPrinter*, std::function<void(bool)> done) {
  m_calls.push_back("print");
  // The hook takes over the callback, so a test can keep a print job open until it calls it.
  if (m_printHook) m_printHook(std::move(done));
  else if (done) done(true);
}

void CFakeBrowser::ReportProgress(int progress, int maximum) {
  if (m_events.progress) m_events.progress(progress, maximum);
}

void CFakeBrowser::ReportStatus(const QString& text) {
  if (m_events.statusText) m_events.statusText(text);
}

void UseFakeBrowsers(CFakeBrowser** last) {
  SetBrowserFactory([last](QWidget* parent, const BrowserOptions& options) -> std::unique_ptr<IBrowser> {
    auto browser = std::make_unique<CFakeBrowser>(parent, options);
    // The browser belongs to the caller of the factory; `last` must stay valid as long as the
    // factory is set.
    if (last) *last = browser.get();
    return browser;
  });
}

}  // namespace qelweb
