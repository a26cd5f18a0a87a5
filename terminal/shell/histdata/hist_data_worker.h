#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "qelhistdata/ftp_downloader.h"

namespace qel {

class CHistDataManager;

// The one thread that fetches, unpacks and encrypts history files.
class CHistDataWorker {
 public:
  explicit CHistDataWorker(CHistDataManager& manager);
  ~CHistDataWorker();  // stops and joins

  void Start();
  void Stop();
  bool IsBusy() const { return m_busy.load(); }

 private:
  void Run();
  bool WaitForStop(int milliseconds);
  // 1 when the cache holds the new file, 0 otherwise.
  int Download(const std::string& code, int kind);

  CHistDataManager& m_manager;
  std::thread m_thread;
  std::mutex m_stopLock;
  std::condition_variable m_stopSignal;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_busy{false};
  FtpDownloader m_downloader;
};

}  // namespace qel
