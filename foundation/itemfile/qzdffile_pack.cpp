// Packing: the container is copied item by item into a new one without free
// space, which then replaces it. The source is only read, so a failure at
// any point leaves it whole.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "container_names.h"
#include "folvane/qzdffile.h"
#include "index_format.h"
#include "pack_swap.h"
#include "platform/disk_file.h"

namespace {

constexpr unsigned kCopyPiece = 64 * 1024;

void RemoveContainerQuietly(const folvane::ContainerNames& names) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  for (const std::string* name : {&names.idx, &names.data, &names.mirror}) {
    try {
      if (fs.Exists(*name)) fs.Remove(*name);
    } catch (const std::exception&) {
    }
  }
}

// A length of 150000 goes in pieces of 65536, 65536 and 18928; a length of 0 succeeds without
// touching either stream. A short read stops the copy at once, while a failed growth in Write
// leaves as an exception that Pack catches. No piece may exceed kCopyPiece, which is the size of
// the buffer Pack passes in.
bool CopyItem(CQZDFStream& from, CQZDFStream& to, std::vector<char>& buffer, int length) {
  for (int done = 0; done < length;) {
    unsigned want = std::min<unsigned>(kCopyPiece, static_cast<unsigned>(length - done));
    if (from.Read(buffer.data(), want) != want) return false;
    to.Write(buffer.data(), want);
    done += static_cast<int>(want);
  }
  return true;
}

}  // namespace

// Opens just the index, reads the number of free blocks and closes it again, so no item is loaded.
// hasFreeBlocks is set only when TRUE is returned.
BOOL CQZDFFile::CheckPack(const char* path, BOOL& hasFreeBlocks) {
  folvane::ContainerNames names(path);
  CQZDFFile probe;
  if (!probe.m_idxFile.OpenWithHint(names.idx.c_str(), platform::File::modeReadWrite | platform::File::shareDenyWrite,
                                    CDFDiskFile::hintSequential, nullptr))
    return FALSE;
  std::uint32_t count = 0;
  BOOL read = probe.ReadFreeListCount(count);
  probe.m_idxFile.Close();
  if (!read) return FALSE;
  hasFreeBlocks = count != 0;
  return TRUE;
}

BOOL CQZDFFile::SwapIn(const char* path, const char* packedPath) {
  folvane::ContainerNames names(path);
  if (!folvane::FinishPackSwap(names)) return FALSE;
  return folvane::SwapInPacked(names, folvane::ContainerNames(packedPath)) ? TRUE : FALSE;
}

BOOL CQZDFFile::Pack(const char* path) {
  folvane::ContainerNames names(path);
  platform::FileSystem& fs = platform::CurrentFileSystem();
  if (!folvane::FinishPackSwap(names)) return FALSE;
  BOOL hasFreeBlocks = FALSE;
  if (!CheckPack(path, hasFreeBlocks)) return FALSE;
  if (!hasFreeBlocks) return TRUE;

  // The source is opened as every writable open does, but nothing is created
  // or moved aside for it, and it is never written.
  CQZDFFile source;
  if (!source.OpenContainer(path, FALSE, FALSE, OpenMode::existingOnly)) return FALSE;

  // Items are counted at their allocated size, not their length: on granules of 1024, lengths 100
  // and 1500 add 1024 and 2048 to the first data offset. The index counts twice, since its mirror
  // is as large.
  std::uint64_t needed = folvane::kFirstDataOffset;
  for (int i = 0; i < source.m_itemTable.GetSize(); ++i)
    needed += static_cast<std::uint64_t>(source.CalcAllocSize(source.m_itemTable.GetAt(i)->m_nLength));
  try {
    needed += 2 * source.m_idxFile.GetLength();
  } catch (const std::exception&) {
    source.Abort(FALSE);
    return FALSE;
  }
  std::optional<std::uint64_t> free = fs.FreeSpace(names.idx);
  if (free && *free < needed) {
    source.Abort(FALSE);
    return FALSE;
  }

  std::string placeholder;
  try {
    // The new container goes into the source's own folder, the place whose free space was just
    // measured.
    std::string folder = std::filesystem::path(names.idx).parent_path().string();
    placeholder = fs.CreateUniqueFile(folder.empty() ? "." : folder, "ttt");
  } catch (const std::exception&) {
    source.Abort(FALSE);
    return FALSE;
  }
  folvane::ContainerNames packedNames(placeholder.c_str());
  auto removePlaceholder = [&] {
    try {
      fs.Remove(placeholder);
    } catch (const std::exception&) {
    }
  };

  CQZDFFile packed;
  if (!packed.Create(placeholder.c_str(), FALSE)) {
    removePlaceholder();
    source.Abort(FALSE);
    return FALSE;
  }
  // The boundary must be in place before the first AddItem, because item sizes are rounded by it.
  packed.m_nAllocBoundary = source.m_nAllocBoundary;
  packed.m_strType = source.m_strType;
  packed.m_nUserVersion = source.m_nUserVersion;
  packed.m_bDirty = TRUE;

  bool copied = true;
  try {
    // Last item first: an entry goes before the first one whose offset is not
    // greater than its own.
    std::vector<CItemEntry*> order;
    // Equal offsets occur when items have no allocated bytes; the stable sort keeps those in
    // reversed table order. Offsets 1024, 3072, 3072 in the table are copied as third, second,
    // first.
    for (int i = source.m_itemTable.GetSize() - 1; i >= 0; --i) order.push_back(source.m_itemTable.GetAt(i));
    std::stable_sort(order.begin(), order.end(),
                     [](const CItemEntry* a, const CItemEntry* b) { return a->m_nOffset > b->m_nOffset; });
    packed.SetHeaderUpdateMode(FALSE);
    std::vector<char> buffer(kCopyPiece);
    for (CItemEntry* entry : order) {
      // Both streams close at the end of each round, before either container is aborted. AddItem
      // gets the full length, so the writes of CopyItem stay within the item and need no growth.
      CQZDFStream to;
      CQZDFStream from;
      if (!packed.AddItem(entry->m_szName, &to, entry->m_nLength) || !source.FindItem(entry->m_szName, &from) ||
          !CopyItem(from, to, buffer, entry->m_nLength)) {
        copied = false;
        break;
      }
    }
    packed.SetHeaderUpdateMode(TRUE);
    // A dirty flag that survives turning updates back on counts as a failure, even if every item
    // was copied.
    copied = copied && !packed.m_bDirty && packed.Flush(TRUE);
  } catch (const std::exception&) {
    copied = false;
  }
  packed.Abort(FALSE);
  source.Abort(FALSE);

  bool swapped = copied && folvane::SwapInPacked(names, packedNames);
  // After a failed swap the packed files are deleted only if no .pak file stands beside the
  // source; otherwise they stay on disk.
  if (!swapped && !fs.Exists(names.Base() + ".pak")) RemoveContainerQuietly(packedNames);
  removePlaceholder();
  return swapped ? TRUE : FALSE;
}
