/*
 * Keeps symbol records in memory and moves them to and from the symbol file on demand. A symbol
 * starts with what its creator passed in; Load reads the stored record once, edits mark it
 * changed, and SaveIfDirty writes it back. Each kind supplies its own LoadRecord and SaveRecord,
 * with sector lists or live quote data stored behind the record. Loading, saving and the live
 * data's reference count run under the lock of the symbol's table, which is recursive so these
 * methods can call each other.
 */
#include "symbols.h"

#include <cstring>
#include <new>

#include "cormist/da32.h"
#include "symbol_file.h"
#include "symbol_table.h"

QZ_IMPLEMENT_DYNAMIC(CQZSymbolBase, platform::CObject)
QZ_IMPLEMENT_DYNAMIC(CPageSymbol, CQZSymbolBase)
QZ_IMPLEMENT_DYNAMIC(CPageGroupSymbol, CQZSymbolBase)
QZ_IMPLEMENT_DYNAMIC(CExchangeSymbol, CQZSymbolBase)
QZ_IMPLEMENT_DYNAMIC(CPageTemplateSymbol, CQZSymbolBase)
QZ_IMPLEMENT_DYNAMIC(CQuoteSymbol, CQZSymbolBase)

namespace {

// Codes fill their field without a terminator, so the length has to be given.
std::string_view CodeOf(const char (&code)[kSymbolCodeLength]) { return {code, kSymbolCodeLength}; }

}  // namespace

CQZSymbolBase::CQZSymbolBase(CSymbolFile* file, CSymbolTable* table) : m_pFile(file), m_pTable(table) {}

CQZSymbolBase::~CQZSymbolBase() = default;

void CQZSymbolBase::Lock() {
  // A symbol without a table is simply not locked.
  if (m_pTable) m_pTable->lock();
}

void CQZSymbolBase::Unlock() {
  if (m_pTable) m_pTable->unlock();
}

BOOL CQZSymbolBase::SaveIfDirty() {
  std::lock_guard hold(*this);
  // Nothing to write counts as success. A record not yet loaded must not be written, since it
  // would replace the stored fields with provisional ones.
  if (!IsLoaded() || IsRemoved() || !IsChanged()) return TRUE;
  if (!SaveRecord()) return FALSE;
  // The flag falls only after a successful write, so a failed save can be tried again.
  m_dwFlags &= ~kChanged;
  return TRUE;
}

BOOL CQZSymbolBase::Load() {
  std::lock_guard hold(*this);
  if (IsLoaded()) return TRUE;
  if (!LoadRecord()) return FALSE;
  SetLoaded();
  return TRUE;
}

// Pages.

CPageSymbol::CPageSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIPageSymbol& rec,
                         std::string itemKey)
    : CRecordSymbol(file, table, rec), m_itemKey(std::move(itemKey)) {}

int CPageSymbol::TotalRows() const {
  return IsSegmented() ? Rec().rowsPerSegment * kPageSegments : Rec().rowsPerSegment;
}

bool CPageSymbol::FrameRowToSegmentRow(int frameRow, int& segment, int& row) const {
  if (!IsSegmented()) {
    segment = 0;
    row = frameRow;
    return true;
  }
  // The sign is tested first because division rounds toward zero: with 20 rows per segment, row -1
  // would land in segment 0. Row 45 gives segment 2, row 5.
  if (frameRow < 0 || frameRow / kPageSegmentRows >= kPageSegments) return false;
  segment = frameRow / kPageSegmentRows;
  row = frameRow % kPageSegmentRows;
  return true;
}

int CPageSymbol::SegmentRowToDataRow(int segment, int row) const {
  return IsSegmented() ? segment * kPageSegmentRows + row : row;
}

int CPageSymbol::FirstFrameRowOfSegment(int segment) const {
  return IsSegmented() ? segment * kPageSegmentRows : 0;
}

BOOL CPageSymbol::Load() {
  std::lock_guard hold(*this);
  if (IsLoaded()) return TRUE;
  if (!CQZSymbolBase::Load()) return FALSE;
  // The row conversions above use kPageSegmentRows while TotalRows uses the record's value, so the
  // two must agree. Marking the page changed lets the next SaveIfDirty store the corrected value.
  if (IsSegmented() && Rec().rowsPerSegment != kPageSegmentRows) {
    Rec().rowsPerSegment = kPageSegmentRows;
    SetChanged();
  }
  return TRUE;
}

