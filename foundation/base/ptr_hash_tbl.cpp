/*
 * Maps fixed-length byte keys to pointers and keeps a copy of each key in its node, so the
 * caller's key buffer may be reused after AddEntry. The methods forward to Core, which reaches the
 * key bytes through CopiedKey. If the constructor runs out of memory, m_core stays null;
 * additions, lookups and iteration then return false and the counts are 0.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "bedrin/ptr_hash_tbl.h"
#include "cormist/da32.h"
#include "ptr_hash_core.h"

struct CQZPtrHashTbl::Node {
  Node* chainNext;
  Node* orderNext;
  void* value;
  // Has room for the longest key whatever length a table uses, so the node size is fixed at
  // compile time.
  unsigned char key[kMaxKeyLength];
};

namespace bedrin::detail {

struct CopiedKey {
  const void* operator()(const CQZPtrHashTbl::Node* node) const { return node->key; }
};

}  // namespace bedrin::detail

struct CQZPtrHashTbl::Core : bedrin::detail::PtrHashCore<Node, bedrin::detail::CopiedKey> {
  using PtrHashCore::PtrHashCore;
};

QZ_IMPLEMENT_DYNAMIC(CQZPtrHashTbl, platform::CObject)

CQZPtrHashTbl::CQZPtrHashTbl() : CQZPtrHashTbl(10, kMaxBuckets, 46) {}

CQZPtrHashTbl::CQZPtrHashTbl(int keyLength, int bucketCount, int blockSize) {
  try {
    // The upper clamp keeps the memcpy in AddEntry inside Node::key.
    m_core = std::make_unique<Core>(std::clamp(keyLength, 0, kMaxKeyLength), bucketCount, blockSize, bedrin::detail::CopiedKey{});
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
  }
}

// Defaulted here, where Core is complete, because std::unique_ptr needs that to delete it.
CQZPtrHashTbl::~CQZPtrHashTbl() = default;

bool CQZPtrHashTbl::AddEntry(const void* key, void* value) {
  if (!m_core) return false;
  try {
    return m_core->Add(key, value, [&](Node* node) {
      std::memcpy(node->key, key, static_cast<std::size_t>(m_core->KeyLength()));
    });
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return false;
  }
}

bool CQZPtrHashTbl::RemoveEntry(const void* key) { return m_core && m_core->Remove(key); }

void CQZPtrHashTbl::RemoveAll() {
  if (m_core) m_core->RemoveAll();
}

bool CQZPtrHashTbl::LookUp(const void* key, void*& value) const {
  Node* node = InternalLookUp(key);
  // On a miss the caller's value is left as it was.
  if (node == nullptr) return false;
  value = node->value;
  return true;
}

bool CQZPtrHashTbl::GetFirstEntry(void*& value) { return m_core && m_core->First(value); }

bool CQZPtrHashTbl::GetNextEntry(void*& value) { return m_core && m_core->Next(value); }

int CQZPtrHashTbl::GetNumberOfEntries() const { return m_core ? m_core->Count() : 0; }

int CQZPtrHashTbl::Hashing(const void* key) const { return m_core ? m_core->Hashing(key) : 0; }

CQZPtrHashTbl::Node* CQZPtrHashTbl::InternalLookUp(const void* key) const {
  return m_core ? m_core->Find(key) : nullptr;
}

int CQZPtrHashTbl::GetBlockCount() const { return m_core ? m_core->BlockCount() : 0; }
