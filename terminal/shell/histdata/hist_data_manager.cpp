/*
 * Keeps a list of history files wanted by code and period kind, which callers raise and drop and
 * one worker thread serves. AddRequest marks an entry wanted, TakeRequest hands the worker the
 * first one whose wait is over and whose cache file is missing or stale, and Unwant silences an
 * entry after a failure. The request lock guards the list and the settings, the file lock guards
 * the cache files. SetServer creates the worker only once Start has set a folder, and Stop joins
 * it before the list is cleared.
 */
#include "qelhistdata/hist_data_manager.h"

#include <algorithm>
#include <exception>

#include "hist_data_worker.h"
#include "platform/disk_file.h"
#include "qelshellcore/settings.h"

namespace qel {
namespace {

// The symbol code alphabet of the store.
constexpr std::string_view kCodeAlphabet = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.?@abcdefghijklmnopqrstuvwxyz";
// Seven code bytes and one kind byte fill the 64 bits of a packed message parameter.
constexpr std::size_t kMaxCodeLength = 7;

char PeriodLetter(int kind) { return kind == kHistDaily ? 'D' : kind == kHistWeekly ? 'W' : 'M'; }

}  // namespace

// The kind takes the lowest byte and character i takes byte i + 1: "A1" with kind 1 gives
// 0x314101. Characters after the seventh are dropped.
platform::WPARAM PackHistDataParam(std::string_view code, int kind) {
  std::uint64_t packed = static_cast<std::uint8_t>(kind);
  for (std::size_t i = 0; i < std::min(code.size(), kMaxCodeLength); ++i)
    packed |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(code[i])) << (8 * (i + 1));
  return static_cast<platform::WPARAM>(packed);
}

HistDataParam UnpackHistDataParam(platform::WPARAM wParam) {
  std::uint64_t packed = wParam;
  HistDataParam param;
  param.kind = static_cast<int>(packed & 0xFF);
  for (std::size_t i = 0; i < kMaxCodeLength; ++i) {
    char c = static_cast<char>((packed >> (8 * (i + 1))) & 0xFF);
    // A zero byte ends a short code; a code of seven characters has none and ends with the loop.
    if (c == 0) break;
    param.code.push_back(c);
  }
  return param;
}

// Inner blanks stay, since the alphabet holds a blank: " A B " gives "A B". It holds no slash or
// backslash, so "A/B" gives nothing and a code cannot name another folder.
std::optional<std::string> HistCacheCode(std::string_view code) {
  std::size_t first = code.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t last = code.find_last_not_of(' ');
  std::string_view trimmed = code.substr(first, last - first + 1);
  if (trimmed.size() > kMaxCodeLength) return std::nullopt;
  for (char c : trimmed)
    if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
  return std::string(trimmed);
}

std::string HistCacheName(std::string_view code, int kind) {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return {};
  return PeriodLetter(kind) + *trimmed + ".DAT";
}

bool IsHistFileStale(std::int64_t modified, int kind, platform::WallClock::time_point now) {
  using namespace std::chrono;
  platform::SystemTime file = platform::ToSystemTimeLocal(platform::WallClock::time_point(seconds(modified)));
  platform::SystemTime today = platform::ToSystemTimeLocal(now);
  // Year, month and day are weighted so that the numbers compare in calendar order.
  auto day = [](const platform::SystemTime& t) { return t.wYear * 10000 + t.wMonth * 100 + t.wDay; };
  auto month = [](const platform::SystemTime& t) { return t.wYear * 100 + t.wMonth; };
  switch (kind) {
    case kHistDaily:
      return day(file) < day(today);
    case kHistWeekly: {
      std::int64_t nowSeconds = duration_cast<seconds>(now.time_since_epoch()).count();
      // A file time at or after now, as when the clock was set back, counts as fresh.
      if (modified >= nowSeconds) return false;
      if (nowSeconds - modified >= 7 * 24 * 3600) return true;
      // Within seven days, a lower weekday number than the file's means the count has wrapped:
      // file on day 5 and today day 1 is stale, file on day 1 and today day 5 is not.
      return today.wDayOfWeek < file.wDayOfWeek;  // a new week has begun
    }
    case kHistMonthly:
      return month(file) < month(today);
    default:
      // With an unknown kind only a missing file is fetched.
      return false;
  }
}

CHistDataManager::CHistDataManager() = default;

// The worker uses both locks, and m_fileLock is declared after m_worker and so destroyed before
// it. The thread must therefore be joined here, while all members still exist.
CHistDataManager::~CHistDataManager() { Stop(); }

