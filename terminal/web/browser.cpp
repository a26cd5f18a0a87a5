/*
 * Decides whether a web browser can run here and creates one. A factory set through
 * SetBrowserFactory takes precedence and skips the probe; otherwise CreateBrowser returns null
 * when the probe fails.
 */
#include "qelweb/browser.h"

#include <QLibraryInfo>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "webengine_browser.h"

namespace qelweb {

namespace {

// Built on first use, so it can be set during the start-up of other static objects.
BrowserFactory& Factory() {
  static BrowserFactory factory;
  return factory;
}

bool IsExecutableFile(const std::string& path) {
  std::error_code error;
  // The error_code form makes a missing path give false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

BrowserProbe ProbeBrowser() {
  std::string helper;
  if (const char* path = std::getenv("QTWEBENGINEPROCESS_PATH"); path && *path) {
    helper = path;
  } else {
    helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath).toStdString() + "/QtWebEngineProcess";
  }
  if (!IsExecutableFile(helper)) return {false, "no browser helper process at " + helper};
  if (::geteuid() == 0) {
    const char* sandbox = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Being set and not empty is what counts, so even "0" passes.
    if (!sandbox || !*sandbox) return {false, "the browser's sandbox cannot run as root"};
  }
  return {true, {}};
}

bool IsBrowserAvailable() { return Factory() ? true : ProbeBrowser().usable; }

std::unique_ptr<IBrowser> CreateBrowser(QWidget* parent, const BrowserOptions& options) {
  if (Factory()) return Factory()(parent, options);
  if (!ProbeBrowser().usable) return nullptr;
  return MakeWebEngineBrowser(parent, options);
}

// An empty factory brings back the built-in browser.
void SetBrowserFactory(BrowserFactory factory) { Factory() = std::move(factory); }

}  // namespace qelweb
