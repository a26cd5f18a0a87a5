#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/export.h"
#include "platform/window_messages.h"

namespace qel {

// Posted to the notify window when the fetcher ends: wParam 1 when the new
// database waits in the backup folder as "WqSymbol.bdf" and "WqSymbol.idx",
// 0 when no host gave a sound one (the frame shows message 10). Posted, not
// sent: at shut-down the user-interface thread waits on the worker.
inline constexpr platform::UINT WM_SYMFILESREADY = 0x471;

inline constexpr char kSymbolBackupFolder[] = "SymData/Bak";
inline constexpr char kSymbolFileName[] = "WqSymbol";

// The remote folder of the symbol database on `host` (which may carry a port).
QZ_EXPORT std::string SymbolFolderUrl(const std::string& host);

// Fetches the packed symbol database from the announced host, else from the
// second host, into the backup folder, unpacks it there and checks that the
// pair opens with a sound index; the main frame then swaps it in.
class QZ_EXPORT CSymbolFileFetcher {
 public:
  CSymbolFileFetcher();
  ~CSymbolFileFetcher();  // stops and joins
  CSymbolFileFetcher(const CSymbolFileFetcher&) = delete;
  CSymbolFileFetcher& operator=(const CSymbolFileFetcher&) = delete;

  // Nothing while a fetch runs (false). `backupFolder` is emptied first.
  bool Start(platform::HWND window, const std::string& announcedHost, const std::string& secondHost,
             const std::string& backupFolder);
  // Ends a running fetch soon and joins it; nothing is posted then and the
  // backup folder is removed.
  void Stop();
  bool IsRunning() const { return m_running.load(); }

 private:
  void Run(platform::HWND window, std::string hostA, std::string hostB, std::string folder);
  bool FetchFrom(const std::string& host, const std::string& folder);

  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
};

}  // namespace qel
