// Opening, creating and closing the index and data files, for both kinds.
#include "container_names.h"
#include "folvane/qzdffile_base.h"
#include "folvane/qzdfstream.h"
#include "index_format.h"
#include "platform/disk_file.h"

using platform::File;

// The index is loaded only once both files are open. A failure at any step closes whatever was
// opened, so the object is never left half open.
BOOL CQZDFFileBase::OpenReadOnlyFiles(const char* path, BOOL shared) {
  folvane::ContainerNames names(path);
  m_bReadOnly = TRUE;
  m_bShared = shared ? TRUE : FALSE;
  unsigned flags = File::modeRead | ShareFlags(TRUE, shared);
  if (!m_idxFile.OpenWithHint(names.idx.c_str(), flags, CDFDiskFile::hintSequential, nullptr) ||
      !m_dataFile.OpenWithHint(names.data.c_str(), flags, DataHint(TRUE, shared), nullptr) ||
      LoadIndexFile() != IndexLoad::ok) {
    CloseFiles();
    return FALSE;
  }
  return TRUE;
}

// Existing files of these names are emptied by modeCreate. When shared, other openers may read but
// not write. On FALSE a file may still be open, and closing or removing it is left to the caller.
BOOL CQZDFFileBase::CreateFiles(const char* path, BOOL shared, std::uint64_t dataLength) {
  folvane::ContainerNames names(path);
  unsigned flags = File::modeReadWrite | File::modeCreate | (shared ? File::shareDenyWrite : File::shareExclusive);
  m_bReadOnly = FALSE;
  m_bShared = shared ? TRUE : FALSE;
  if (!m_idxFile.OpenWithHint(names.idx.c_str(), flags, CDFDiskFile::hintSequential, nullptr) ||
      !m_dataFile.OpenWithHint(names.data.c_str(), flags, DataHint(FALSE, shared), nullptr))
    return FALSE;
  try {
    // Both files get their starting size at once; the index is sized to the point where its body
    // begins.
    m_dataFile.SetLength(dataLength);
    m_idxFile.SetLength(folvane::kBodyOffset);
  } catch (const std::exception&) {
    return FALSE;
  }
  return TRUE;
}

void CQZDFFileBase::CloseDiskFiles(BOOL remove) {
  // The paths are copied before closing because a closed file reports an empty one. Both files are
  // closed before either is removed, as Windows refuses to delete a file opened without delete
  // sharing.
  std::string idx = m_idxFile.GetFilePath();
  std::string data = m_dataFile.GetFilePath();
  m_idxFile.Close();
  m_dataFile.Close();
  if (!remove) return;
  for (const std::string& name : {idx, data})
    if (!name.empty()) TryRemove(name);
}

// Removal is best effort: a missing or locked file must not turn cleanup into an exception.
void CQZDFFileBase::TryRemove(const std::string& path) {
  try {
    platform::CurrentFileSystem().Remove(path);
  } catch (const std::exception&) {
  }
}

// Leaves the stream without owner or entry, so it holds no pointer to an entry the container may
// free.
void CQZDFFileBase::DetachStream(CQZDFStream& stream) {
  stream.m_pOwner = nullptr;
  stream.m_pEntry = nullptr;
  stream.m_nPosition = 0;
}

// A read-only container is not checked at all. A failed length query counts as a mismatch, and so
// does a negative `dataEnd`: -1 converts to the largest 64-bit value.
BOOL CQZDFFileBase::DataFileEndsAt(std::int32_t dataEnd) {
  if (m_bReadOnly) return TRUE;
  try {
    return m_dataFile.GetLength() == static_cast<std::uint64_t>(dataEnd);
  } catch (const std::exception&) {
    return FALSE;
  }
}
