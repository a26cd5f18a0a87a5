/*
 * Keeps page texts in memory within a byte budget and gives up the least recently used ones first.
 * GetPageData looks a page up by id in the hash table or inserts a new item, which may evict items
 * from the tail of the list; changed text is written to the page database on the way out. Evicted
 * items go through Release into a few spare slots for reuse. Public methods call each other while
 * holding m_lock, so it must allow the same thread to lock again. Init has to come first, since
 * without a table no page is cached.
 */
#include "page_cache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

#include "cormist/da32.h"
#include "platform/clock.h"
#include "symbols.h"

QZ_IMPLEMENT_DYNAMIC(CCacheItem, platform::CObject)
QZ_IMPLEMENT_DYNAMIC(CLruCache, platform::CObject)
QZ_IMPLEMENT_DYNAMIC(CPageCacheItem, CCacheItem)
QZ_IMPLEMENT_DYNAMIC(CPageCache, CLruCache)

namespace tessary {

// 100 units give 1,600,000 bytes. 200,000 units would give 3,200,000,000 and are cut to
// 2,147,483,647, so the result fits the signed budget. The product is formed in 64 bits for that
// reason.
std::int32_t PageCacheBudget(int units, std::uint64_t physicalBytes) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::uint64_t bytes = units > 0 ? static_cast<std::uint64_t>(units) * kCacheUnitBytes
                                  : std::max<std::uint64_t>(physicalBytes / 7, kMinAutoCacheBytes);
  return static_cast<std::int32_t>(std::min(bytes, kMax));
}

std::uint64_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  // A result of 0 makes the automatic budget fall back to kMinAutoCacheBytes.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::int32_t NowSeconds() {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count();
  return static_cast<std::int32_t>(seconds);
}

}  // namespace tessary

// Items.

CCacheItem::~CCacheItem() = default;

void CCacheItem::SetDirty(BOOL dirty) {
  m_bDirty = dirty ? TRUE : FALSE;
  // Every new change restarts the age that AgePage measures, also when the item was already dirty.
  if (dirty) m_nDirtyTime = tessary::NowSeconds();
}

int CPageCacheItem::GetSize() const { return m_pPage ? m_pPage->TotalRows() * tessary::kPageColumns : 0; }

BOOL CPageCacheItem::LoadData() {
  if (!m_pPage) return FALSE;
  const int size = GetSize();
  // A reused buffer holds another page's text: blank it, in case the page file has none.
  std::memset(Data(), ' ', static_cast<std::size_t>(size));
  if (m_pDatabase && size > 0) m_pDatabase->ReadPageText(*m_pPage, 0, 0, size, Data());
  return TRUE;
}

BOOL CPageCacheItem::SaveData() {
  if (!m_pPage || !IsDirty()) return TRUE;
  // Without a database or rows there is nothing to write, and the item simply becomes unchanged.
  const int size = GetSize();
  if (size > 0 && m_pDatabase && m_pDatabase->WritePageText(*m_pPage, 0, 0, size, Data()) != size)
    return FALSE;  // still changed: a later save tries again
  SetDirty(FALSE);
  return TRUE;
}

// The LRU cache.

CLruCache::CLruCache() = default;

CLruCache::~CLruCache() = default;

void CLruCache::SetBudget(std::int32_t bytes) {
  std::lock_guard hold(m_lock);
  // Counts the whole budget as free, which is right only while the list is empty.
  m_nBudget = bytes;
  m_nFreeBytes = bytes;
}

void CLruCache::Touch(CCacheItem& item) {
  // Splicing moves the list node itself, so m_position stays valid.
  m_items.splice(m_items.begin(), m_items, item.m_position);
}

std::unique_ptr<CCacheItem> CLruCache::Evict(CCacheItem& item) {
  item.SaveData();
  // Ownership moves out before the erase, which would otherwise destroy the item. The bytes
  // returned are those Insert charged, not a new GetSize, so the account balances.
  std::unique_ptr<CCacheItem> out = std::move(*item.m_position);
  m_items.erase(item.m_position);
  m_nFreeBytes += out->m_nCounted;
  return out;
}

