/*
 * Downloads a packed database pair over FTP on a worker thread, unpacks it in a backup folder and
 * checks that it opens. Start launches the single worker, Run tries the two hosts in order through
 * FetchFrom, and the outcome reaches the window as a posted WM_SYMFILESREADY. m_running bars a
 * second start, and m_stop lets Stop cut the work short before it joins the thread.
 */
#include "qelhistdata/symbol_file_fetcher.h"

#include <exception>

#include "folvane/qzdffile.h"
#include "platform/disk_file.h"
#include "qelhistdata/comp.h"
#include "qelhistdata/ftp_downloader.h"

namespace qel {
namespace {

// Run also calls this outside its try block, where an exception leaving the thread would end the
// process.
void RemoveTreeQuietly(const std::string& folder) {
  try {
    platform::CurrentFileSystem().RemoveTree(folder);
  } catch (const std::exception&) {
  }
}

// The unpacked pair must open as a container before it may replace the
// installed one.
bool OpensSoundly(const std::string& base) {
  CQZDFFile container;
  if (!container.Open(base.c_str(), 0, TRUE, FALSE)) return false;
  container.Close();
  return true;
}

}  // namespace

std::string SymbolFolderUrl(const std::string& host) { return "ftp://" + host + "/qelsymfile/"; }

CSymbolFileFetcher::CSymbolFileFetcher() = default;

CSymbolFileFetcher::~CSymbolFileFetcher() { Stop(); }

bool CSymbolFileFetcher::Start(platform::HWND window, const std::string& announcedHost, const std::string& secondHost,
                               const std::string& backupFolder) {
  if (m_running.load()) return false;
  // A worker that has finished is still joinable, and assigning over a joinable std::thread
  // terminates the process.
  if (m_thread.joinable()) m_thread.join();
  m_stop = false;
  // Set here and not in the worker, so that a Start right after this one is already refused.
  m_running = true;
  m_thread = std::thread([this, window, announcedHost, secondHost, backupFolder] {
    Run(window, announcedHost, secondHost, backupFolder);
  });
  return true;
}

void CSymbolFileFetcher::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

bool CSymbolFileFetcher::FetchFrom(const std::string& host, const std::string& folder) {
  FtpDownloader downloader;
  std::string base = folder + "/" + kSymbolFileName;
  for (const char* extension : {".bd_", ".id_"}) {
    if (downloader.Download(SymbolFolderUrl(host), std::string(kSymbolFileName) + extension, base + extension,
                            kDatabaseFileBound, m_stop) != FtpDownloader::Result::ok)
      return false;
  }
  // Evaluation stops at the first failure, so the container is opened only when both halves have
  // unpacked.
  return Comp(base + ".bd_", base + ".bdf", kDatabaseFileBound) && Comp(base + ".id_", base + ".idx", kDatabaseFileBound) &&
         OpensSoundly(base);
}

void CSymbolFileFetcher::Run(platform::HWND window, std::string hostA, std::string hostB, std::string folder) {
  bool ready = false;
  try {
    platform::FileSystem& files = platform::CurrentFileSystem();
    files.RemoveTree(folder);
    files.CreateFolders(folder);
    for (const std::string* host : {&hostA, &hostB}) {
      if (host->empty() || m_stop.load()) continue;
      if (FetchFrom(*host, folder)) {
        ready = true;
        break;
      }
      RemoveTreeQuietly(folder);  // nothing of a failed host is kept
      files.CreateFolders(folder);
    }
  } catch (const std::exception&) {
    ready = false;
  }
  // A pair fetched just before a stop goes too, since no message will announce it.
  if (!ready || m_stop.load()) RemoveTreeQuietly(folder);
  if (!m_stop.load()) platform::PostMessage(window, WM_SYMFILESREADY, ready ? 1 : 0, 0);
  m_running = false;
}

}  // namespace qel
