/*
 * Runs the download thread, which polls the manager, takes one request at a time and reports its
 * start and its outcome. A download goes through three temporary files in the cache folder,
 * packed, unpacked and encrypted, and only the last is renamed to the cache name. The stop flag
 * cuts short the wait between polls and is also handed to the transfer. The manager is held by
 * reference and must outlive the thread.
 */
#include "hist_data_worker.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/disk_file.h"
#include "qelhistdata/comp.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelshellcore/crypto_file.h"

namespace qel {
namespace {

// Delays the pickup of a request, not a shut-down, since the stop signal ends the wait early.
constexpr int kIdleWaitMs = 500;
constexpr std::size_t kCopyBlock = 4096;

// Temporary files of one download, removed whatever happens.
class Scratch {
 public:
  explicit Scratch(std::string folder) : m_folder(std::move(folder)) {}
  // Faults are swallowed because an exception leaving a destructor would end the program. After a
  // successful rename the encrypted file is gone from its temporary path, hence the check for
  // existence.
  ~Scratch() {
    platform::FileSystem& files = platform::CurrentFileSystem();
    for (const std::string& path : m_paths) {
      for (int attempt = 0; attempt < 2; ++attempt) {  // once more after a passing fault
        try {
          if (files.Exists(path)) files.Remove(path);
          break;
        } catch (const std::exception&) {
        }
      }
    }
  }
  std::string Make(const std::string& prefix) {
    m_paths.push_back(platform::CurrentFileSystem().CreateUniqueFile(m_folder, prefix));
    return m_paths.back();
  }

 private:
  std::string m_folder;
  std::vector<std::string> m_paths;
};

void Encrypt(const std::string& from, const std::string& to, const std::string& passPhrase) {
  platform::FileSystem& files = platform::CurrentFileSystem();
  std::unique_ptr<platform::File> in = files.Open(from, platform::File::modeRead | platform::File::shareDenyWrite);
  SECCryptoFile out(to, passPhrase, platform::File::modeCreate | platform::File::modeWrite | platform::File::shareExclusive);
  std::vector<char> block(kCopyBlock);
  std::uint64_t offset = 0;
  // The offset moves by what was really read, and a read of nothing ends the copy: 10000 bytes go
  // as 4096, 4096 and 1808.
  while (std::size_t got = in->ReadAt(offset, block.data(), block.size())) {
    out.Write(block.data(), got);
    offset += got;
  }
  out.Flush();
}

}  // namespace

CHistDataWorker::CHistDataWorker(CHistDataManager& manager) : m_manager(manager) {}

CHistDataWorker::~CHistDataWorker() { Stop(); }

// A second call while the thread exists does nothing. Stop leaves m_stop set, so a stopped worker
// is not started again; the manager makes a new one.
void CHistDataWorker::Start() {
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

void CHistDataWorker::Stop() {
  {
    std::lock_guard lock(m_stopLock);
    // Set under the lock, so the signal cannot fall between the waiter's check of the flag and its
    // sleep.
    m_stop = true;
  }
  m_stopSignal.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

// True as soon as a stop is asked for, false when the time runs out; the condition also absorbs
// wakeups without a cause.
bool CHistDataWorker::WaitForStop(int milliseconds) {
  std::unique_lock lock(m_stopLock);
  return m_stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
}

void CHistDataWorker::Run() {
  // The wait comes first, so every continue below passes through it and the loop never spins.
  while (!WaitForStop(kIdleWaitMs)) {
    if (!m_manager.IsEnabled()) continue;
    std::string code;
    int kind = 0;
    if (!m_manager.TakeRequest(code, kind)) continue;
    m_manager.Notify(code, kind, -1);
    m_busy = true;
    int result = Download(code, kind);
    // Cleared before the result is posted, so this download no longer counts as pending by then.
    m_busy = false;
    m_manager.Notify(code, kind, result);
  }
}

int CHistDataWorker::Download(const std::string& code, int kind) {
  std::string folder = m_manager.GetCacheFolder();
  std::string server = m_manager.GetServerUrl();
  std::string name = HistCacheName(code, kind);
  // Returns without Unwant, so the request stays wanted.
  if (folder.empty() || server.empty() || name.empty()) return 0;
  std::string cachePath = folder + name;
  bool stopped = false;
  bool done = false;
  try {
    // The temporary files lie beside the cache file, so the final rename stays within one folder.
    // They are removed when the try block ends, on success or failure.
    Scratch scratch(folder.substr(0, folder.size() - 1));
    std::string packed = scratch.Make("dl");
    FtpDownloader::Result fetched = m_downloader.Download(server, name, packed, kHistoryFileBound, m_stop);
    stopped = fetched == FtpDownloader::Result::stopped;
    if (fetched == FtpDownloader::Result::ok) {
      std::string plain = scratch.Make("un");
      if (Comp(packed, plain, kHistoryFileBound)) {
        std::string sealed = scratch.Make("en");
        // The pass phrase is read before the file lock is taken. NeedsDownload takes the request
        // lock first and then the file lock, and the reverse order here could deadlock.
        Encrypt(plain, sealed, m_manager.GetPassPhrase());
        // Readers hold the file lock between LockDataFile and UnlockDataFile:
        // they see the old file or the new one, never a part.
        std::lock_guard fileLock(m_manager.m_fileLock);
        platform::CurrentFileSystem().Rename(sealed, cachePath);
        done = true;
      }
    }
  } catch (const std::exception&) {
    done = false;
  }
  // A stop is no verdict on the file; every other failure waits for a pane.
  if (!done && !stopped) m_manager.Unwant(code, kind);
  return done ? 1 : 0;
}

}  // namespace qel