void CLruCache::Drop(CCacheItem& item) {
  std::unique_ptr<CCacheItem> out = Evict(item);
  // Frees the text first, so an item waiting as a spare holds no page buffer.
  out->m_pData.reset();
  Release(std::move(out));
}

// On failure the item stays with the caller. With 500 bytes free and 2000 needed, evicting a
// 1000-byte item leaves 1500 and its buffer is freed; evicting a 4000-byte one next ends the loop
// and its buffer is reused.
BOOL CLruCache::Insert(std::unique_ptr<CCacheItem>& item) {
  std::lock_guard hold(m_lock);
  const int need = item->GetSize();
  // A text the whole budget cannot hold would only empty the cache.
  if (need < 0 || need > m_nBudget) return FALSE;
  std::unique_ptr<char[]> buffer;
  while (m_nFreeBytes < need) {
    if (m_items.empty()) return FALSE;
    std::unique_ptr<CCacheItem> out = Evict(*m_items.back());
    // The last one evicted lends its buffer when it is big enough on its own.
    if (m_nFreeBytes >= need && out->m_nCounted >= need) buffer = std::move(out->m_pData);
    out->m_pData.reset();
    Release(std::move(out));
  }
  if (!buffer) {
    try {
      // At least one byte, so a page without rows still gets a non-null pointer; null from
      // GetPageData means failure.
      buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::max(need, 1)));
    } catch (const std::bad_alloc&) {
      cormist::RecordCurrentException();
      return FALSE;
    }
  }
  item->m_pData = std::move(buffer);
  item->m_nCounted = need;
  // Must follow the buffer assignment, because LoadData writes into it.
  item->LoadData();
  m_items.push_front(std::move(item));
  m_items.front()->m_position = m_items.begin();
  m_nFreeBytes -= need;
  return TRUE;
}

void CLruCache::Flush() {
  std::lock_guard hold(m_lock);
  while (!m_items.empty()) Drop(*m_items.front());
  // From here on a text of one byte or more is refused until SetBudget is called.
  m_nBudget = 0;
  m_nFreeBytes = 0;
}

// The page cache.

CPageCache::CPageCache() = default;

// Flushing must happen here: in the base destructor the table and spares are gone and Release no
// longer reaches this class.
CPageCache::~CPageCache() { Flush(); }

