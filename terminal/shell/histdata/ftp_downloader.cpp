/*
 * Fetches one file from an FTP server into a local file, up to a size limit, and can be stopped
 * from outside. Download builds an escaped URL, opens the target and lets libcurl run the
 * transfer, which calls back into WriteBlock for data and Progress for the stop flag. Both
 * callbacks share one Transfer on Download's stack. The curl session is kept between calls, so
 * calls on one object must not overlap. A transfer that does not finish has its local file
 * removed.
 */
#include "qelhistdata/ftp_downloader.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/disk_file.h"

namespace qel {
namespace {

// State for one transfer. The pointers are borrowed and must stay valid until curl_easy_perform
// returns.
struct Transfer {
  platform::File* file = nullptr;
  std::uint64_t written = 0;
  std::uint64_t bound = 0;
  const std::atomic<bool>* stop = nullptr;
  bool writeFailed = false;
};

std::size_t WriteBlock(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  // Returning less than the bytes offered makes libcurl abort the transfer. written stays at or
  // below bound, so the subtraction cannot wrap.
  if (bytes > transfer->bound - transfer->written) return 0;  // over the bound: abort
  try {
    transfer->file->WriteAt(transfer->written, data, bytes);
  } catch (const std::exception&) {
    transfer->writeFailed = true;
    return 0;
  }
  transfer->written += bytes;
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which Download
  // later checks for.
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

// Drops empty parts, so "/a//b/" gives a and b, and an empty path gives no segments.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) segments.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

// Each segment is escaped by itself, so a slash inside a file name becomes %2F and does not start
// a new folder. An empty result means failure, as callers pass no empty segments.
std::string Escape(CURL* session, const std::string& segment) {
  char* escaped = curl_easy_escape(session, segment.data(), static_cast<int>(segment.size()));
  if (!escaped) return {};
  std::string result(escaped);
  curl_free(escaped);
  return result;
}

// The URL handle for the file, or null when the server URL does not parse.
CURLU* BuildUrl(CURL* session, const std::string& serverUrl, const std::string& name) {
  constexpr std::string_view scheme = "ftp://";
  if (serverUrl.compare(0, scheme.size(), scheme) != 0) return nullptr;
  std::string_view rest(serverUrl);
  rest.remove_prefix(scheme.size());
  std::size_t slash = rest.find('/');
  std::string hostPort(rest.substr(0, slash));
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  if (hostPort.empty() || hostPort.find_first_of("@?#\\ ") != std::string::npos) return nullptr;
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
  if (!url) return nullptr;
  std::string base = "ftp://" + hostPort + "/";
  if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return nullptr;
  std::string path;
  std::vector<std::string> segments = Segments(folder);
  segments.push_back(name);
  for (const std::string& segment : segments) {
    std::string escaped = Escape(session, segment);
    if (escaped.empty()) return nullptr;
    path += "/" + escaped;
  }
  if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) return nullptr;
  // Ownership passes to the caller, which must free the handle with curl_url_cleanup.
  return url.release();
}

void RemoveQuietly(const std::string& path) {
  try {
    platform::FileSystem& files = platform::CurrentFileSystem();
    if (files.Exists(path)) files.Remove(path);
  } catch (const std::exception&) {
  }
}

}  // namespace

FtpDownloader::FtpDownloader() {
  static std::once_flag once;
  // libcurl's global setup runs once per process, however many downloaders are created.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FtpDownloader::~FtpDownloader() {
  if (m_session) curl_easy_cleanup(static_cast<CURL*>(m_session));
}

// The values are only stored here; each Download sets them on the session again, so a change
// applies from the next call.
void FtpDownloader::SetTimeouts(long connectSeconds, long stallSeconds) {
  m_connectSeconds = connectSeconds;
  m_stallSeconds = stallSeconds;
}

FtpDownloader::Result FtpDownloader::Download(const std::string& serverUrl, const std::string& name,
                                              const std::string& path, std::uint64_t bound,
                                              const std::atomic<bool>& stop) {
  if (!m_session) m_session = curl_easy_init();
  auto* session = static_cast<CURL*>(m_session);
  if (!session || name.empty()) return Result::failed;
  // Clears the options of the previous call, including pointers to its finished Transfer, but
  // keeps open connections for reuse.
  curl_easy_reset(session);
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(BuildUrl(session, serverUrl, name), curl_url_cleanup);
  if (!url) return Result::failed;

  Transfer transfer;
  transfer.bound = bound;
  transfer.stop = &stop;
  CURLcode code = CURLE_FAILED_INIT;
  try {
    std::unique_ptr<platform::File> file = platform::CurrentFileSystem().Open(
        path, platform::File::modeCreate | platform::File::modeWrite | platform::File::shareExclusive);
    transfer.file = file.get();
    curl_easy_setopt(session, CURLOPT_CURLU, url.get());
    curl_easy_setopt(session, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(session, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(session, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is needed when transfers run in
    // threaded programs.
    curl_easy_setopt(session, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(session, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(session, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(session, CURLOPT_FTPPORT, nullptr);  // passive
    curl_easy_setopt(session, CURLOPT_CONNECTTIMEOUT, m_connectSeconds);
    // Together with the next option, gives up when less than one byte per second arrives for
    // m_stallSeconds.
    curl_easy_setopt(session, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(session, CURLOPT_LOW_SPEED_TIME, m_stallSeconds);
    // Refuses early when the server reports a size over the bound. WriteBlock still enforces the
    // bound when no size is known.
    curl_easy_setopt(session, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bound));
    curl_easy_setopt(session, CURLOPT_WRITEFUNCTION, WriteBlock);
    curl_easy_setopt(session, CURLOPT_WRITEDATA, &transfer);
    // Progress is only called while NOPROGRESS is off.
    curl_easy_setopt(session, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(session, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(session, CURLOPT_XFERINFODATA, &transfer);
    code = curl_easy_perform(session);
    if (code == CURLE_OK) file->Flush();
  } catch (const std::exception&) {
    code = CURLE_WRITE_ERROR;
  }
  // The session outlives the URL handle, so the reference is dropped before url frees it.
  curl_easy_setopt(session, CURLOPT_CURLU, nullptr);
  if (code == CURLE_OK && !transfer.writeFailed) return Result::ok;
  RemoveQuietly(path);
  // A stop is reported only if the callback ended the transfer; other errors count as failed even
  // when the flag is set.
  return code == CURLE_ABORTED_BY_CALLBACK && stop.load() ? Result::stopped : Result::failed;
}

}  // namespace qel
