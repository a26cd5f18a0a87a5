#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "folvane/df_disk_file.h"
#include "folvane/types.h"
#include "platform/export.h"

class CQZDFStream;

// What both container kinds share: the index and data files, the read-only
// and shared modes, and the delayed sync of shared readers. A container P is
// P.idx (index), P.bdf (item bytes) and P.mir (a copy of the index made at
// every close).
class QZ_EXPORT CQZDFFileBase {
 public:
  static const char m_szIdxExt[];
  static const char m_szDataExt[];
  static const char m_szMirrorExt[];

  CQZDFFileBase();
  virtual ~CQZDFFileBase();
  CQZDFFileBase(const CQZDFFileBase&) = delete;
  CQZDFFileBase& operator=(const CQZDFFileBase&) = delete;

  // The three file names of the container at `path`. An extension is dropped
  // when the last dot follows the last separator ('/' or '\'); a path without
  // a separator keeps its dot.
  static void ComposeFileName(const char* path, std::string& idxName, std::string& dataName,
                              std::string& mirrorName);

  // The data file's size plus twice the index file's (room for the mirror);
  // 0 when a size cannot be had.
  std::uint64_t GetFileSize();
  BOOL IsSharedFile() const { return m_bShared; }
  BOOL IsReadOnlySharedFile() const { return m_bShared && m_bReadOnly; }

  // A shared reader asks for a reload of the index before the item `name` (or,
  // with null, anything) is next used. Nothing for a writable container.
  void Sync(const char* name);
  // Runs the pending sync that concerns `name` (any, with null).
  BOOL CheckSync(const char* name);

  virtual BOOL OnGrowStream(CQZDFStream* stream, int length);
  virtual BOOL OnShrinkStream(CQZDFStream* stream, int length);
  virtual void OnCloseStream(CQZDFStream* stream);
  // A byte from 256 to 1023 of the data file whose lock drops cached data.
  virtual int OnGetScratchPos();
  virtual BOOL DoDelaySync();

 protected:
  // TRUE when there is no readable mirror, or it holds the same bytes as `file`.
  static BOOL CompareFile(const char* mirrorName, CDFDiskFile& file);
  // Locks and unlocks a random byte of 256-1023 of the index file (shared
  // readers, before they read it).
  void InvalidateIdxReadCache();
  static void DropCache(CDFDiskFile& file, int offset);

  CDFDiskFile m_idxFile;
  CDFDiskFile m_dataFile;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bSyncPending = FALSE;
  BOOL m_bShared = FALSE;
  std::list<std::string> m_pendingNames;
  BOOL m_bFullSync = FALSE;

 private:
  friend class CQZDFStream;
};
