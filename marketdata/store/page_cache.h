#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "bedrin/ptr_hash_tbl.h"
#include "folvane/types.h"
#include "platform/export.h"
#include "page_database.h"
#include "platform/object.h"

class CPageSymbol;
class CLruCache;

// Something a cache holds in memory: a buffer it can load and save. The
// cache owns the item while it is cached and the item owns its buffer.
class QZ_EXPORT CCacheItem : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CCacheItem)

 public:
  ~CCacheItem() override;

  virtual int GetSize() const = 0;
  // Fills the buffer, GetSize() bytes, from where the item keeps its data.
  virtual BOOL LoadData() = 0;
  // Writes the buffer back when it changed, and clears the changed flag.
  virtual BOOL SaveData() = 0;
  // Stamps the time too when the flag is set.
  virtual void SetDirty(BOOL dirty);
  virtual BOOL IsDirty() const { return m_bDirty; }
  virtual std::int32_t GetDirtyTime() const { return m_nDirtyTime; }

  char* Data() { return m_pData.get(); }

 private:
  friend class CLruCache;

  std::unique_ptr<char[]> m_pData;
  std::int32_t m_bDirty = FALSE;
  std::int32_t m_nDirtyTime = 0;
  // The bytes of the budget the item took when it entered.
  std::int32_t m_nCounted = 0;
  // Where the item sits in its cache's list while cached.
  std::list<std::unique_ptr<CCacheItem>>::iterator m_position;
};

// A byte budget over items, least recently used evicted first. Buffers of
// evicted items are reused when big enough; a reused buffer counts as the
// new item's size.
class QZ_EXPORT CLruCache : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CLruCache)

 public:
  CLruCache();
  ~CLruCache() override;
  CLruCache(const CLruCache&) = delete;
  CLruCache& operator=(const CLruCache&) = delete;

  // Budget and free bytes become `bytes`.
  void SetBudget(std::int32_t bytes);
  std::int32_t GetBudget() const { return m_nBudget; }
  std::int32_t GetFreeBytes() const { return m_nFreeBytes; }
  int GetCount() const { return static_cast<int>(m_items.size()); }

  // Saves every item, frees its buffer and releases it; budget and free bytes become 0.
  void Flush();

 protected:
  // Guards the list and, in a derived cache, what goes with it.
  mutable std::recursive_mutex m_lock;

  // Makes room, gives the item a buffer, loads it and puts it first. The
  // item stays with the caller on failure.
  BOOL Insert(std::unique_ptr<CCacheItem>& item);
  void Touch(CCacheItem& item);
  // Out of the list: saved, its size given back, its buffer freed.
  std::unique_ptr<CCacheItem> Evict(CCacheItem& item);
  // Evicted, its buffer freed, and released.
  void Drop(CCacheItem& item);
  // An item that left the list.
  virtual void Release(std::unique_ptr<CCacheItem> item) = 0;

 private:
  std::int32_t m_nBudget = 0;
  std::int32_t m_nFreeBytes = 0;
  std::list<std::unique_ptr<CCacheItem>> m_items;  // most recently used first
};

// The text of one page while it is cached.
class QZ_EXPORT CPageCacheItem : public CCacheItem {
  QZ_DECLARE_DYNAMIC(CPageCacheItem)

 public:
  explicit CPageCacheItem(CPageDatabase* database) : m_pDatabase(database) {}

  int GetSize() const override;
  BOOL LoadData() override;
  BOOL SaveData() override;

  CPageSymbol* m_pPage = nullptr;

 private:
  CPageDatabase* m_pDatabase;
};

// The store's cache of page texts, by page id, reading through to the page
// file: a text not cached is loaded from it, and a changed text is saved to
// it when it leaves. Items are recycled through 100 spare slots.
class QZ_EXPORT CPageCache : public CLruCache {
  QZ_DECLARE_DYNAMIC(CPageCache)

 public:
  static constexpr int kSpareSlots = 100;

  CPageCache();
  ~CPageCache() override;

  // 0 when memory runs out. Loads and saves go through `database`.
  BOOL Init(std::int32_t bytes, CPageDatabase* database);

  // Bytes read or written at a data row and column of the cached text, cut
  // at the page's end; 0 for a removed page, a row beyond the page, a column
  // beyond 79 or a text the cache cannot hold. A write that changes nothing
  // marks nothing.
  int ReadPageText(CPageSymbol& page, int dataRow, int column, int count, char* buffer);
  int WritePageText(CPageSymbol& page, int dataRow, int column, int count, const char* text);

  // The page's text, total rows x 80 bytes, loaded when not cached; null on failure.
  char* GetPageData(CPageSymbol& page);
  void SetPageDirty(CPageSymbol& page, BOOL dirty);
  BOOL IsPageDirty(CPageSymbol& page);
  BOOL IsCached(CPageSymbol& page);
  // With force the page leaves the cache, and the result is whether it had
  // changed. Without, a text changed `maxAge` seconds ago or earlier is
  // saved, and the result is whether it was.
  BOOL AgePage(CPageSymbol& page, BOOL force, int maxAge);

 protected:
  void Release(std::unique_ptr<CCacheItem> item) override;

 private:
  CPageCacheItem* Find(const CPageSymbol& page) const;
  std::unique_ptr<CPageCacheItem> TakeSpare();
  // Into the first empty spare slot, or destroyed when none is empty.
  void Recycle(std::unique_ptr<CPageCacheItem> item);

  std::unique_ptr<CQZPtrHashTbl> m_table;  // page id -> cached item
  std::array<std::unique_ptr<CPageCacheItem>, kSpareSlots> m_spares;
  CPageDatabase* m_pDatabase = nullptr;
};

namespace tessary {

inline constexpr std::int32_t kCacheUnitBytes = 16000;
inline constexpr std::int32_t kMinAutoCacheBytes = 200000;
// The idle save takes texts unchanged for 20 minutes, looking at 20 pages a call.
inline constexpr int kIdleSaveAge = 1200;
inline constexpr int kIdlePagesPerCall = 20;

// The page cache's budget: units x 16000 bytes, or with no units a seventh
// of the machine's memory, at least 200000 bytes; never beyond 32 bits.
QZ_EXPORT std::int32_t PageCacheBudget(int units, std::uint64_t physicalBytes);
QZ_EXPORT std::uint64_t PhysicalMemoryBytes();
// Seconds since 1970 of the wall clock, for the age of changed texts.
std::int32_t NowSeconds();

}  // namespace tessary
