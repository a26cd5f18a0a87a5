#pragma once

// The recent files: the newest first, at most N, kept in the profile under a
// section of their own as "File1" ... "FileN".

#include <string>
#include <vector>

#include "platform/export.h"

namespace platform {

class ProfileFile;

class QZ_EXPORT CRecentFileList {
 public:
  CRecentFileList(unsigned start, std::string section, std::string entryFormat, int size);

  int GetSize() const { return static_cast<int>(m_names.size()); }
  // "" for an empty slot.
  const std::string& operator[](int index) const { return m_names[index]; }
  // Puts the path on top; a path already listed moves there.
  virtual void Add(const std::string& path);
  virtual void Remove(int index);

  void ReadList(const ProfileFile& profile);
  // Writes every slot: filled ones as keys, empty ones removed.
  bool WriteList(ProfileFile& profile) const;

  unsigned m_nStart;  // the command id of the first entry
  std::string m_strSectionName;
  std::string m_strEntryFormat;  // with one "%d", counted from 1

 private:
  std::string EntryName(int index) const;
  std::vector<std::string> m_names;
};

}  // namespace platform
