#pragma once

#include <mutex>

#include "bedrin/ptr_hash_tbl.h"
#include "platform/export.h"
#include "symbols.h"

// One of the store's symbol tables: record pointers keyed by a field of the
// record, in insertion order, with the critical section of its kind. The
// table is the section: a scope holds it with std::lock_guard, and the
// symbols of its kind take it for their own lock.
class QZ_EXPORT CSymbolTable : public CQZPtrHashTbl2 {
  QZ_DECLARE_DYNAMIC(CSymbolTable)

 public:
  static constexpr int kBuckets = 1001;
  static constexpr int kBlockSize = 46;

  CSymbolTable(int keyOffset, int keyLength);

  // The symbol of a key, or null.
  template <class Symbol>
  Symbol* Find(const char* key) const {
    void* record = nullptr;
    if (!key || !LookUp(key, record)) return nullptr;
    return static_cast<Symbol*>(SymbolHolder<typename RecordOf<Symbol>::type>::Of(
                                    static_cast<const typename RecordOf<Symbol>::type*>(record))
                                    ->owner);
  }

  // Every record in insertion order; the visit must not add or remove entries.
  template <class Visit>
  void ForEachRecord(Visit&& visit) {
    void* record = nullptr;
    for (bool more = GetFirstEntry(record); more; more = GetNextEntry(record)) visit(record);
  }
  template <class Record, class Visit>
  void ForEach(Visit&& visit) {
    ForEachRecord([&](void* record) { visit(*static_cast<Record*>(record)); });
  }

  void lock() { m_lock.lock(); }
  void unlock() { m_lock.unlock(); }

 private:
  template <class Symbol>
  struct RecordOf {
    using type = std::remove_reference_t<decltype(std::declval<Symbol&>().Rec())>;
  };

  std::recursive_mutex m_lock;
};