BOOL CPageSymbol::SaveRecord() { return m_pFile->SaveItem(tessary::kPagePrefix, m_itemKey, &Rec(), sizeof(Rec())); }

BOOL CPageSymbol::LoadRecord() {
  tagQZIPageSymbol rec;
  if (!m_pFile->ReadItem(tessary::kPagePrefix, m_itemKey, &rec, sizeof rec)) return FALSE;
  // The record is overwritten in place, since tables and the directory refer to it by address;
  // reading into a local first keeps it intact when the read fails.
  Rec() = rec;
  return TRUE;
}

// Page groups and exchanges.

template <class Record>
CSectorSymbol<Record>::CSectorSymbol(CSymbolFile* file, CSymbolTable* table, const Record& rec,
                                     std::string_view prefix)
    : CRecordSymbol<Record>(file, table, rec), m_prefix(prefix) {
  this->Rec().sectorDefs = 0;
}

template <class Record>
void CSectorSymbol<Record>::ClearSectors() {
  m_sectors.clear();
  // Pointers into the old list are invalid from here on.
  m_sectors.shrink_to_fit();
  this->Rec().sectorCount = 0;
  this->SetChanged();
}

template <class Record>
void CSectorSymbol<Record>::AppendSector(const tagQZISectorDef& sector) {
  // Growth may move the list, so earlier pointers into it may not survive. The count follows the
  // push, and so still matches if the push throws.
  m_sectors.push_back(sector);
  this->Rec().sectorCount = static_cast<std::int32_t>(m_sectors.size());
  this->SetChanged();
}

template <class Record>
BOOL CSectorSymbol<Record>::SaveRecord() {
  Record rec = this->Rec();
  // The count written is the real list length. After a list shrinks from 5 to 2, the item still
  // holds three old definitions at its end, and this count keeps LoadRecord from reading them.
  rec.sectorCount = static_cast<std::int32_t>(m_sectors.size());
  rec.sectorDefs = 0;
  return this->m_pFile->SaveItemEx(m_prefix, CodeOf(rec.code), &rec, sizeof rec, m_sectors.data(),
                                   static_cast<int>(m_sectors.size() * sizeof(tagQZISectorDef)));
}

template <class Record>
BOOL CSectorSymbol<Record>::LoadRecord() {
  Record rec;
  std::string_view code = CodeOf(this->Rec().code);
  if (!this->m_pFile->ReadItem(m_prefix, code, &rec, sizeof rec)) return FALSE;
  rec.sectorDefs = 0;
  std::vector<tagQZISectorDef> sectors;
  if (rec.sectorCount != 0) {
    // The count comes from the file: it must fit the item.
    int length = this->m_pFile->ItemLength(m_prefix, code);
    // With a 64-byte record, 32-byte definitions and a 160-byte item, room is 3, so a stored count
    // of 4 is refused and the list loads empty. The comparison comes first because the subtraction
    // is unsigned and would wrap for a short or missing item.
    std::int64_t room = length > static_cast<int>(sizeof rec) ? (length - sizeof rec) / sizeof(tagQZISectorDef) : 0;
    if (rec.sectorCount > 0 && rec.sectorCount <= room) {
      try {
        sectors.resize(static_cast<std::size_t>(rec.sectorCount));
      } catch (const std::bad_alloc&) {
        cormist::RecordCurrentException();
        return FALSE;
      }
      // ReadItemEx starts at the beginning of the item, so the record is read a second time just
      // to reach the sectors behind it.
      Record again;
      if (!this->m_pFile->ReadItemEx(m_prefix, code, &again, sizeof again, sectors.data(),
                                     static_cast<int>(sectors.size() * sizeof(tagQZISectorDef))))
        sectors.clear();
    }
    rec.sectorCount = static_cast<std::int32_t>(sectors.size());
  }
  // Record and list are replaced together, after the last step that can fail; until then the
  // symbol keeps its old state.
  this->Rec() = rec;
  m_sectors = std::move(sectors);
  return TRUE;
}

CPageGroupSymbol::CPageGroupSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIPageGroupSymbol& rec)
    : CSectorSymbol(file, table, rec, tessary::kPageGroupPrefix) {}

CExchangeSymbol::CExchangeSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIExchangeSymbol& rec)
    : CSectorSymbol(file, table, rec, tessary::kExchangePrefix) {}

// The member bodies are visible only here, so these two instantiations are what other units link
// against.
template class CSectorSymbol<tagQZIPageGroupSymbol>;
template class CSectorSymbol<tagQZIExchangeSymbol>;