// Folder and setting are dealt with before the lock is taken, so that it covers only the
// assignments. The closing slash added here is what CachePath relies on.
bool CHistDataManager::Start(platform::HWND window, const std::string& folder, platform::UINT message) {
  std::string cacheFolder = folder;
  std::replace(cacheFolder.begin(), cacheFolder.end(), '\\', '/');
  if (cacheFolder.empty() || cacheFolder.back() != '/') cacheFolder += '/';
  try {
    platform::CurrentFileSystem().CreateFolders(cacheFolder.substr(0, cacheFolder.size() - 1));
  } catch (const std::exception&) {
    // A folder that cannot be made fails each download in its turn.
  }
  std::string passPhrase = GetProfileString(settings::kSettingSection, kHistoryPassPhraseKey, kDefaultHistoryPassPhrase);
  std::lock_guard lock(m_requestLock);
  m_window = window;
  m_message = message;
  m_folder = cacheFolder;
  m_passPhrase = passPhrase.empty() ? kDefaultHistoryPassPhrase : passPhrase;
  return true;
}

// The enabled flag, the window, the message and the pass phrase keep their values. With the folder
// cleared, SetServer starts no new worker until Start has run again.
void CHistDataManager::Stop() {
  std::unique_ptr<CHistDataWorker> worker;
  {
    std::lock_guard lock(m_requestLock);
    // Moved out under the lock, so IsDownloadPending sees either a live worker or none.
    worker = std::move(m_worker);
  }
  worker.reset();  // joins; the worker may still take the request lock until then
  std::lock_guard lock(m_requestLock);
  m_requests.clear();
  m_folder.clear();
  m_serverUrl.clear();
}

void CHistDataManager::SetServer(const std::string& server, const std::string& path) {
  std::string url = "ftp://" + server;
  if (path.empty() || (path.front() != '/' && path.front() != '\\')) url += '/';
  url += path;
  if (url.back() != '/' && url.back() != '\\') url += '/';
  std::replace(url.begin(), url.end(), '\\', '/');
  std::lock_guard lock(m_requestLock);
  m_serverUrl = url;
  // Requests that failed before get another try at the announced server.
  WantAllLocked();
  if (!m_worker && !m_folder.empty()) {
    m_worker = std::make_unique<CHistDataWorker>(*this);
    m_worker->Start();
  }
}

// Disabling does not break off a running download: the worker looks at the flag only between
// downloads.
void CHistDataManager::Enable(bool enable) {
  m_enabled = enable;
  if (enable) {
    std::lock_guard lock(m_requestLock);
    WantAllLocked();
  }
}

bool CHistDataManager::IsEnabled() const { return m_enabled.load(); }

// True only while a download is running; requests that merely wait in the list do not count.
bool CHistDataManager::IsDownloadPending() const {
  std::lock_guard lock(m_requestLock);
  return m_enabled.load() && m_worker && m_worker->IsBusy();
}

// Each call adds one holder, to be balanced by one RemoveRequest with the same code and kind.
void CHistDataManager::AddRequest(std::string_view code, int kind) {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return;
  std::int64_t now = platform::SteadyMilliseconds();
  std::lock_guard lock(m_requestLock);
  auto it = std::find_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& r) { return r.code == *trimmed && r.kind == kind; });
  if (it != m_requests.end()) {
    ++it->count;
    // An entry already wanted keeps its start time, so repeated calls do not put off its download.
    if (!it->wanted) {
      it->wanted = true;
      it->wantedSince = now;
    }
    // Asked for again, it moves to the front and is looked at first; a new request joins at the
    // back.
    m_requests.splice(m_requests.begin(), m_requests, it);
    return;
  }
  m_requests.push_back(Request{*trimmed, kind, 1, true, now});
}

void CHistDataManager::RemoveRequest(std::string_view code, int kind) {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return;
  std::lock_guard lock(m_requestLock);
  auto it = std::find_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& r) { return r.code == *trimmed && r.kind == kind; });
  // The last holder removes the entry. A download already running goes on, and a later Unwant
  // simply finds nothing.
  if (it != m_requests.end() && --it->count < 1) m_requests.erase(it);
}

// A nonempty result means the calling thread now owns the file lock and must release it; after an
// empty result it must not call UnlockDataFile.
std::string CHistDataManager::LockDataFile(std::string_view code, int kind, bool force) {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return {};
  std::string path = CachePath(GetCacheFolder(), *trimmed, kind);
  if (path.empty()) return {};
  // Locked before the check, so the worker cannot replace the file between the check and the
  // caller's use of it.
  m_fileLock.lock();
  bool exists = false;
  try {
    exists = platform::CurrentFileSystem().Exists(path);
  } catch (const std::exception&) {
  }
  if (!force && !exists) {
    m_fileLock.unlock();
    return {};
  }
  return path;
}

// One lock covers all cache files, so the arguments play no part. The thread that locked must be
// the one to unlock.
void CHistDataManager::UnlockDataFile(std::string_view, int) { m_fileLock.unlock(); }

