/*
 * Keeps item entries in an array that owns them and in a hash table that finds them by name. The
 * table holds plain pointers and reads the name out of the entry itself. An entry must therefore
 * leave the table, or be exchanged through ReplaceEntry, before it is destroyed, and its name must
 * not change while it is mapped.
 */
#include "folvane/item_entry.h"

#include <algorithm>
#include <cstring>

namespace {

std::string_view NameOf(const CItemEntry* entry) { return entry->m_szName; }

}  // namespace

CItemEntryArray::CItemEntryArray() { m_entries.reserve(100); }
CItemEntryArray::~CItemEntryArray() = default;

CItemEntry* CItemEntryArray::Add(std::unique_ptr<CItemEntry> entry) {
  m_entries.push_back(std::move(entry));
  return m_entries.back().get();
}

// The displaced entry goes back to the caller still alive, as CItemEntryMap::ReplaceEntry needs it
// to find the bucket.
std::unique_ptr<CItemEntry> CItemEntryArray::Replace(int index, std::unique_ptr<CItemEntry> entry) {
  std::swap(m_entries[static_cast<std::size_t>(index)], entry);
  return entry;
}

// Later entries move down by one index; the entries themselves stay where they are in memory.
std::unique_ptr<CItemEntry> CItemEntryArray::RemoveAt(int index) {
  auto at = m_entries.begin() + index;
  std::unique_ptr<CItemEntry> entry = std::move(*at);
  m_entries.erase(at);
  return entry;
}

void CItemEntryArray::CleanAll() { m_entries.clear(); }

CItemEntryList::CItemEntryList() = default;
CItemEntryList::~CItemEntryList() = default;

CItemEntryMap::CItemEntryMap() { InitHashTable(17); }
CItemEntryMap::~CItemEntryMap() = default;

// Bytes above 127 count as negative whatever the sign of plain char. "ab" gives 97 * 33 + 98 =
// 3299, which is bucket 1 of 17.
std::uint32_t CItemEntryMap::HashKey(std::string_view name) {
  std::uint32_t h = 0;
  for (char c : name) h = h * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
  return h;
}

void CItemEntryMap::InitHashTable(std::uint32_t buckets) {
  // At least one bucket is kept, since the lookups take the hash modulo the bucket count.
  m_buckets.assign(std::max<std::uint32_t>(buckets, 1), {});
  m_count = 0;
}

BOOL CItemEntryMap::SetAt(CItemEntry* entry) {
  if (Lookup(NameOf(entry))) return FALSE;
  m_buckets[HashKey(NameOf(entry)) % m_buckets.size()].push_back(entry);
  ++m_count;
  return TRUE;
}

CItemEntry* CItemEntryMap::Lookup(std::string_view name) const {
  for (CItemEntry* entry : m_buckets[HashKey(name) % m_buckets.size()])
    if (NameOf(entry) == name) return entry;
  return nullptr;
}

BOOL CItemEntryMap::RemoveKey(std::string_view name) {
  auto& bucket = m_buckets[HashKey(name) % m_buckets.size()];
  auto at = std::find_if(bucket.begin(), bucket.end(), [&](CItemEntry* e) { return NameOf(e) == name; });
  if (at == bucket.end()) return FALSE;
  bucket.erase(at);
  --m_count;
  return TRUE;
}

// Only the bucket of the old name is searched, so the new entry must carry the same name or later
// lookups would miss it. Nothing happens when `old` is not mapped.
void CItemEntryMap::ReplaceEntry(const CItemEntry* old, CItemEntry* entry) {
  for (CItemEntry*& mapped : m_buckets[HashKey(NameOf(old)) % m_buckets.size()])
    if (mapped == old) {
      mapped = entry;
      return;
    }
}

void CItemEntryMap::RemoveAll() {
  for (auto& bucket : m_buckets) bucket.clear();
  m_count = 0;
}