BOOL CPageCache::Init(std::int32_t bytes, CPageDatabase* database) {
  std::lock_guard hold(m_lock);
  try {
    m_table = std::make_unique<CQZPtrHashTbl>(kSymbolCodeLength, CQZPtrHashTbl::kMaxBuckets, 46);
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  // Spares keep the database pointer they were created with, so none may carry over to another
  // database.
  for (auto& spare : m_spares) spare.reset();
  m_pDatabase = database;
  SetBudget(bytes);
  return TRUE;
}

CPageCacheItem* CPageCache::Find(const CPageSymbol& page) const {
  void* item = nullptr;
  if (!m_table || !m_table->LookUp(page.Rec().id, item)) return nullptr;
  return static_cast<CPageCacheItem*>(item);
}

std::unique_ptr<CPageCacheItem> CPageCache::TakeSpare() {
  for (auto& spare : m_spares)
    if (spare) return std::move(spare);
  try {
    return std::make_unique<CPageCacheItem>(m_pDatabase);
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return nullptr;
  }
}

void CPageCache::Recycle(std::unique_ptr<CPageCacheItem> item) {
  // If no slot is free, the item is destroyed on return.
  item->m_pPage = nullptr;
  for (auto& spare : m_spares) {
    if (!spare) {
      spare = std::move(item);
      return;
    }
  }
}

void CPageCache::Release(std::unique_ptr<CCacheItem> item) {
  std::unique_ptr<CPageCacheItem> page(static_cast<CPageCacheItem*>(item.release()));
  // The table entry goes before Recycle clears m_pPage, which supplies the key.
  if (page->m_pPage && m_table) m_table->RemoveEntry(page->m_pPage->Rec().id);
  Recycle(std::move(page));
}

// The pointer returned lasts only until the page is evicted, which loading another page can cause;
// ReadPageText and WritePageText therefore hold the lock until their copy is done.
char* CPageCache::GetPageData(CPageSymbol& page) {
  std::lock_guard hold(m_lock);
  if (!m_table) return nullptr;
  if (CPageCacheItem* cached = Find(page)) {
    Touch(*cached);
    return cached->Data();
  }
  std::unique_ptr<CPageCacheItem> item = TakeSpare();
  if (!item) return nullptr;
  item->m_pPage = &page;
  if (!m_table->AddEntry(page.Rec().id, item.get())) {
    Recycle(std::move(item));
    return nullptr;
  }
  CPageCacheItem* raw = item.get();
  std::unique_ptr<CCacheItem> entering(item.release());
  if (!Insert(entering)) {
    // Insert left the item in entering, so the table entry is undone before the item becomes a
    // spare.
    m_table->RemoveEntry(page.Rec().id);
    Recycle(std::unique_ptr<CPageCacheItem>(static_cast<CPageCacheItem*>(entering.release())));
    return nullptr;
  }
  return raw->Data();
}

int CPageCache::ReadPageText(CPageSymbol& page, int dataRow, int column, int count, char* buffer) {
  const int span = tessary::PageTextSpan(page, dataRow, column, count);
  if (span <= 0 || !buffer) return 0;
  std::lock_guard hold(m_lock);
  const char* text = GetPageData(page);
  if (!text) return 0;
  std::memcpy(buffer, text + dataRow * tessary::kPageColumns + column, static_cast<std::size_t>(span));
  return span;
}

int CPageCache::WritePageText(CPageSymbol& page, int dataRow, int column, int count, const char* text) {
  const int span = tessary::PageTextSpan(page, dataRow, column, count);
  if (span <= 0 || !text) return 0;
  std::lock_guard hold(m_lock);
  char* cached = GetPageData(page);
  if (!cached) return 0;
  char* at = cached + dataRow * tessary::kPageColumns + column;
  // Rewriting identical text leaves the page unchanged, which avoids a needless save and does not
  // restart its age; the span is still returned.
  if (std::memcmp(at, text, static_cast<std::size_t>(span)) != 0) {
    std::memcpy(at, text, static_cast<std::size_t>(span));
    SetPageDirty(page, TRUE);
  }
  return span;
}

void CPageCache::SetPageDirty(CPageSymbol& page, BOOL dirty) {
  std::lock_guard hold(m_lock);
  if (CPageCacheItem* item = Find(page)) item->SetDirty(dirty);
}

BOOL CPageCache::IsPageDirty(CPageSymbol& page) {
  std::lock_guard hold(m_lock);
  CPageCacheItem* item = Find(page);
  return item && item->IsDirty();
}

BOOL CPageCache::IsCached(CPageSymbol& page) {
  std::lock_guard hold(m_lock);
  return Find(page) != nullptr;
}

BOOL CPageCache::AgePage(CPageSymbol& page, BOOL force, int maxAge) {
  std::lock_guard hold(m_lock);
  CPageCacheItem* item = Find(page);
  if (!item) return FALSE;
  if (force) {
    // Read before Drop, which saves the text, clears the flag and gives the item away.
    BOOL changed = item->IsDirty();
    Drop(*item);
    return changed;
  }
  if (!item->IsDirty()) return FALSE;
  // With maxAge 1200 and a change at second 1000, second 2199 is too early and 2200 saves. The
  // subtraction is done in 64 bits so it cannot overflow.
  if (std::int64_t{tessary::NowSeconds()} - item->GetDirtyTime() < maxAge) return FALSE;
  item->SaveData();
  return TRUE;
}
