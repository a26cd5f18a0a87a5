#include "dawnet/splash.h"

#include <QCoreApplication>
#include <new>

#include "dawnet_wnd.h"
#include "platform/bitmap_resources.h"
#include "platform/widget_window.h"

namespace {

void DestroyCurrent() { delete dawnet::CDawnetWnd::Current(); }

// A splash still there when the library unloads goes with it, while its code
// is still mapped; after the application is gone there is nothing to delete.
struct UnloadGuard {
  ~UnloadGuard() {
    if (QCoreApplication::instance() != nullptr) DestroyCurrent();
  }
} g_unloadGuard;

}  // namespace

extern "C" int qzshShowSplash(platform::HWND parent, int bitmapId, int timeoutMs) {
  DestroyCurrent();
  // The calling program's bitmaps first, then those of the module current now.
  QImage bitmap = platform::LoadBitmapResource(nullptr, bitmapId);
  if (bitmap.isNull()) bitmap = platform::LoadBitmapResource(platform::CurrentResourceModule(), bitmapId);
  if (bitmap.isNull() || timeoutMs <= 0) return 0;
  QWidget* owner = parent != 0 ? platform::WidgetFromHandle(parent) : nullptr;
  try {
    auto* window = new dawnet::CDawnetWnd(bitmap, timeoutMs, owner);
    if (!window->Create()) {
      delete window;
      return 0;
    }
  } catch (const std::exception&) {
    DestroyCurrent();
    return 0;
  }
  return 1;
}

extern "C" void qzshHideSplash() {
  dawnet::CDawnetWnd* window = dawnet::CDawnetWnd::Current();
  if (window == nullptr) return;
  window->Dismiss();
  delete window;
}
