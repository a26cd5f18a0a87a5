// The writable open both container kinds share.
#include <string>

#include "container_names.h"
#include "cormist/da32.h"
#include "folvane/qzdffile_base.h"
#include "index_format.h"
#include "pack_swap.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/set_aside.h"

using platform::File;
using platform::FileException;

// A shared writer keeps other writers out but admits readers. A shared reader denies nothing,
// because denying writes would clash with a writer that has the files open.
unsigned CQZDFFileBase::ShareFlags(BOOL readOnly, BOOL shared) {
  if (!shared) return File::shareExclusive;
  return readOnly ? File::shareDenyNone : File::shareDenyWrite;
}

unsigned CQZDFFileBase::DataHint(BOOL readOnly, BOOL shared) {
  return CDFDiskFile::hintRandom | (shared && !readOnly ? unsigned{CDFDiskFile::hintSharedWriter} : 0u);
}

BOOL CQZDFFileBase::OpenWritableFiles(const char* path, BOOL shared, bool createsNothing) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  folvane::ContainerNames names(path);
  m_bReadOnly = FALSE;
  m_bShared = shared ? TRUE : FALSE;
  // A pack swap that stopped halfway is finished before the files are looked for; otherwise a file
  // still under its packed name would seem lost and the container could be moved aside.
  if (!folvane::FinishPackSwap(names)) return FALSE;
  bool haveIdx = fs.Exists(names.idx);
  bool haveData = fs.Exists(names.data);
  bool haveMirror = fs.Exists(names.mirror);
  // A mirror on its own does not count as a container, so this case creates afresh too.
  if (!haveIdx && !haveData) return createsNothing ? FALSE : CreateAfresh(path, shared);
  if (!haveIdx && haveData && haveMirror) {
    try {
      // The restored index gets no special treatment: it is opened and loaded below like any
      // other.
      fs.Copy(names.mirror, names.idx);
    } catch (const std::exception&) {
      return FALSE;
    }
  } else if (!haveIdx || !haveData) {
    return createsNothing ? FALSE : MoveAsideAndCreate(path, shared);
  }

  // A file held elsewhere or refused to us is left as it is.
  unsigned flags = File::modeReadWrite | ShareFlags(FALSE, shared);
  if (!m_idxFile.OpenWithHint(names.idx.c_str(), flags, CDFDiskFile::hintSequential, nullptr) ||
      !m_dataFile.OpenWithHint(names.data.c_str(), flags, DataHint(FALSE, shared), nullptr)) {
    CloseFiles();
    return FALSE;
  }
  if (!CompareFile(names.mirror.c_str(), m_idxFile) && MirrorIsSound(names.mirror)) {
    // Our own handle denies writing to others, so the index is closed for the copy and opened
    // again afterwards. The data file stays open and keeps the container held meanwhile.
    m_idxFile.Close();
    try {
      fs.Copy(names.mirror, names.idx);
    } catch (const std::exception&) {
      CloseFiles();
      return FALSE;
    }
    if (!m_idxFile.OpenWithHint(names.idx.c_str(), flags, CDFDiskFile::hintSequential, nullptr)) {
      CloseFiles();
      return FALSE;
    }
  }
  IndexLoad load = LoadIndexFile();
  if (load == IndexLoad::ok) return TRUE;
  CloseFiles();
  // An I/O error says nothing about the index's content, so only a damaged one leads to moving the
  // files aside.
  if (load == IndexLoad::ioError || createsNothing) return FALSE;
  return MoveAsideAndCreate(path, shared);
}

// A mirror that differs from the index replaces it only when it is an index
// itself: a half-written mirror must not win over a sound index.
bool CQZDFFileBase::MirrorIsSound(const std::string& mirrorName) {
  CDFDiskFile mirror;
  if (!mirror.Open(mirrorName.c_str(), File::modeRead | File::shareDenyWrite)) return false;
  try {
    std::vector<std::uint8_t> bytes = folvane::ReadWholeFile(mirror);
    // The blocks are measured against the open data file, so m_dataFile must be open before this
    // is called.
    return IsSoundIndex(bytes, m_dataFile.GetLength());
  } catch (const std::exception&) {
    return false;
  }
}

BOOL CQZDFFileBase::MoveAsideAndCreate(const char* path, BOOL shared) {
  platform::FileSystem& fs = platform::CurrentFileSystem();
  folvane::ContainerNames names(path);
  const std::string* files[] = {&names.idx, &names.data, &names.mirror};
  // One suffix serves all three files, so what is moved aside stays together as a set.
  std::string suffix = platform::FreeAsideSuffix(fs, files);
  try {
    for (const std::string* file : files)
      if (fs.Exists(*file)) fs.Rename(*file, *file + suffix);
  } catch (const std::exception&) {
    return FALSE;
  }
  // The open can still succeed after this, so the old container's trouble is recorded here, under
  // the index's name, and not through the return value.
  FileException why(FileException::invalidFile, 0, names.idx);
  _da32SetErrException(&why, __FILE__, __LINE__);
  return CreateAfresh(path, shared);
}
