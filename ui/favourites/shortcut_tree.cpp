// Loading the favourites tree and watching it.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "hotvane/hotvane.h"
#include "hotvane/shortcut.h"
#include "platform/paths.h"

namespace hotvane {
namespace {

namespace fs = std::filesystem;

using FolderId = std::pair<dev_t, ino_t>;

// inotify reports only a folder's direct entries, so each subfolder needs a watch of its own.
// IN_ONLYDIR makes the call fail on anything but a folder.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

bool EndsWithUrl(const std::string& name) {
  // A bare ".url" is refused, since cutting off the ending would leave an empty name.
  if (name.size() <= 4) return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".url";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Folders first, then shortcuts, each by name without regard to case.
bool ShownBefore(const std::unique_ptr<CShortcut>& a, const std::unique_ptr<CShortcut>& b) {
  if (a->IsFolder() != b->IsFolder()) return a->IsFolder();
  const std::string left = Lower(a->m_name), right = Lower(b->m_name);
  // Names that differ only in case are ordered by their exact bytes, "A" before "a", so the order
  // does not depend on how the folder was read.
  return left != right ? left < right : a->m_name < b->m_name;
}

// Reads a folder into `children`; a folder met before (a link loop) or
// too deep is not followed, an unreadable item is skipped. False only when
// the folder itself cannot be read.
bool LoadFolder(const std::string& path, CShortcutList& children, int depth, std::set<FolderId>& seen) {
  struct stat folderStatus {};
  if (::stat(path.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) return false;
  // The set is shared by the whole load and follows links through stat, so a folder reachable by
  // two paths is filled only where it is met first. The second meeting succeeds with no children,
  // and the caller then drops it as empty.
  if (!seen.insert({folderStatus.st_dev, folderStatus.st_ino}).second) return true;
  std::error_code error;
  fs::directory_iterator items(path, error);
  if (error) return false;
  for (const fs::directory_entry& item : items) {
    const std::string name = item.path().filename().string();
    const std::string itemPath = platform::JoinPath(path, name);
    struct stat status {};
    if (::stat(itemPath.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (depth >= kMaxFolderDepth) continue;
      auto folder = std::make_unique<CShortcut>();
      folder->m_name = name;
      folder->m_path = itemPath;
      // A folder with no shortcut anywhere below it is left out, and so is one that cannot be
      // read.
      if (LoadFolder(itemPath, folder->m_children, depth + 1, seen) && !folder->m_children.empty()) {
        children.push_back(std::move(folder));
      }
    } else if (S_ISREG(status.st_mode) && EndsWithUrl(name)) {
      std::optional<std::string> url = ReadInternetShortcut(itemPath);
      if (!url) continue;
      auto shortcut = std::make_unique<CShortcut>();
      shortcut->m_name = name.substr(0, name.size() - 4);
      shortcut->m_path = itemPath;
      shortcut->m_url = std::move(*url);
      children.push_back(std::move(shortcut));
    }
  }
  std::sort(children.begin(), children.end(), ShownBefore);
  return true;
}

}  // namespace

CShortcutTree::~CShortcutTree() { Stop(); }

bool CShortcutTree::Start(platform::HWND notify) {
  const std::string folder = FavoritesFolder();
  m_root = std::make_unique<CShortcut>();
  m_root->m_path = folder;
  m_root->m_name = fs::path(folder).filename().string();
  m_notify = notify;
  m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  m_stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Either descriptor may have opened without the other; Stop closes whichever did.
  if (m_inotify < 0 || m_stop < 0) {
    Stop();
    m_root.reset();
    return false;
  }
  // The folders present now are watched before the first load, so that
  // nothing changed after the load goes unseen.
  m_rootPath = folder;
  std::set<int> visited;
  // m_watched has no lock. It is filled here before the thread starts, belongs to that thread
  // while it runs, and is touched again only after the join in Stop.
  AddWatches(folder, 0, visited);
  try {
    m_thread = std::thread([this] { Watch(); });
  } catch (...) {
    Stop();
    m_root.reset();
    return false;
  }
  if (!Load()) {
    Stop();
    m_root.reset();
    return false;
  }
  return true;
}

void CShortcutTree::Stop() {
  if (m_thread.joinable()) {
    const std::uint64_t one = 1;
    // The write wakes the thread from its endless poll. It is repeated when a signal interrupts
    // it, because a lost wake-up would leave the join waiting forever.
    while (::write(m_stop, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
  }
  // The descriptors are closed only after the join, as the thread polls them until its end.
  // Setting them to -1 lets Stop run again, as it does from the destructor.
  if (m_inotify >= 0) ::close(m_inotify);
  if (m_stop >= 0) ::close(m_stop);
  m_inotify = m_stop = -1;
  m_watched.clear();
}

bool CShortcutTree::Load() {
  if (!m_root) return false;
  // This frees every entry below the root, so no pointer from an earlier load may be used
  // afterwards.
  m_root->m_children.clear();
  std::set<FolderId> seen;
  return LoadFolder(m_root->m_path, m_root->m_children, 0, seen);
}

void CShortcutTree::AddWatches(const std::string& folder, int depth, std::set<int>& visited) {
  // For a folder already watched inotify returns the same descriptor, whatever path led to it.
  // That is how `visited` recognises a loop, and how a new walk gives an existing watch its
  // present path.
  const int wd = ::inotify_add_watch(m_inotify, folder.c_str(), kWatchMask);
  if (wd < 0 || !visited.insert(wd).second) return;  // a folder met before: a link loop
  m_watched[wd] = Watched{folder, depth};  // a moved folder keeps its watch under a new path
  if (depth >= kMaxFolderDepth) return;
  std::error_code error;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
    std::error_code kind;
    if (item.is_directory(kind)) AddWatches(platform::JoinPath(folder, item.path().filename().string()), depth + 1, visited);
  }
}

void CShortcutTree::Watch() {
  // Events are read in place through a cast pointer, so the buffer needs their alignment.
  alignas(inotify_event) char buffer[16 * 1024];
  pollfd waits[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
  for (;;) {
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop signal is looked at first, so that a steady flow of events cannot delay Stop.
    if (waits[1].revents) return;
    if (!(waits[0].revents & POLLIN)) return;
    bool changed = false;
    bool rewatch = false;  // folders moved, or events lost: the paths are walked again
    // The descriptor does not block, so reading goes on until it is empty and a burst of events
    // ends in a single message.
    for (;;) {
      const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // The name after the header has a varying length, counted in `len`. The step is made
        // before any `continue`, or the loop would stay on the same event.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
          changed = rewatch = true;
          continue;
        }
        if (event->mask & IN_IGNORED) {
          // The kernel has dropped this watch, for instance because its folder was deleted, and
          // the descriptor no longer stands for a folder.
          m_watched.erase(event->wd);
          continue;
        }
        if (!(event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))) continue;
        changed = true;
        if (!(event->mask & IN_ISDIR)) continue;
        if (event->mask & IN_MOVED_TO) {
          // The folders below a moved one keep their watches but still have the old paths on
          // record, so the whole tree is walked again from the root.
          rewatch = true;
        } else if (event->mask & IN_CREATE) {
          const auto watched = m_watched.find(event->wd);
          if (watched == m_watched.end() || event->len == 0 || watched->second.depth >= kMaxFolderDepth) continue;
          const Watched parent = watched->second;  // AddWatches may grow the map
          std::set<int> visited;
          AddWatches(platform::JoinPath(parent.path, event->name), parent.depth + 1, visited);
        }
      }
    }
    if (rewatch) {
      std::set<int> visited;
      AddWatches(m_rootPath, 0, visited);
    }
    // Posted only after the new watches are in place. A file put into a new folder before its
    // watch existed raises no event, but the load that follows this message finds it.
    if (changed) platform::PostMessage(m_notify, WM_FAVORITESCHANGED, 0, 0);
  }
}

}  // namespace hotvane
