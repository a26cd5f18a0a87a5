#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "folvane/item_entry.h"
#include "folvane/qzdffile_base.h"
#include "folvane/qzdfstream.h"
#include "folvane/types.h"
#include "platform/clock.h"
#include "platform/export.h"

// A container of named items (at most 32 characters, trimmed of white space,
// case-sensitive), each a byte stream that grows and shrinks on its own.
class QZ_EXPORT CQZDFFile : public CQZDFFileBase {
 public:
  static const char m_sSignature[8];  // "QZDF   " and a zero byte
  static constexpr std::uint32_t kFormatVersion = 201;

  CQZDFFile();
  ~CQZDFFile() override;

  // A writable open creates the container when its files are missing, fails
  // (changing nothing) when another process holds them, and when they cannot
  // be read or restored from the mirror moves them aside to P.idx.bad,
  // P.bdf.bad, P.mir.bad (or .bad2, ...) and creates the container afresh.
  BOOL Open(const char* path, int unused, BOOL readOnly, BOOL shared);
  // A new empty container; replaces files of that name.
  BOOL Create(const char* path, BOOL shared);
  void Close();
  BOOL Flush(BOOL mirror);

  static BOOL Remove(const char* path);
  static BOOL Rename(const char* oldPath, const char* newPath);
  // Rewrites the closed container at `path` without its free space. Either the
  // old or the packed container stays whole, whatever fails; FALSE when it was
  // not packed.
  static BOOL Pack(const char* path);
  // Puts the closed container at `packedPath` (all three files, its base name
  // starting with "ttt", in the same folder) in place of the one at `path`
  // with the pack's swap: a swap cut short is finished by the next writable
  // open, so that open finds all the old files or all the new ones.
  static BOOL SwapIn(const char* path, const char* packedPath);
  static BOOL CheckValidName(const char* name);

  void SetHeaderUpdateMode(BOOL mode);
  BOOL GetHeaderUpdateMode() const { return m_bHeaderUpdateMode; }
  void SetFlushMode(BOOL mode);
  BOOL GetFlushMode() const { return m_bFlushMode; }

  int GetNumberOfItem();
  BOOL GetItemName(int index, char* name);
  BOOL FindItem(const char* name, CQZDFStream* stream);
  BOOL AddItem(const char* name, CQZDFStream* stream, int size);
  BOOL RemoveItem(const char* name);

  BOOL SetType(const char* type);
  void GetType(char* buffer) const;
  void SetDiskAllocBoundary(int bytes);
  int GetDiskAllocBoundary() const { return m_nAllocBoundary; }
  void SetUserVersion(std::uint32_t version);
  std::uint32_t GetUserVersion() const { return m_nUserVersion; }

  BOOL OnGrowStream(CQZDFStream* stream, int length) override;
  BOOL OnShrinkStream(CQZDFStream* stream, int length) override;
  void OnCloseStream(CQZDFStream* stream) override;
  int OnGetScratchPos() override;
  BOOL DoDelaySync() override;

  explicit operator bool() const { return m_dataFile.IsOpen(); }

 protected:
  void Abort(BOOL remove);
  BOOL ReadIdx();
  BOOL WriteIdx(int index);  // -1: the whole index
  void BuildMap();
  void FixupTable();
  void AdjustFileSize();
  BOOL VerifyFile();
  CItemEntry* AllocEntry(CItemEntry* old, int length, const char* name);
  std::unique_ptr<CItemEntry> AllocFromFreeList(int length);
  void AddToFreeList(std::unique_ptr<CItemEntry> block);
  void CopyContent(CItemEntry* to, CItemEntry* from);
  int CalcAllocSize(int length) const;
  CItemEntry* LocateItem(const char* name) const;
  int LocateItemGetIndex(const char* name) const;
  CQZDFStream* IsItemOpen(const char* name) const;
  void AddItemRef(CQZDFStream* stream, CItemEntry* entry);
  void ReleaseItemRef(CQZDFStream* stream);

  static BOOL CheckPack(const char* path, BOOL& hasFreeBlocks);
  BOOL ReadFreeListCount(std::uint32_t& count);
  BOOL ReadTimeTag(platform::SystemTime& tag);
  BOOL ReloadFileForSync();

  CItemEntryArray m_itemTable;
  CItemEntryList m_freeList;
  std::list<CQZDFStream*> m_openStreams;
  std::string m_strType;
  std::int32_t m_nDataEnd = 0;
  BOOL m_bDirty = FALSE;
  std::int32_t m_nAllocBoundary = 1024;
  platform::SystemTime m_timeTag{};
  BOOL m_bHeaderUpdateMode = TRUE;
  BOOL m_bFlushMode = TRUE;
  CItemEntryMap m_map;
  std::uint32_t m_nFormatVersion = kFormatVersion;
  std::uint32_t m_nUserVersion = 0;

 private:
  enum class OpenMode { normal, existingOnly };

  BOOL OpenContainer(const char* path, BOOL readOnly, BOOL shared, OpenMode mode);
  IndexLoad LoadIndexFile() override;
  bool IsSoundIndex(std::span<const std::uint8_t> bytes, std::uint64_t dataLength) override;
  BOOL CreateAfresh(const char* path, BOOL shared) override { return Create(path, shared); }
  void CloseFiles() override { Abort(FALSE); }
  void InstallTable(std::vector<CItemEntry>& items, std::vector<CItemEntry>& blocks);
  void DetachAll();

  // The file's item table no longer matches the one in memory record for
  // record (a failed or skipped write, entries dropped on reading): the next
  // write must be a whole one.
  BOOL m_bWholeWriteDue = FALSE;
  // What the index file holds, so a write skips an unchanged header and the
  // length query: a header of zero bytes and a length of -1 mean unknown.
  std::vector<std::uint8_t> m_headerOnDisk;
  std::int64_t m_nIdxLength = -1;
};
