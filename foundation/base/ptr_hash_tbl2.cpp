/*
 * Maps keys to objects that carry their own key: a node stores just the object pointer, and
 * ObjectKey finds the key bytes at a fixed offset inside the object. An object must therefore
 * outlive its entry, and its key bytes must not change while it is in the table. A failed
 * allocation in the constructor leaves m_core null, which the methods answer with false or 0.
 */
#include <algorithm>
#include <new>

#include "bedrin/ptr_hash_tbl.h"
#include "cormist/da32.h"
#include "ptr_hash_core.h"

struct CQZPtrHashTbl2::Node {
  Node* chainNext;
  Node* orderNext;
  void* value;  // the object, which holds the key
};

namespace bedrin::detail {

struct ObjectKey {
  const void* operator()(const CQZPtrHashTbl2::Node* node) const {
    // With offset 12, an object at address p has its key at p + 12.
    return static_cast<const unsigned char*>(node->value) + offset;
  }
  int offset;
};

}  // namespace bedrin::detail

struct CQZPtrHashTbl2::Core : bedrin::detail::PtrHashCore<Node, bedrin::detail::ObjectKey> {
  using PtrHashCore::PtrHashCore;
};

QZ_IMPLEMENT_DYNAMIC(CQZPtrHashTbl2, platform::CObject)

CQZPtrHashTbl2::CQZPtrHashTbl2() : CQZPtrHashTbl2(0, 4, kMaxBuckets, 46) {}

CQZPtrHashTbl2::CQZPtrHashTbl2(int keyOffset, int keyLength, int bucketCount, int blockSize) {
  try {
    // The length has no upper limit here, since no key is copied into a node.
    m_core = std::make_unique<Core>(std::max(keyLength, 0), bucketCount, blockSize,
                                    bedrin::detail::ObjectKey{std::max(keyOffset, 0)});
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
  }
}

CQZPtrHashTbl2::~CQZPtrHashTbl2() = default;

bool CQZPtrHashTbl2::AddEntry(const void* key, void* object) {
  if (!m_core) return false;
  try {
    // Nothing is copied, but key must equal the bytes inside object, because later comparisons
    // read those.
    return m_core->Add(key, object, [](Node*) {});
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return false;
  }
}

bool CQZPtrHashTbl2::RemoveEntry(const void* key) { return m_core && m_core->Remove(key); }

void CQZPtrHashTbl2::RemoveAll() {
  if (m_core) m_core->RemoveAll();
}

bool CQZPtrHashTbl2::LookUp(const void* key, void*& object) const {
  Node* node = InternalLookUp(key);
  if (node == nullptr) return false;
  object = node->value;
  return true;
}

bool CQZPtrHashTbl2::GetFirstEntry(void*& object) { return m_core && m_core->First(object); }

bool CQZPtrHashTbl2::GetNextEntry(void*& object) { return m_core && m_core->Next(object); }

int CQZPtrHashTbl2::GetNumberOfEntries() const { return m_core ? m_core->Count() : 0; }

int CQZPtrHashTbl2::Hashing(const void* key) const { return m_core ? m_core->Hashing(key) : 0; }

CQZPtrHashTbl2::Node* CQZPtrHashTbl2::InternalLookUp(const void* key) const {
  return m_core ? m_core->Find(key) : nullptr;
}

int CQZPtrHashTbl2::GetBlockCount() const { return m_core ? m_core->BlockCount() : 0; }
