#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "folvane/types.h"
#include "platform/export.h"
#include "platform/object.h"
#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"
#include "tick_state.h"

class CSymbolFile;
class CSymbolTable;

// A symbol of the store: a fixed-size record loaded from the symbol file on
// first use and written back when it changed.
class QZ_EXPORT CQZSymbolBase : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CQZSymbolBase)

 public:
  enum Flags : std::uint32_t { kChanged = 1, kLoaded = 2, kRemoved = 4, kTextChecked = 8 };

  // The symbol's lock is the section of `table`, the table of its kind.
  CQZSymbolBase(CSymbolFile* file, CSymbolTable* table);
  ~CQZSymbolBase() override;

  // 1 when nothing needed saving or the save succeeded.
  virtual BOOL SaveIfDirty();
  // 1 on success or when already loaded.
  virtual BOOL Load();
  virtual void Lock();
  virtual void Unlock();
  // So that a scope can hold the symbol with std::lock_guard.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

  // The record handed out for this symbol; null for the data slots.
  virtual const void* RecordAddress() const = 0;

  bool IsLoaded() const { return (m_dwFlags & kLoaded) != 0; }
  bool IsChanged() const { return (m_dwFlags & kChanged) != 0; }
  bool IsRemoved() const { return (m_dwFlags & kRemoved) != 0; }
  void SetChanged() { m_dwFlags |= kChanged; }
  void SetLoaded() { m_dwFlags = (m_dwFlags | kLoaded) & ~kChanged; }
  void SetRemoved() { m_dwFlags |= kRemoved; }
  // A page whose item in the page file was checked for its length.
  bool IsTextChecked() const { return (m_dwFlags & kTextChecked) != 0; }
  void SetTextChecked(bool checked) { m_dwFlags = checked ? m_dwFlags | kTextChecked : m_dwFlags & ~kTextChecked; }

  std::uint32_t m_dwFlags = 0;

 protected:
  // Writes and reads the record with whatever goes with it.
  virtual BOOL SaveRecord() = 0;
  virtual BOOL LoadRecord() = 0;

  CSymbolFile* m_pFile;

 private:
  CSymbolTable* m_pTable;
};

// The record and a way back to its symbol: a record pointer that the store
// handed out is the address of a holder.
template <class Record>
struct SymbolHolder {
  Record record;
  CQZSymbolBase* owner;

  static SymbolHolder* Of(const Record* rec) {
    return reinterpret_cast<SymbolHolder*>(const_cast<Record*>(rec));
  }
};

template <class Record>
class CRecordSymbol : public CQZSymbolBase {
 public:
  CRecordSymbol(CSymbolFile* file, CSymbolTable* table, const Record& rec)
      : CQZSymbolBase(file, table), m_holder{rec, this} {}

  Record& Rec() { return m_holder.record; }
  const Record& Rec() const { return m_holder.record; }
  const void* RecordAddress() const override { return &m_holder.record; }

 protected:
  SymbolHolder<Record> m_holder;
};

class QZ_EXPORT CPageSymbol : public CRecordSymbol<tagQZIPageSymbol> {
  QZ_DECLARE_DYNAMIC(CPageSymbol)

 public:
  // The item name without its prefix, as the file holds it.
  CPageSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIPageSymbol& rec, std::string itemKey);

  bool IsSegmented() const { return Rec().pageKind == kPageKindSegmented; }
  int TotalRows() const;
  // False for a row beyond the third segment of a segmented page.
  bool FrameRowToSegmentRow(int frameRow, int& segment, int& row) const;
  int SegmentRowToDataRow(int segment, int row) const;
  int FirstFrameRowOfSegment(int segment) const;

  BOOL Load() override;
  const std::string& ItemKey() const { return m_itemKey; }

 protected:
  BOOL SaveRecord() override;
  BOOL LoadRecord() override;

 private:
  std::string m_itemKey;
};

// Page groups and exchanges: a record followed by its sector definitions.
template <class Record>
class CSectorSymbol : public CRecordSymbol<Record> {
 public:
  CSectorSymbol(CSymbolFile* file, CSymbolTable* table, const Record& rec, std::string_view prefix);

  const std::vector<tagQZISectorDef>& Sectors() const { return m_sectors; }
  void ClearSectors();
  void AppendSector(const tagQZISectorDef& sector);

 protected:
  BOOL SaveRecord() override;
  BOOL LoadRecord() override;

 private:
  std::string_view m_prefix;
  std::vector<tagQZISectorDef> m_sectors;
};

class QZ_EXPORT CPageGroupSymbol : public CSectorSymbol<tagQZIPageGroupSymbol> {
  QZ_DECLARE_DYNAMIC(CPageGroupSymbol)

 public:
  CPageGroupSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIPageGroupSymbol& rec);
};

class QZ_EXPORT CExchangeSymbol : public CSectorSymbol<tagQZIExchangeSymbol> {
  QZ_DECLARE_DYNAMIC(CExchangeSymbol)

 public:
  CExchangeSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIExchangeSymbol& rec);
};

class QZ_EXPORT CPageTemplateSymbol : public CRecordSymbol<tagQZIPageTemplateSymbol> {
  QZ_DECLARE_DYNAMIC(CPageTemplateSymbol)

 public:
  CPageTemplateSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIPageTemplateSymbol& rec);

 protected:
  BOOL SaveRecord() override;
  BOOL LoadRecord() override;
};

// A quoted symbol: its record, the reference-counted live record, and its
// ticks of the day.
class QZ_EXPORT CQuoteSymbol : public CRecordSymbol<tagQZIQuoteSymbol> {
  QZ_DECLARE_DYNAMIC(CQuoteSymbol)

 public:
  CQuoteSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIQuoteSymbol& rec, std::string itemKey);
  ~CQuoteSymbol() override;

  // The first load reads the live record with the record, and the store
  // holds one reference to it from then on.
  BOOL Load() override;
  // A reference to the live record, made and read when none is held; null
  // when it cannot be made.
  tagQZIQuoteRec* LockQuoteRec();
  // At 0 references the symbol is saved when changed and the record freed.
  void UnlockQuoteRec();
  tagQZIQuoteRec* Live() { return m_pLive.get(); }
  int LockCount() const { return m_nLockCount; }

  const std::string& ItemKey() const { return m_itemKey; }
  tessary::TickState& Ticks() { return m_ticks; }
  const tessary::TickState& Ticks() const { return m_ticks; }
  // The 4-character code as the tick file names the symbol's item.
  std::string_view Code() const { return {Rec().code, kSymbolCodeLength}; }

 protected:
  BOOL SaveRecord() override;
  BOOL LoadRecord() override;

 private:
  BOOL ReadLive(tagQZIQuoteRec& live);

  std::string m_itemKey;
  std::int32_t m_nLockCount = 0;
  std::unique_ptr<tagQZIQuoteRec> m_pLive;
  tessary::TickState m_ticks;
};
