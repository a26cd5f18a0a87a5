/*
 * Holds what the named and the numbered container have in common: file names made from a path, the
 * comparison with the mirror and the delayed sync. For a read-only container, Sync merely notes
 * that names or the whole index are out of date; CheckSync, called before a lookup, then has
 * DoDelaySync do the reading. The stream handlers here are defaults that refuse or do nothing
 * until a container class overrides them.
 */
#include "folvane/qzdffile_base.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "item_name.h"
#include "scratch_random.h"

const char CQZDFFileBase::m_szIdxExt[] = ".idx";
const char CQZDFFileBase::m_szDataExt[] = ".bdf";
const char CQZDFFileBase::m_szMirrorExt[] = ".mir";

CQZDFFileBase::CQZDFFileBase() = default;
CQZDFFileBase::~CQZDFFileBase() = default;

void CQZDFFileBase::ComposeFileName(const char* path, std::string& idxName, std::string& dataName,
                                    std::string& mirrorName) {
  std::string base = path ? path : "";
  std::size_t separator = base.find_last_of("/\\");
  std::size_t dot = base.rfind('.');
  // The ending is cut only if a folder separator comes before the dot: "a/b.x" gives "a/b.idx",
  // while "a.d/b" keeps its dot and gives "a.d/b.idx". A bare "b.x" keeps its ending and gives
  // "b.x.idx".
  if (separator != std::string::npos && dot != std::string::npos && dot > separator) base.erase(dot);
  idxName = base + m_szIdxExt;
  dataName = base + m_szDataExt;
  mirrorName = base + m_szMirrorExt;
}

std::uint64_t CQZDFFileBase::GetFileSize() {
  try {
    if (!m_idxFile.IsOpen() || !m_dataFile.IsOpen()) return 0;
    // The index counts twice because the mirror is a copy of it: 5000 bytes of data and 300 of
    // index give 5600.
    return m_dataFile.GetLength() + 2 * m_idxFile.GetLength();
  } catch (const std::exception&) {
    return 0;
  }
}

BOOL CQZDFFileBase::CompareFile(const char* mirrorName, CDFDiskFile& file) {
  CDFDiskFile mirror;
  // A mirror that cannot be opened counts as equal, while a read error further down counts as
  // different.
  if (!mirror.Open(mirrorName, platform::File::modeRead | platform::File::shareDenyWrite)) return TRUE;
  try {
    std::uint64_t length = mirror.GetLength();
    if (length != file.GetLength()) return FALSE;
    constexpr std::size_t kBlock = 102400;
    std::vector<char> one(kBlock), two(kBlock);
    for (std::uint64_t offset = 0; offset < length; offset += kBlock) {
      std::size_t a = mirror.ReadAt(offset, one.data(), kBlock);
      std::size_t b = file.ReadAt(offset, two.data(), kBlock);
      if (a != b || !std::equal(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(a), two.begin())) return FALSE;
    }
    return TRUE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Gathers names, each once, until a call without a name asks for everything; from then on single
// names add nothing. A writable container ignores the call.
void CQZDFFileBase::Sync(const char* name) {
  if (!m_bReadOnly) return;
  m_bSyncPending = TRUE;
  if (name) {
    if (m_bFullSync) return;
    std::string trimmed = folvane::TrimName(name);
    if (std::find(m_pendingNames.begin(), m_pendingNames.end(), trimmed) == m_pendingNames.end())
      m_pendingNames.push_back(trimmed);
  } else {
    m_bFullSync = TRUE;
    m_pendingNames.clear();
  }
}

BOOL CQZDFFileBase::CheckSync(const char* name) {
  if (!m_bReadOnly || !m_bSyncPending) return TRUE;
  if (!m_bFullSync && name) {
    std::string trimmed = folvane::TrimName(name);
    // A name that nobody reported as changed needs no reading, and the pending ones stay noted for
    // later.
    if (std::find(m_pendingNames.begin(), m_pendingNames.end(), trimmed) == m_pendingNames.end()) return TRUE;
  }
  // One sync settles all pending names. The request is cleared even when it fails, so nothing is
  // tried again until Sync is called anew.
  BOOL result = DoDelaySync();
  m_bSyncPending = FALSE;
  m_bFullSync = FALSE;
  m_pendingNames.clear();
  return result;
}

BOOL CQZDFFileBase::OnGrowStream(CQZDFStream*, int) { return FALSE; }
BOOL CQZDFFileBase::OnShrinkStream(CQZDFStream*, int) { return FALSE; }
void CQZDFFileBase::OnCloseStream(CQZDFStream*) {}
int CQZDFFileBase::OnGetScratchPos() { return 0; }
BOOL CQZDFFileBase::DoDelaySync() { return FALSE; }

void CQZDFFileBase::InvalidateIdxReadCache() { DropCache(m_idxFile, 256 + folvane::NextScratchRandom() % 768); }

void CQZDFFileBase::DropCache(CDFDiskFile& file, int offset) {
  // The page cache here is shared by all processes, so the lock is only a
  // courtesy to readers elsewhere; give up rather than wait for ever.
  constexpr int kTries = 100;
  if (!file.IsOpen()) return;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Taking the lock and releasing it at once is all that is wanted. If each try fails, the
    // pauses add up to at least a tenth of a second before the call returns without a word.
    if (file.TryLockByte(static_cast<std::uint64_t>(offset))) {
      file.UnlockByte(static_cast<std::uint64_t>(offset));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
