#pragma once

// A browser without an engine, for tests: a plain widget that keeps the
// history of what it was sent to and reports the events a test asks for.

#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

#include "qelweb/browser.h"
#include "qelweb/service_headers.h"

namespace qelweb {

class QZ_EXPORT CFakeBrowser final : public IBrowser {
 public:
  CFakeBrowser(QWidget* parent, const BrowserOptions& options);
  ~CFakeBrowser() override;

  QWidget* Widget() const override { return m_widget; }
  void SetEvents(BrowserEvents events) override { m_events = std::move(events); }
  // Loads at once: the entries after the current one go, the address joins.
  void Navigate(const QString& address) override;
  void GoBack() override;
  void GoForward() override;
  void Stop() override { m_calls.push_back("stop"); }
  void Refresh() override { m_calls.push_back("refresh"); }
  QString LocationURL() const override;
  QString LocationName() const override;
  void Print(QPrinter* printer, std::function<void(bool ok)> done) override;

  // A link of the page followed, as the engine would report it.
  void FollowLink(const QString& address);
  void ReportProgress(int progress, int maximum);
  void ReportStatus(const QString& text);

  // Each request's address with the header lines it carried.
  struct Request {
    QString address;
    std::vector<HeaderLine> headers;
  };
  std::vector<Request> m_requests;
  std::vector<std::string> m_calls;
  std::function<void(std::function<void(bool)>)> m_printHook;  // null: prints at once

 private:
  void Load(const QString& address);
  void Arrive();
  BrowserOptions m_options;
  BrowserEvents m_events;
  QWidget* m_widget;
  QStringList m_history;
  int m_current = -1;
};

// Makes every new browser a fake; the last one made is `*last`.
QZ_EXPORT void UseFakeBrowsers(CFakeBrowser** last);

}  // namespace qelweb
