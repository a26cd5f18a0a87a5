/*
 * Stores symbols as named items of one container file, the item name being prefix plus key. OpenIn
 * must succeed before the other calls do anything; while the file is closed they report failure,
 * -1, zero or an empty list. The create and save calls share WriteParts, and both reads go through
 * ReadItemEx; in these two an exception is recorded and becomes FALSE. Removals set a flag that
 * CloseFile turns into a packing pass.
 */
#include "symbol_file.h"

#include <algorithm>
#include <cstring>

#include "cormist/da32.h"
#include "platform/paths.h"

namespace {

std::string ItemName(std::string_view prefix, std::string_view key) {
  std::string name(prefix);
  name += key;
  return name;
}

}  // namespace

BOOL CSymbolFile::OpenIn(std::string_view folder) {
  m_strPath = platform::JoinPath(folder, kFileName);
  m_bItemsRemoved = 0;
  if (!Open(m_strPath.c_str(), 0, FALSE, FALSE)) {
    m_strPath.clear();
    return FALSE;
  }
  SetDiskAllocBoundary(0);
  return TRUE;
}

void CSymbolFile::CloseFile() {
  if (!IsOpen()) return;
  Close();
  // Pack works by path on the closed file, so it comes after Close and before the path is cleared.
  if (m_bItemsRemoved) Pack(m_strPath.c_str());
  m_bItemsRemoved = 0;
  m_strPath.clear();
}

BOOL CSymbolFile::WriteParts(std::string_view prefix, std::string_view key, bool create, const void* data, int size,
                             const void* extra, int extraSize) {
  if (!IsOpen() || size < 0) return FALSE;
  std::string name = ItemName(prefix, key);
  // Null extra data or a size of zero or less counts as no extra part, so the length reserved and
  // set below covers the data alone.
  int extraBytes = extra && extraSize > 0 ? extraSize : 0;
  CQZDFStream stream;
  try {
    if (create) {
      if (!AddItem(name.c_str(), &stream, size + extraBytes)) return FALSE;
    } else if (!FindItem(name.c_str(), &stream)) {
      return FALSE;
    }
    stream.Write(data, static_cast<unsigned>(size));
    if (extraBytes > 0) stream.Write(extra, static_cast<unsigned>(extraBytes));
    // Saving skips this step: writing 100 bytes over a 160-byte item replaces the first 100 and
    // leaves the last 60 as they were.
    if (create) stream.SetLength(static_cast<std::uint64_t>(size + extraBytes));
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

BOOL CSymbolFile::CreateItem(std::string_view prefix, std::string_view key, const void* data, int size) {
  return WriteParts(prefix, key, true, data, size, nullptr, 0);
}

BOOL CSymbolFile::CreateItemEx(std::string_view prefix, std::string_view key, const void* data, int size,
                               const void* extra, int extraSize) {
  return WriteParts(prefix, key, true, data, size, extra, extraSize);
}

BOOL CSymbolFile::SaveItem(std::string_view prefix, std::string_view key, const void* data, int size) {
  return WriteParts(prefix, key, false, data, size, nullptr, 0);
}

BOOL CSymbolFile::SaveItemEx(std::string_view prefix, std::string_view key, const void* data, int size,
                             const void* extra, int extraSize) {
  return WriteParts(prefix, key, false, data, size, extra, extraSize);
}

BOOL CSymbolFile::ReadItem(std::string_view prefix, std::string_view key, void* data, int size) {
  return ReadItemEx(prefix, key, data, size, nullptr, 0);
}

BOOL CSymbolFile::ReadItemEx(std::string_view prefix, std::string_view key, void* data, int size, void* extra,
                             int extraSize) {
  if (!IsOpen() || size < 0) return FALSE;
  std::string name = ItemName(prefix, key);
  CQZDFStream stream;
  try {
    if (!FindItem(name.c_str(), &stream)) return FALSE;
    // A short read fails after part of the caller's buffer may have been filled, so callers that
    // must keep old values on failure read into a local.
    if (stream.Read(data, static_cast<unsigned>(size)) != static_cast<unsigned>(size)) return FALSE;
    if (extra && extraSize > 0) {
      unsigned got = stream.Read(extra, static_cast<unsigned>(extraSize));
      // With extraSize 80 and 30 bytes read, bytes 30 to 79 are zeroed, so an item without the
      // extra part still gives defined values.
      std::memset(static_cast<char*>(extra) + got, 0, static_cast<std::size_t>(extraSize) - got);
    }
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

int CSymbolFile::ItemLength(std::string_view prefix, std::string_view key) {
  if (!IsOpen()) return -1;
  std::string name = ItemName(prefix, key);
  CQZDFStream stream;
  if (!FindItem(name.c_str(), &stream)) return -1;
  return stream.GetLength();
}

BOOL CSymbolFile::RemoveItem(std::string_view prefix, std::string_view key) {
  if (!IsOpen()) return FALSE;
  std::string name = ItemName(prefix, key);
  // The qualified name is needed because the two-argument RemoveItem of this class hides the
  // container's own.
  if (!CQZDFFile::RemoveItem(name.c_str())) return FALSE;
  m_bItemsRemoved = 1;
  return TRUE;
}

BOOL CSymbolFile::RemoveItemByPrefix(std::string_view prefix, std::string_view key) {
  if (!IsOpen()) return FALSE;
  std::string start = ItemName(prefix, key);
  char name[kItemNameMax + 1];
  int count = GetNumberOfItem();
  for (int i = 0; i < count; ++i) {
    GetItemName(i, name);
    if (std::strncmp(name, start.c_str(), start.size()) == 0) {
      if (!CQZDFFile::RemoveItem(name)) return FALSE;
      m_bItemsRemoved = 1;
      // Returning at once matters: the count and the indexes were taken before the removal.
      return TRUE;
    }
  }
  return FALSE;
}

int CSymbolFile::CountItems(std::string_view prefix) {
  if (!IsOpen()) return 0;
  char name[kItemNameMax + 1];
  int found = 0;
  int count = GetNumberOfItem();
  for (int i = 0; i < count; ++i) {
    GetItemName(i, name);
    if (std::string_view(name).starts_with(prefix)) ++found;
  }
  return found;
}

std::vector<char> CSymbolFile::ListItems(std::string_view prefix, int count, int entrySize) {
  std::vector<char> entries;
  if (!IsOpen() || count <= 0 || entrySize <= 0) return entries;
  entries.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(entrySize));
  char name[kItemNameMax + 1];
  int items = GetNumberOfItem();
  // The number of entries made so far is the byte size over entrySize, so the result's size also
  // tells the caller how many items were found.
  for (int i = 0; i < items && static_cast<int>(entries.size() / entrySize) < count; ++i) {
    GetItemName(i, name);
    std::string_view view(name);
    if (!view.starts_with(prefix)) continue;
    view.remove_prefix(prefix.size());
    std::size_t at = entries.size();
    // With entrySize 6, "Q_AB" becomes "AB" and four blanks, and "Q_ABCDEFGH" becomes "ABCDEF".
    entries.resize(at + static_cast<std::size_t>(entrySize), ' ');
    std::memcpy(entries.data() + at, view.data(), std::min<std::size_t>(view.size(), entrySize));
  }
  return entries;
}
