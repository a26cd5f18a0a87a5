#pragma once

#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/win_types.h"

// The splash library, loaded while the terminal starts and unloaded once the
// main window shows. It comes from the installation, never from the program
// (data) folder: beside the executable, or in the installation's lib folder.
class QZ_EXPORT CSplashLibrary {
 public:
  static constexpr char kFileName[] = "libDawnet.so";
  static constexpr int kBitmapId = 54;
  static constexpr int kTimeoutMs = 10000;

  // The executable's folder and the lib folder beside it.
  CSplashLibrary();
  explicit CSplashLibrary(std::vector<std::string> folders);
  ~CSplashLibrary();
  CSplashLibrary(const CSplashLibrary&) = delete;
  CSplashLibrary& operator=(const CSplashLibrary&) = delete;

  // Loads the library and shows the splash over `mainWindow`; a missing
  // library or function is no error: FALSE, and nothing shows.
  BOOL ShowSplash(platform::HWND mainWindow, int timeoutMs = kTimeoutMs);
  // Hides the splash and unloads the library; nothing when none is loaded.
  void HideSplash();
  bool IsLoaded() const { return m_module != nullptr; }

  // The first folder that holds the library; empty when none.
  std::string FindLibrary() const;

 private:
  std::vector<std::string> m_folders;
  void* m_module = nullptr;
};
