// Open, create, flush and close of a named container.
#include "folvane/qzdffile.h"

#include <cstring>

#include "container_names.h"
#include "cormist/da32.h"
#include "index_format.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"

using platform::File;
using platform::FileException;

using Names = folvane::ContainerNames;

// Opens, creates, flushes and closes a container kept as an index file, a data file and a mirror
// copy of the index. Opening or creating first closes whatever this object still has open. A
// change marks the index dirty and WriteIdx puts it on disk; the flush and header update modes let
// a caller hold those writes back for a while. Close writes what is due, renews the mirror and
// leaves the rest to Abort, which empties the tables and closes the files.
const char CQZDFFile::m_sSignature[8] = {'Q', 'Z', 'D', 'F', ' ', ' ', ' ', '\0'};

CQZDFFile::CQZDFFile() = default;

CQZDFFile::~CQZDFFile() { Close(); }

BOOL CQZDFFile::Open(const char* path, int, BOOL readOnly, BOOL shared) {
  return OpenContainer(path, readOnly, shared, OpenMode::normal);
}

BOOL CQZDFFile::OpenContainer(const char* path, BOOL readOnly, BOOL shared, OpenMode mode) {
  if (m_idxFile.IsOpen()) Close();
  if (!readOnly) return OpenWritableFiles(path, shared, mode == OpenMode::existingOnly);
  return OpenReadOnlyFiles(path, shared);
}

bool CQZDFFile::IsSoundIndex(std::span<const std::uint8_t> bytes, std::uint64_t dataLength) {
  return folvane::ParseIndex(bytes, true, dataLength).has_value();
}

BOOL CQZDFFile::Create(const char* path, BOOL shared) {
  if (m_idxFile.IsOpen()) Close();
  if (!CreateFiles(path, shared, folvane::kFirstDataOffset)) {
    // Abort closes whatever CreateFiles had opened and passes on the wish to delete the files.
    Abort(TRUE);
    return FALSE;
  }
  m_nDataEnd = folvane::kFirstDataOffset;
  m_bDirty = TRUE;
  return WriteIdx(-1);
}

void CQZDFFile::Close() {
  if (!m_idxFile.IsOpen()) return;
  // Flush returns at once while flush mode is off, so changes held back by the caller would be
  // lost here without this.
  m_bFlushMode = TRUE;
  Flush(TRUE);
  Abort(FALSE);
}

BOOL CQZDFFile::Flush(BOOL mirror) {
  if (m_bReadOnly || !m_bFlushMode || !m_idxFile.IsOpen()) return TRUE;
  // WriteIdx only notes a change while header updates are off, so they are turned on for this one
  // write and the caller's choice is put back at the end.
  BOOL mode = m_bHeaderUpdateMode;
  m_bHeaderUpdateMode = TRUE;
  BOOL result = WriteIdx(-1);
  if (result) {
    try {
      m_idxFile.Flush();
      m_dataFile.Flush();
    } catch (const std::exception&) {
      result = FALSE;
    }
  }
  if (result && mirror) {
    Names names(m_idxFile.GetFilePath().c_str());
    platform::FileSystem& fs = platform::CurrentFileSystem();
    try {
      // The mirror is made from the bytes read back after the flush. A mirror that cannot be
      // written does not change the result, which speaks for the index and data files alone.
      std::vector<std::uint8_t> bytes = folvane::ReadWholeFile(m_idxFile);
      std::unique_ptr<File> copy = fs.Open(names.mirror, File::modeReadWrite | File::modeCreate | File::shareExclusive);
      copy->WriteAt(0, bytes.data(), bytes.size());
      copy->Flush();
    } catch (const std::exception&) {
      // A mirror that is not whole must not be taken for one.
      TryRemove(names.mirror);
    }
  }
  m_bHeaderUpdateMode = mode;
  return result;
}

void CQZDFFile::Abort(BOOL remove) {
  // Streams point at entries of the item table, so they are cut loose before the table is emptied.
  DetachAll();
  m_itemTable.CleanAll();
  m_freeList.CleanAll();
  m_map.RemoveAll();
  m_nDataEnd = 0;
  m_bDirty = FALSE;
  m_bWholeWriteDue = FALSE;
  // An empty header and a length of -1 mean "not known", so the next WriteIdx writes the header
  // and asks the file for its length.
  m_headerOnDisk.clear();
  m_nIdxLength = -1;
  CloseDiskFiles(remove);
}

void CQZDFFile::DetachAll() {
  for (CQZDFStream* stream : m_openStreams) {
    DetachStream(*stream);
    stream->m_strName.clear();
  }
  m_openStreams.clear();
}

namespace {

// Applies `action` to the index, data and mirror names in this order; FALSE at
// the first failure.
template <typename Action>
BOOL ForEachFile(const char* path, Action action) {
  folvane::ContainerNames names(path);
  try {
    for (const std::string* name : {&names.idx, &names.data, &names.mirror}) action(*name);
  } catch (const std::exception&) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL CQZDFFile::Remove(const char* path) {
  return ForEachFile(path, [](const std::string& name) { platform::CurrentFileSystem().Remove(name); });
}

BOOL CQZDFFile::Rename(const char* oldPath, const char* newPath) {
  folvane::ContainerNames target(newPath);
  const std::string* targets[] = {&target.idx, &target.data, &target.mirror};
  int next = 0;
  // The counter steps along with ForEachFile's order, so the second call renames the old data file
  // to targets[1], the new data name.
  return ForEachFile(oldPath, [&](const std::string& name) { platform::CurrentFileSystem().Rename(name, *targets[next++]); });
}

void CQZDFFile::SetHeaderUpdateMode(BOOL mode) {
  // Any nonzero value becomes TRUE, or a mode of 2 would differ from a stored TRUE and count as a
  // change.
  mode = mode ? TRUE : FALSE;
  if (mode == m_bHeaderUpdateMode) return;
  m_bHeaderUpdateMode = mode;
  if (mode && !m_bReadOnly && m_idxFile.IsOpen() && m_bDirty) WriteIdx(-1);
}

void CQZDFFile::SetFlushMode(BOOL mode) {
  mode = mode ? TRUE : FALSE;
  if (mode == m_bFlushMode) return;
  m_bFlushMode = mode;
  if (mode && !m_bReadOnly && m_idxFile.IsOpen()) Flush(FALSE);
}

BOOL CQZDFFile::SetType(const char* type) {
  m_strType = type ? type : "";
  m_bDirty = TRUE;
  return WriteIdx(-1);
}

// The caller's buffer must hold the text and its closing zero: a type of 3 characters needs 4
// bytes.
void CQZDFFile::GetType(char* buffer) const { std::memcpy(buffer, m_strType.c_str(), m_strType.size() + 1); }

void CQZDFFile::SetDiskAllocBoundary(int bytes) {
  if (bytes == m_nAllocBoundary) return;
  m_nAllocBoundary = bytes;
  // CalcAllocSize uses the new boundary at once, while the index file gets it with the next write.
  m_bDirty = TRUE;
}

void CQZDFFile::SetUserVersion(std::uint32_t version) {
  m_nUserVersion = version;
  m_bDirty = TRUE;
}

BOOL CQZDFFile::VerifyFile() { return DataFileEndsAt(m_nDataEnd); }
