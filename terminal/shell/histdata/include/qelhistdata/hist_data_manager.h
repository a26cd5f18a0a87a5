#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/export.h"
#include "platform/window_messages.h"

namespace qel {

// Posted to the notify window for each download: wParam packs the code and
// the period kind (UnpackHistDataParam), lParam is -1 (started), 1 (done) or 0.
inline constexpr platform::UINT WM_HISTDATAREADY = 0x46C;

// Period kinds of a history file.
enum HistKind : int { kHistDaily = 0, kHistWeekly = 1, kHistMonthly = 2 };

inline constexpr char kHistDataFolder[] = "HistData";
inline constexpr char kHistoryPassPhraseKey[] = "HistoryPassPhrase";  // section "Setting"
inline constexpr char kDefaultHistoryPassPhrase[] = "Wexkor";

struct HistDataParam {
  std::string code;
  int kind = 0;
};
QZ_EXPORT platform::WPARAM PackHistDataParam(std::string_view code, int kind);
QZ_EXPORT HistDataParam UnpackHistDataParam(platform::WPARAM wParam);

// The code without its outer blanks when it is a symbol code the cache may
// name a file after (1 to 7 characters of the code alphabet), else nothing.
QZ_EXPORT std::optional<std::string> HistCacheCode(std::string_view code);
// "D0005.DAT": the period letter and the trimmed code; empty for a bad code.
QZ_EXPORT std::string HistCacheName(std::string_view code, int kind);
// Whether a cache file modified at `modified` (seconds since 1970) must be
// fetched again at `now`, by the local calendar.
QZ_EXPORT bool IsHistFileStale(std::int64_t modified, int kind, platform::WallClock::time_point now);

class CHistDataWorker;

// The wanted history files of the chart panes and the encrypted cache that
// holds them: one worker thread fetches what is missing or stale from the
// service's FTP folder while downloads are enabled (logged in).
class QZ_EXPORT CHistDataManager {
 public:
  CHistDataManager();
  ~CHistDataManager();
  CHistDataManager(const CHistDataManager&) = delete;
  CHistDataManager& operator=(const CHistDataManager&) = delete;

  // Creates the cache folder when missing; reads the pass phrase setting.
  bool Start(platform::HWND window, const std::string& folder, platform::UINT message);
  // Stops and joins the worker, forgets the requests, the folder and the server.
  void Stop();
  // The FTP folder the server announced: "ftp://" server "/" path "/".
  // The first call starts the worker.
  void SetServer(const std::string& server, const std::string& path);
  void Enable(bool enable);
  bool IsEnabled() const;
  bool IsDownloadPending() const;

  void AddRequest(std::string_view code, int kind);
  void RemoveRequest(std::string_view code, int kind);
  // The cache path with the file lock held (call UnlockDataFile), or empty
  // when the file is missing and `force` is false, or the code is bad.
  std::string LockDataFile(std::string_view code, int kind, bool force);
  void UnlockDataFile(std::string_view code, int kind);
  // Deletes the cached file and wants it again.
  void DiscardDataFile(std::string_view code, int kind);
  std::string GetPassPhrase() const;

  std::string GetServerUrl() const;
  std::string GetCacheFolder() const;
  // How many panes hold the request; 0 when there is none.
  int RequestCount(std::string_view code, int kind) const;
  // The worker's pick: the first wanted request at least 500 ms old whose
  // file is missing or stale goes to the end of the list and is returned.
  bool TakeRequest(std::string& code, int& kind);
  // After a failed download: not fetched again until a pane asks again.
  void Unwant(std::string_view code, int kind);

  static constexpr std::int64_t kRequestDelayMs = 500;

 private:
  friend class CHistDataWorker;
  struct Request {
    std::string code;
    int kind = 0;
    int count = 0;
    bool wanted = false;
    std::int64_t wantedSince = 0;  // steady milliseconds
  };
  Request* Find(const std::string& code, int kind);
  const Request* Find(const std::string& code, int kind) const;
  void WantAllLocked();
  bool NeedsDownload(const std::string& code, int kind);
  void Notify(const std::string& code, int kind, int result) const;
  static std::string CachePath(const std::string& folder, const std::string& code, int kind);

  mutable std::mutex m_requestLock;
  std::list<Request> m_requests;
  std::string m_passPhrase = kDefaultHistoryPassPhrase;
  std::unique_ptr<CHistDataWorker> m_worker;
  std::string m_folder;     // ends with '/'
  std::string m_serverUrl;  // guarded by the request lock
  platform::UINT m_message = 0;
  std::atomic<bool> m_enabled{false};
  platform::HWND m_window = 0;
  std::recursive_mutex m_fileLock;
};

// The main frame's history manager while it runs, null otherwise; the chart
// panes ask it for their files. Tests set their own.
QZ_EXPORT CHistDataManager* GetHistDataManager();
QZ_EXPORT void SetHistDataManager(CHistDataManager* manager);

}  // namespace qel
