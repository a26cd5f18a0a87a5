#pragma once

// The favourites tree: folders and Internet shortcuts under the root folder.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/export.h"
#include "platform/window_messages.h"

namespace hotvane {

class CShortcut;
// Owns its entries.
using CShortcutList = std::vector<std::unique_ptr<CShortcut>>;

// One entry: a folder exactly when its url is empty.
class QZ_EXPORT CShortcut {
 public:
  std::string m_name;
  std::string m_path;
  std::string m_url;
  CShortcutList m_children;

  bool IsFolder() const { return m_url.empty(); }
};

// The favourites folder: $XDG_DATA_HOME/qel/Favorites, made 0700 when missing.
QZ_EXPORT std::string FavoritesFolder();

// A shortcut file holds more than this: no shortcut.
inline constexpr std::uint64_t kMaxShortcutFileSize = 64 * 1024;
// Folders deeper than this below the root are not followed.
inline constexpr int kMaxFolderDepth = 32;

// The URL of a ".url" file, nothing when it is no shortcut.
QZ_EXPORT std::optional<std::string> ReadInternetShortcut(const std::string& path);
// Writes the shortcut (the URL encoded, the protocol guessed when missing)
// through a temporary file; false when it could not be written.
QZ_EXPORT bool WriteInternetShortcut(const std::string& path, std::string_view url);

// A file or folder name from a page title: "/", "\" and control characters
// become "_", blanks and dots at either end go, and the name with `suffix` is
// cut to 255 bytes on a character boundary. Empty when nothing is left.
QZ_EXPORT std::string NameFromTitle(std::string_view title, std::string_view suffix = {});

// The tree and its watcher. The watch thread waits on inotify for every
// folder of the tree and on a stop event, and posts WM_FAVORITESCHANGED to
// the notification window on every change of a name.
class QZ_EXPORT CShortcutTree {
 public:
  CShortcutTree() = default;
  ~CShortcutTree();
  CShortcutTree(const CShortcutTree&) = delete;
  CShortcutTree& operator=(const CShortcutTree&) = delete;

  // Makes the root, starts watching and loads; false when the root folder
  // cannot be made or read or the watch thread cannot start.
  bool Start(platform::HWND notify);
  void Stop();
  // Reads the folder again into the root's children; false when the root
  // cannot be read (the children are then empty).
  bool Load();

  CShortcut* Root() const { return m_root.get(); }

 private:
  void Watch();
  void AddWatches(const std::string& folder, int depth, std::set<int>& visited);

  struct Watched {
    std::string path;
    int depth;
  };

  std::unique_ptr<CShortcut> m_root;
  std::string m_rootPath;  // the watch thread's copy
  std::map<int, Watched> m_watched;  // by watch descriptor; the watch thread's once it runs
  std::thread m_thread;
  int m_inotify = -1;
  int m_stop = -1;  // eventfd
  platform::HWND m_notify = 0;
};

}  // namespace hotvane
