/*
 * Reports the screen size: the one given to SetScreenSize if there is one, else that of Qt's
 * primary screen.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::optional<Size> g_size;

}  // namespace

Size ScreenSize() {
  {
    // The lock covers only the override and is released before Qt is asked.
    std::lock_guard lock(g_mutex);
    if (g_size) return *g_size;
  }
  // Without a GUI application the cast gives null, and a default Size is returned.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  if (!screen) return {};
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

void SetScreenSize(std::optional<Size> size) {
  std::lock_guard lock(g_mutex);
  // An empty optional removes the override again.
  g_size = size;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return ScreenSize().cx;
    case SM_CYSCREEN: return ScreenSize().cy;
    default: return 0;
  }
}

}  // namespace platform
