#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>

#include "folvane/item_entry.h"
#include "folvane/qzdffile_base.h"
#include "folvane/qzdfstream.h"
#include "folvane/types.h"
#include "platform/clock.h"
#include "platform/export.h"

// An item or a free block of a numbered container; 12 bytes in the index.
struct QZ_EXPORT CItemEntry2 : folvane::ItemSpan {};

// The items by number, all in one block so that an entry never moves while
// the table stands.
class QZ_EXPORT CItemEntryArray2 {
 public:
  CItemEntryArray2();
  virtual ~CItemEntryArray2();
  CItemEntryArray2(const CItemEntryArray2&) = delete;
  CItemEntryArray2& operator=(const CItemEntryArray2&) = delete;

  // Item i at 1024 + i * itemSize, empty, with itemSize bytes reserved.
  BOOL Init(int count, int itemSize);
  int GetSize() const { return m_count; }
  CItemEntry2* GetAt(int index) const { return &m_block[static_cast<std::size_t>(index)]; }
  // The item number of an entry of the block, or -1.
  int GetItemIndex(const folvane::ItemSpan* entry) const;
  void CleanAll();
  // Takes the records as the table.
  void Assign(std::span<const CItemEntry2> records);

 private:
  std::unique_ptr<CItemEntry2[]> m_block;
  int m_count = 0;
};

// The free blocks of a numbered container in ascending offset.
class QZ_EXPORT CItemEntryList2 {
 public:
  CItemEntryList2();
  virtual ~CItemEntryList2();

  int GetCount() const { return static_cast<int>(m_blocks.size()); }
  std::list<CItemEntry2>& Blocks() { return m_blocks; }
  const std::list<CItemEntry2>& Blocks() const { return m_blocks; }
  void CleanAll() { m_blocks.clear(); }

 private:
  std::list<CItemEntry2> m_blocks;
};

// A container of a fixed number of items known by number, each laid out with
// the same reserved size at creation; items grow and shrink through
// CQZDFStream like those of CQZDFFile.
class QZ_EXPORT CQZDFFile2 : public CQZDFFileBase {
 public:
  static const char m_sSignature[8];  // "QZDF2  " and a zero byte
  static constexpr std::uint32_t kFormatVersion = 200;

  CQZDFFile2();
  ~CQZDFFile2() override;

  // As CQZDFFile::Open; a container that has to be made gets `count` items
  // of `itemSize` bytes.
  BOOL Open(const char* path, int count, int itemSize, int unused, BOOL readOnly, BOOL shared);
  BOOL Create(const char* path, int count, int itemSize, BOOL shared);
  void Close();
  BOOL Flush();
  static BOOL Remove(const char* path);

  int GetNumberOfItem() const { return m_itemTable.GetSize(); }
  BOOL FindItem(int number, CQZDFStream* stream);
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
  BOOL ReadTimeTag(platform::SystemTime& tag);
  void AdjustFileSize();
  BOOL VerifyFile();
  BOOL AllocEntry(CItemEntry2* entry, int length);
  std::optional<CItemEntry2> AllocFromFreeList(int length);
  void AddToFreeList(const CItemEntry2& block);
  void CopyContent(const folvane::ItemSpan& to, const folvane::ItemSpan& from);
  CItemEntry2* LocateItem(int number) const;
  CQZDFStream* IsItemOpen(int number) const;
  void AddItemRef(CQZDFStream* stream, CItemEntry2* entry);
  void ReleaseItemRef(CQZDFStream* stream);

  CItemEntryArray2 m_itemTable;
  CItemEntryList2 m_freeList;
  std::list<CQZDFStream*> m_openStreams;
  std::int32_t m_nDataEnd = 0;
  BOOL m_bDirty = FALSE;
  platform::SystemTime m_timeTag{};
  std::uint32_t m_nFormatVersion = kFormatVersion;
  std::uint32_t m_nUserVersion = 0;

 private:
  IndexLoad LoadIndexFile() override;
  bool IsSoundIndex(std::span<const std::uint8_t> bytes, std::uint64_t dataLength) override;
  BOOL CreateAfresh(const char* path, BOOL shared) override;
  void CloseFiles() override { Abort(FALSE); }

  int m_nCreateCount = 0;  // for a container an open has to make
  int m_nCreateSize = 0;
  BOOL m_bWholeWriteDue = FALSE;  // as in CQZDFFile
};
