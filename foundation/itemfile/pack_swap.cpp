/*
 * Puts the three files of a packed container in place of the target's, so that an interrupted swap
 * can be completed later. SwapInPacked writes a marker naming the packed container before its
 * first rename, and keeps each old file under ".old" until all three new ones are placed. If a
 * rename fails it undoes what it did. FinishPackSwap, which a writable open calls before it looks
 * for the files, reads a marker left behind and carries the swap forward.
 */
#include "pack_swap.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/disk_file.h"

namespace folvane {
namespace {

using Files = std::array<const std::string*, 3>;

// The order is the same for target and packed names, so an index k pairs a file with its
// replacement.
Files Members(const ContainerNames& names) { return {&names.data, &names.idx, &names.mirror}; }

std::string MarkerOf(const ContainerNames& target) { return target.Base() + ".pak"; }

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// A file that is not there counts as removed, so the result is true.
bool RemoveQuietly(const std::string& path) {
  try {
    platform::FileSystem& fs = platform::CurrentFileSystem();
    if (fs.Exists(path)) fs.Remove(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The packed container's base name as the marker holds it; empty when the
// marker is not whole (it is written before anything is renamed).
std::string ReadMarker(const std::string& marker) {
  try {
    auto file = platform::CurrentFileSystem().Open(marker, platform::File::modeRead | platform::File::shareDenyWrite);
    char text[256] = {};
    std::size_t got = file->ReadAt(0, text, sizeof text - 1);
    std::string name(text, got);
    // The newline is the last byte of the text, so its presence shows that the name is complete.
    // The shortest name accepted has four characters, such as "ttt1", five with the newline.
    if (name.size() < 5 || name.rfind("ttt", 0) != 0 || name.back() != '\n') return {};
    name.pop_back();
    // The name is joined to the target's own folder, so one with a separator is refused.
    if (name.find_first_of("/\\") != std::string::npos) return {};
    return name;
  } catch (const std::exception&) {
    return {};
  }
}

// Can be run again after stopping at any rename: a file already moved is missing on the packed
// side and is skipped, and an old file already under ".old" is missing at the target, so only the
// second rename is left.
void RollForward(const ContainerNames& target, const ContainerNames& packed) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  Files to = Members(target);
  Files from = Members(packed);
  for (std::size_t k = 0; k < to.size(); ++k) {
    if (!fs.Exists(*from[k])) continue;  // already in place
    if (fs.Exists(*to[k])) fs.Rename(*to[k], *to[k] + ".old");
    fs.Rename(*from[k], *to[k]);
  }
  for (const std::string* name : to)
    if (fs.Exists(*name + ".old")) fs.Remove(*name + ".old");
  // Reached only when the old files are gone. An exception before this leaves the marker, and
  // FinishPackSwap reports false so that a later open tries again.
  fs.Remove(MarkerOf(target));
  RemoveQuietly(packed.Base() + ".tmp");
}

}  // namespace

bool FinishPackSwap(const ContainerNames& target) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  std::string marker = MarkerOf(target);
  if (!fs.Exists(marker)) return true;
  try {
    std::string name = ReadMarker(marker);
    // Renaming starts only after the marker is written whole, so with an incomplete one the
    // target's files are still the old ones and dropping the marker is enough.
    if (name.empty()) {
      fs.Remove(marker);
      return true;
    }
    std::string folder = FolderOf(target.idx);
    // For a target without a folder the name stands alone; a "/" before it would point to the
    // root.
    ContainerNames packed((folder.empty() ? name : folder + "/" + name).c_str());
    RollForward(target, packed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SwapInPacked(const ContainerNames& target, const ContainerNames& packed) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  std::string marker = MarkerOf(target);
  try {
    std::string text = std::filesystem::path(packed.Base()).filename().string() + "\n";
    auto file = fs.Open(marker, platform::File::modeReadWrite | platform::File::modeCreate |
                                    platform::File::shareExclusive);
    file->WriteAt(0, text.data(), text.size());
    // The marker is flushed before the first rename, since recovery depends on reading it whole.
    file->Flush();
  } catch (const std::exception&) {
    RemoveQuietly(marker);
    return false;
  }

  Files to = Members(target);
  Files from = Members(packed);
  std::vector<std::size_t> moved;  // old files now under ".old"
  std::vector<std::size_t> placed;
  try {
    for (std::size_t k = 0; k < to.size(); ++k) {
      if (fs.Exists(*to[k])) {
        fs.Rename(*to[k], *to[k] + ".old");
        moved.push_back(k);
      }
      fs.Rename(*from[k], *to[k]);
      placed.push_back(k);
    }
  } catch (const std::exception&) {
    try {
      // New files go back first, which frees the target names for the old ones. If placing the
      // index fails, `placed` holds 0 and `moved` holds 0 and 1: the data file returns to its
      // packed name, then the old index and data file come back.
      for (auto k = placed.rbegin(); k != placed.rend(); ++k) fs.Rename(*to[*k], *from[*k]);
      for (auto k = moved.rbegin(); k != moved.rend(); ++k) fs.Rename(*to[*k] + ".old", *to[*k]);
      fs.Remove(marker);
    } catch (const std::exception&) {
      // The marker stays: the next open finishes the swap.
    }
    return false;
  }
  // The marker goes last: while it is there the next open clears what is left.
  bool cleared = true;
  // The call stands left of the && so that each old file is tried even after one could not be
  // removed.
  for (const std::string* name : to) cleared = RemoveQuietly(*name + ".old") && cleared;
  if (cleared) RemoveQuietly(marker);
  return true;
}

}  // namespace folvane