void CHistDataManager::DiscardDataFile(std::string_view code, int kind) {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return;
  std::string path = CachePath(GetCacheFolder(), *trimmed, kind);
  if (!path.empty()) {
    std::lock_guard fileLock(m_fileLock);
    try {
      platform::FileSystem& files = platform::CurrentFileSystem();
      if (files.Exists(path)) files.Remove(path);
    } catch (const std::exception&) {
    }
  }
  std::lock_guard lock(m_requestLock);
  // The wait starts over even if the entry was already wanted. Without an entry nothing is fetched
  // until AddRequest is called.
  if (Request* request = Find(*trimmed, kind)) {
    request->wanted = true;
    request->wantedSince = platform::SteadyMilliseconds();
  }
}

std::string CHistDataManager::GetPassPhrase() const {
  std::lock_guard lock(m_requestLock);
  return m_passPhrase;
}

std::string CHistDataManager::GetServerUrl() const {
  std::lock_guard lock(m_requestLock);
  return m_serverUrl;
}

std::string CHistDataManager::GetCacheFolder() const {
  std::lock_guard lock(m_requestLock);
  return m_folder;
}

int CHistDataManager::RequestCount(std::string_view code, int kind) const {
  std::optional<std::string> trimmed = HistCacheCode(code);
  if (!trimmed) return 0;
  std::lock_guard lock(m_requestLock);
  const Request* request = Find(*trimmed, kind);
  return request ? request->count : 0;
}

// When it returns false, code and kind are left as they were.
bool CHistDataManager::TakeRequest(std::string& code, int& kind) {
  std::int64_t now = platform::SteadyMilliseconds();
  std::lock_guard lock(m_requestLock);
  for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
    // Wanted since 1000, an entry is passed over at 1499 and can be taken at 1500.
    if (!it->wanted || now - it->wantedSince < kRequestDelayMs) continue;
    // An entry with a fresh file stays wanted, so it is picked up by itself once the file goes
    // stale.
    if (!NeedsDownload(it->code, it->kind)) continue;
    code = it->code;
    kind = it->kind;
    // Going to the back gives the other entries their turn. The entry stays wanted; after a
    // success the fresh file holds it back.
    m_requests.splice(m_requests.end(), m_requests, it);
    return true;
  }
  return false;
}

// The code comes from TakeRequest and is already trimmed, so it is compared as it stands.
void CHistDataManager::Unwant(std::string_view code, int kind) {
  std::lock_guard lock(m_requestLock);
  if (Request* request = Find(std::string(code), kind)) request->wanted = false;
}

// The caller must hold the request lock and keep it while using the pointer, since RemoveRequest
// may erase the entry.
CHistDataManager::Request* CHistDataManager::Find(const std::string& code, int kind) {
  for (Request& request : m_requests)
    if (request.code == code && request.kind == kind) return &request;
  return nullptr;
}

const CHistDataManager::Request* CHistDataManager::Find(const std::string& code, int kind) const {
  for (const Request& request : m_requests)
    if (request.code == code && request.kind == kind) return &request;
  return nullptr;
}

// The caller holds the request lock, which is not recursive and must not be taken again here.
void CHistDataManager::WantAllLocked() {
  std::int64_t now = platform::SteadyMilliseconds();
  for (Request& request : m_requests) {
    if (request.wanted) continue;
    request.wanted = true;
    request.wantedSince = now;
  }
}

// Called with the request lock held; takes the file lock after it.
bool CHistDataManager::NeedsDownload(const std::string& code, int kind) {
  // Reads m_folder directly, because GetCacheFolder would lock the request lock a second time.
  std::string path = CachePath(m_folder, code, kind);
  if (path.empty()) return false;
  std::lock_guard fileLock(m_fileLock);
  try {
    std::optional<platform::FileStatus> status = platform::CurrentFileSystem().Status(path);
    if (!status) return true;
    return IsHistFileStale(status->modified, kind, platform::Now());
  } catch (const std::exception&) {
    return true;  // a file that cannot be examined counts as stale
  }
}

// Window and message are copied under the lock and the post is made outside it. A zero window or
// message turns notices off.
void CHistDataManager::Notify(const std::string& code, int kind, int result) const {
  platform::HWND window;
  platform::UINT message;
  {
    std::lock_guard lock(m_requestLock);
    window = m_window;
    message = m_message;
  }
  if (window == 0 || message == 0 || code.empty()) return;
  platform::PostMessage(window, message, PackHistDataParam(code, kind), result);
}

std::string CHistDataManager::CachePath(const std::string& folder, const std::string& code, int kind) {
  std::string name = HistCacheName(code, kind);
  if (name.empty() || folder.empty()) return {};
  return folder + name;
}

}  // namespace qel
