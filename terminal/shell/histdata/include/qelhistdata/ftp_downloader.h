#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/export.h"

namespace qel {

// Fetches files from an FTP server: anonymous, passive, binary, no redirects,
// nothing but ftp. One session handle is kept for the downloader's life, so
// one downloader serves one thread.
class QZ_EXPORT FtpDownloader {
 public:
  enum class Result { ok, failed, stopped };

  FtpDownloader();
  ~FtpDownloader();
  FtpDownloader(const FtpDownloader&) = delete;
  FtpDownloader& operator=(const FtpDownloader&) = delete;

  // Fetches `name` from the folder of `serverUrl` ("ftp://host[:port]/a/b/")
  // into the file `path`, created or replaced through the file system in use.
  // Every folder and the name are percent-encoded. More than `bound` bytes,
  // a bad URL or any transfer or write error fail; `stop` set ends the
  // transfer soon after. On anything but ok the file at `path` is removed.
  Result Download(const std::string& serverUrl, const std::string& name, const std::string& path,
                  std::uint64_t bound, const std::atomic<bool>& stop);

  // Seconds allowed to connect, and for a transfer below one byte a second.
  void SetTimeouts(long connectSeconds, long stallSeconds);

 private:
  void* m_session = nullptr;
  long m_connectSeconds = 20;
  long m_stallSeconds = 30;
};

}  // namespace qel
