#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <string>

#include "folvane/df_disk_file.h"
#include "folvane/types.h"
#include "platform/export.h"
#include "platform/object.h"

class CQZDFStream;

// What both container kinds share: the index and data files, the read-only
// and shared modes, and the delayed sync of shared readers. A container P is
// P.idx (index), P.bdf (item bytes) and P.mir (a copy of the index made at
// every close).
class QZ_EXPORT CQZDFFileBase : public platform::CObject {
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
  enum class IndexLoad { ok, ioError, damaged };

  // What a writable open needs of a container kind.
  virtual IndexLoad LoadIndexFile() = 0;  // from the open index file
  virtual bool IsSoundIndex(std::span<const std::uint8_t> bytes, std::uint64_t dataLength) = 0;
  virtual BOOL CreateAfresh(const char* path, BOOL shared) = 0;
  virtual void CloseFiles() = 0;  // Abort without removing

  // The writable open of both kinds: creates the container when its files
  // are missing, fails (changing nothing) when they are held elsewhere or
  // cannot be read, takes a sound mirror that differs from the index, and
  // moves a container whose index is damaged aside before creating it afresh.
  // With `createsNothing` (packing) it never creates or moves anything.
  BOOL OpenWritableFiles(const char* path, BOOL shared, bool createsNothing);
  // The read-only open of both kinds: opens the files and loads the index;
  // closes them again when either fails.
  BOOL OpenReadOnlyFiles(const char* path, BOOL shared);
  // Opens new, sized index and data files in place of any of that name;
  // FALSE leaves what was opened for the caller's abort to remove.
  BOOL CreateFiles(const char* path, BOOL shared, std::uint64_t dataLength);
  // Closes both files and, with `remove`, deletes them.
  void CloseDiskFiles(BOOL remove);
  // Deletes a file when it can; a file that stays is no failure here.
  static void TryRemove(const std::string& path);
  // A stream left without its container.
  static void DetachStream(CQZDFStream& stream);
  // TRUE when the container is read-only or its data file is `dataEnd` bytes long.
  BOOL DataFileEndsAt(std::int32_t dataEnd);

  // TRUE when there is no readable mirror, or it holds the same bytes as `file`.
  static BOOL CompareFile(const char* mirrorName, CDFDiskFile& file);
  // Locks and unlocks a random byte of 256-1023 of the index file (shared
  // readers, before they read it).
  void InvalidateIdxReadCache();
  static void DropCache(CDFDiskFile& file, int offset);
  static unsigned ShareFlags(BOOL readOnly, BOOL shared);
  static unsigned DataHint(BOOL readOnly, BOOL shared);

  CDFDiskFile m_idxFile;
  CDFDiskFile m_dataFile;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bSyncPending = FALSE;
  BOOL m_bShared = FALSE;
  std::list<std::string> m_pendingNames;
  BOOL m_bFullSync = FALSE;

 private:
  friend class CQZDFStream;

  bool MirrorIsSound(const std::string& mirrorName);
  BOOL MoveAsideAndCreate(const char* path, BOOL shared);
};
