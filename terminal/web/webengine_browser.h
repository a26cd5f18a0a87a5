#pragma once

#include <memory>

#include "qelweb/browser.h"

namespace qelweb {

// The engine's browser; made only after the probe passed.
std::unique_ptr<IBrowser> MakeWebEngineBrowser(QWidget* parent, const BrowserOptions& options);

}  // namespace qelweb
