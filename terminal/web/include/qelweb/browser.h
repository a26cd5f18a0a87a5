#pragma once

// The embedded web browser behind one interface: the engine (Qt WebEngine)
// or a fake of the tests. Whether the engine can run is probed before any of
// its objects exists, since a missing helper process or a root start without
// the sandbox switch would end the program.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/export.h"

class QPrinter;
class QWidget;

namespace qelweb {

// The command states the browser reports.
inline constexpr int kCommandForward = 1;
inline constexpr int kCommandBack = 2;

struct BrowserEvents {
  std::function<void(const QString& address)> navigateComplete;
  std::function<void(const QString& text)> statusText;
  std::function<void(int progress, int maximum)> progress;
  std::function<void(int command, bool enable)> commandState;
};

struct BrowserOptions {
  // The service's header lines on its pages while logged in (the web view's
  // browser only).
  bool serviceHeaders = false;
};

class QZ_EXPORT IBrowser {
 public:
  virtual ~IBrowser() = default;
  // The browser's window, a child of the parent it was made in.
  virtual QWidget* Widget() const = 0;
  virtual void SetEvents(BrowserEvents events) = 0;
  virtual void Navigate(const QString& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  virtual QString LocationURL() const = 0;
  virtual QString LocationName() const = 0;
  // Prints the page on the printer, which lives until `done` ran.
  virtual void Print(QPrinter* printer, std::function<void(bool ok)> done) = 0;
};

using BrowserFactory = std::function<std::unique_ptr<IBrowser>(QWidget* parent, const BrowserOptions& options)>;

struct BrowserProbe {
  bool usable = false;
  std::string reason;  // why not, for the log
};

// The engine's helper process ($QTWEBENGINEPROCESS_PATH, else Qt's libexec
// folder) must be an executable file, and as root QTWEBENGINE_DISABLE_SANDBOX
// must be set (the program never sets it).
QZ_EXPORT BrowserProbe ProbeBrowser();

// TRUE when a browser can be made: a factory is set, or the probe passed.
QZ_EXPORT bool IsBrowserAvailable();

// A browser in `parent`; null when none can be made.
QZ_EXPORT std::unique_ptr<IBrowser> CreateBrowser(QWidget* parent, const BrowserOptions& options);

// Puts another browser in the engine's place (tests); an empty one restores it.
QZ_EXPORT void SetBrowserFactory(BrowserFactory factory);

}  // namespace qelweb
