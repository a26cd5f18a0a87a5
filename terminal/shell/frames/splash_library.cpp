/*
 * Finds a shared library in a list of folders, loads it on demand and calls its show and hide
 * functions by name. ShowSplash keeps the handle in m_module and HideSplash clears it, so the two
 * can be called in turn repeatedly. The destructor goes through HideSplash, so the library is
 * released with the object.
 */
#include "qelshellframes/splash_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/paths.h"
#include "qelshellframes/shell_resources.h"

namespace {

using ShowFunction = int (*)(platform::HWND parent, int bitmapId, int timeoutMs);
using HideFunction = void (*)();

}  // namespace

CSplashLibrary::CSplashLibrary()
    : CSplashLibrary({platform::ExecutableFolder(), platform::JoinPath(platform::ExecutableFolder(), "../lib")}) {}

CSplashLibrary::CSplashLibrary(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

CSplashLibrary::~CSplashLibrary() { HideSplash(); }

std::string CSplashLibrary::FindLibrary() const {
  for (const std::string& folder : m_folders) {
    if (folder.empty()) continue;
    std::string path = platform::JoinPath(folder, kFileName);
    if (::access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

BOOL CSplashLibrary::ShowSplash(platform::HWND mainWindow, int timeoutMs) {
  // A library that is already loaded is reused, so repeated shows take one handle and one dlclose
  // releases it.
  if (m_module == nullptr) {
    const std::string path = FindLibrary();
    if (path.empty()) return FALSE;
    m_module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) return FALSE;
  }
  auto show = reinterpret_cast<ShowFunction>(::dlsym(m_module, "qzshShowSplash"));
  // The handle is kept on this path; HideSplash or the destructor releases it.
  if (show == nullptr) return FALSE;
  // The bitmap is the program's.
  qelframes::RegisterShellResources();
  return show(mainWindow, kBitmapId, timeoutMs) != 0 ? TRUE : FALSE;
}

void CSplashLibrary::HideSplash() {
  if (m_module == nullptr) return;
  // Hiding comes before dlclose, because the function's code lives in the library.
  if (auto hide = reinterpret_cast<HideFunction>(::dlsym(m_module, "qzshHideSplash"))) hide();
  ::dlclose(m_module);
  m_module = nullptr;
}
