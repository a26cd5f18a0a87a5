/*
 * Keeps a fixed number of recent paths, newest first, with empty strings in unused slots, and
 * stores them in a profile section under one numbered key per slot.
 */
#include "platform/recent_file_list.h"

#include <algorithm>
#include <cstdio>

#include "platform/profile.h"

namespace platform {

CRecentFileList::CRecentFileList(unsigned start, std::string section, std::string entryFormat, int size)
    : m_nStart(start),
      m_strSectionName(std::move(section)),
      m_strEntryFormat(std::move(entryFormat)),
      m_names(static_cast<std::size_t>(std::max(size, 0))) {}

std::string CRecentFileList::EntryName(int index) const {
  char name[64];
  // The format must take one int. Keys count from 1, so "File%d" gives "File1" for index 0.
  std::snprintf(name, sizeof name, m_strEntryFormat.c_str(), index + 1);
  return name;
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty() || m_names.empty()) return;
  auto it = std::find(m_names.begin(), m_names.end(), path);
  if (it == m_names.end()) it = m_names.end() - 1;  // the oldest drops out
  // Moves one entry to the front and shifts those before it: adding C to A, B, C, D gives C, A, B,
  // D.
  std::rotate(m_names.begin(), it, it + 1);
  m_names.front() = path;
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_names.erase(m_names.begin() + index);
  // Refills the last slot, so the size stays the same.
  m_names.emplace_back();
}

void CRecentFileList::ReadList(const ProfileFile& profile) {
  for (int i = 0; i < GetSize(); ++i) m_names[i] = profile.GetString(m_strSectionName, EntryName(i));
}

bool CRecentFileList::WriteList(ProfileFile& profile) const {
  bool ok = true;
  for (int i = 0; i < GetSize(); ++i) {
    if (m_names[i].empty()) {
      profile.DeleteKey(m_strSectionName, EntryName(i));
    } else {
      // The write stands before ok, so one failure does not keep later entries from being written.
      ok = profile.WriteString(m_strSectionName, EntryName(i), m_names[i]) && ok;
    }
  }
  return ok;
}

}  // namespace platform
