/*
 * Keeps numbered text slots in memory and stores the first four as one item of the symbol file.
 * GetData and SetData go through Load, so the item is read on the first access after construction
 * or Reset. SetData only marks the object changed; SaveRecord does the writing. One recursive lock
 * guards the slots, since both accessors take it and then call Load, which takes it again.
 */
#include "reg_symbol.h"

#include <cstring>

#include "symbol_file.h"

QZ_IMPLEMENT_DYNAMIC(CRegSymbol, CQZSymbolBase)

CRegSymbol::CRegSymbol(CSymbolFile* file) : CQZSymbolBase(file, nullptr) { BlankAll(); }

void CRegSymbol::Reset() {
  std::lock_guard hold(m_lock);
  m_dwFlags = 0;
  BlankAll();
}

void CRegSymbol::BlankAll() {
  m_slots.fill(0);
  // The fill already left byte 255 and the last word at zero, so only the 255 blanks are written.
  for (int i = 0; i < kSlots; ++i) std::memset(m_slots.data() + i * kSlotBytes, ' ', kDataBytes - 1);
}

bool CRegSymbol::IsBlank(const char* data) {
  for (int i = 0; i < kDataBytes - 1; ++i)
    if (data[i] != ' ') return false;
  return data[kDataBytes - 1] == 0;
}

BOOL CRegSymbol::Load() {
  std::lock_guard hold(m_lock);
  if (IsLoaded()) return TRUE;
  if (!m_pFile->ReadItem(tessary::kSlotsPrefix, kItemKey, m_slots.data(), kStoredBytes)) BlankAll();
  SetLoaded();
  return TRUE;
}

BOOL CRegSymbol::SaveRecord() {
  // A negative length is taken as no item yet, so the first save creates it and later ones
  // overwrite it.
  if (m_pFile->ItemLength(tessary::kSlotsPrefix, kItemKey) < 0)
    return m_pFile->CreateItem(tessary::kSlotsPrefix, kItemKey, m_slots.data(), kStoredBytes);
  return m_pFile->SaveItem(tessary::kSlotsPrefix, kItemKey, m_slots.data(), kStoredBytes);
}

BOOL CRegSymbol::GetData(int slot, char* buffer) {
  if (slot < 0 || slot >= kSlots || !buffer) return FALSE;
  std::lock_guard hold(m_lock);
  if (!Load()) return FALSE;
  std::memcpy(buffer, m_slots.data() + slot * kSlotBytes, kDataBytes);
  return TRUE;
}

BOOL CRegSymbol::SetData(int slot, const char* buffer) {
  if (slot < 0 || slot >= kSlots || !buffer) return FALSE;
  std::lock_guard hold(m_lock);
  if (!Load()) return FALSE;
  std::memcpy(m_slots.data() + slot * kSlotBytes, buffer, kDataBytes);
  SetChanged();
  return TRUE;
}