// Page templates.

CPageTemplateSymbol::CPageTemplateSymbol(CSymbolFile* file, CSymbolTable* table,
                                         const tagQZIPageTemplateSymbol& rec)
    : CRecordSymbol(file, table, rec) {}

BOOL CPageTemplateSymbol::SaveRecord() {
  return m_pFile->SaveItem(tessary::kTemplatePrefix, CodeOf(Rec().id), &Rec(), sizeof(Rec()));
}

BOOL CPageTemplateSymbol::LoadRecord() {
  tagQZIPageTemplateSymbol rec;
  if (!m_pFile->ReadItem(tessary::kTemplatePrefix, CodeOf(Rec().id), &rec, sizeof rec)) return FALSE;
  Rec() = rec;
  return TRUE;
}

// Quotes.

CQuoteSymbol::CQuoteSymbol(CSymbolFile* file, CSymbolTable* table, const tagQZIQuoteSymbol& rec,
                           std::string itemKey)
    : CRecordSymbol(file, table, rec), m_itemKey(std::move(itemKey)) {}

CQuoteSymbol::~CQuoteSymbol() = default;

BOOL CQuoteSymbol::Load() {
  std::lock_guard hold(*this);
  if (IsLoaded()) return TRUE;
  // LockQuoteRec may have made the live data before the record was loaded. Then it is reused, kept
  // if the read fails because callers may hold its pointer, and gets no extra reference.
  bool made = !m_pLive;
  if (made) {
    try {
      m_pLive = std::make_unique<tagQZIQuoteRec>();
    } catch (const std::bad_alloc&) {
      cormist::RecordCurrentException();
      return FALSE;
    }
  }
  if (!LoadRecord()) {
    if (made) m_pLive.reset();
    return FALSE;
  }
  SetLoaded();
  if (made) ++m_nLockCount;  // the store's own reference, held until it stops
  return TRUE;
}

BOOL CQuoteSymbol::SaveRecord() {
  // Without live data in memory the extra size is 0, and the stored live part stays untouched.
  return m_pFile->SaveItemEx(tessary::kQuotePrefix, m_itemKey, &Rec(), sizeof(Rec()), m_pLive.get(),
                             m_pLive ? static_cast<int>(sizeof(tagQZIQuoteRec)) : 0);
}

BOOL CQuoteSymbol::LoadRecord() {
  tagQZIQuoteSymbol rec;
  tagQZIQuoteRec live{};
  // An item that ends after the record gives zeroed live data rather than a failure.
  if (!m_pFile->ReadItemEx(tessary::kQuotePrefix, m_itemKey, &rec, sizeof rec, &live, sizeof live)) return FALSE;
  Rec() = rec;
  if (m_pLive) *m_pLive = live;
  return TRUE;
}

BOOL CQuoteSymbol::ReadLive(tagQZIQuoteRec& live) {
  // The record is read just to get past it; the symbol's own copy does not change.
  tagQZIQuoteSymbol rec;
  return m_pFile->ReadItemEx(tessary::kQuotePrefix, m_itemKey, &rec, sizeof rec, &live, sizeof live);
}

tagQZIQuoteRec* CQuoteSymbol::LockQuoteRec() {
  std::lock_guard hold(*this);
  if (!m_pLive) {
    std::unique_ptr<tagQZIQuoteRec> live;
    try {
      live = std::make_unique<tagQZIQuoteRec>();
    } catch (const std::bad_alloc&) {
      cormist::RecordCurrentException();
      return nullptr;
    }
    // A symbol made while the store runs may have nothing stored yet: it starts zeroed.
    if (!ReadLive(*live)) *live = tagQZIQuoteRec{};
    m_pLive = std::move(live);
  }
  // Each non-null result needs one UnlockQuoteRec; when memory runs out the count is not raised.
  ++m_nLockCount;
  return m_pLive.get();
}

void CQuoteSymbol::UnlockQuoteRec() {
  std::lock_guard hold(*this);
  // An unlock without a matching lock is ignored, so the count cannot go negative.
  if (m_nLockCount <= 0) return;
  if (--m_nLockCount > 0) return;
  // Saving comes before the release because SaveRecord writes from m_pLive. After Load (count 1)
  // and one lock (2), the matching unlock returns to 1 and keeps the data; the unlock that reaches
  // 0 saves and frees it.
  SaveIfDirty();
  m_pLive.reset();
}
