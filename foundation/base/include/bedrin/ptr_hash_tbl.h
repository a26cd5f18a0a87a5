#pragma once

#include <memory>

#include "platform/export.h"
#include "platform/object.h"

// Hash tables from a fixed-length byte key to an untyped pointer. Entries are
// also kept in insertion order for iteration, and nodes are recycled through
// a free list fed by blocks of nodes that stay allocated until the table goes.
// No locking: one thread at a time.

// Copies each key (at most 12 bytes) into its node.
class QZ_EXPORT CQZPtrHashTbl : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CQZPtrHashTbl)

 public:
  static constexpr int kMaxKeyLength = 12;
  static constexpr int kMaxBuckets = 1001;
  struct Node;  // opaque outside the table

  CQZPtrHashTbl();
  CQZPtrHashTbl(int keyLength, int bucketCount, int blockSize);
  ~CQZPtrHashTbl() override;
  CQZPtrHashTbl(const CQZPtrHashTbl&) = delete;
  CQZPtrHashTbl& operator=(const CQZPtrHashTbl&) = delete;

  // False when an entry of an equal key exists, or memory ran out (recorded).
  bool AddEntry(const void* key, void* value);
  bool RemoveEntry(const void* key);
  void RemoveAll();
  bool LookUp(const void* key, void*& value) const;
  // Insertion order, oldest first. Removing the entry under the cursor ends
  // the iteration.
  bool GetFirstEntry(void*& value);
  bool GetNextEntry(void*& value);
  int GetNumberOfEntries() const;
  bool IsEmpty() const { return GetNumberOfEntries() == 0; }

 protected:
  int Hashing(const void* key) const;
  Node* InternalLookUp(const void* key) const;
  int GetBlockCount() const;

 private:
  struct Core;
  std::unique_ptr<Core> m_core;  // null when it could not be allocated
};

// Keeps only the object pointer; the key is read from the object, keyLength
// bytes at keyOffset.
class QZ_EXPORT CQZPtrHashTbl2 : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CQZPtrHashTbl2)

 public:
  static constexpr int kMaxBuckets = 1001;
  struct Node;

  CQZPtrHashTbl2();
  CQZPtrHashTbl2(int keyOffset, int keyLength, int bucketCount, int blockSize);
  ~CQZPtrHashTbl2() override;
  CQZPtrHashTbl2(const CQZPtrHashTbl2&) = delete;
  CQZPtrHashTbl2& operator=(const CQZPtrHashTbl2&) = delete;

  // `key` must equal the key inside `object`.
  bool AddEntry(const void* key, void* object);
  bool RemoveEntry(const void* key);
  void RemoveAll();
  bool LookUp(const void* key, void*& object) const;
  bool GetFirstEntry(void*& object);
  bool GetNextEntry(void*& object);
  int GetNumberOfEntries() const;
  bool IsEmpty() const { return GetNumberOfEntries() == 0; }

 protected:
  int Hashing(const void* key) const;
  Node* InternalLookUp(const void* key) const;
  int GetBlockCount() const;

 private:
  struct Core;
  std::unique_ptr<Core> m_core;
};
