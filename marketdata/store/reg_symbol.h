#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "symbols.h"

// The caller's numbered data slots: 16 slots of 256 bytes; slots 0 to 3
// persist in the symbol file as the item "A_RegSymbol".
class QZ_EXPORT CRegSymbol : public CQZSymbolBase {
  QZ_DECLARE_DYNAMIC(CRegSymbol)

 public:
  static constexpr int kSlots = 16;
  static constexpr int kSlotBytes = 1024;   // data, unused bytes, a last word of 0
  static constexpr int kDataBytes = 256;
  static constexpr int kStoredBytes = 4096;  // slots 0 to 3 whole
  static constexpr const char* kItemKey = "RegSymbol";

  explicit CRegSymbol(CSymbolFile* file);
  // Back to blank, not loaded: a store that starts again reads its slots anew.
  void Reset();

  // A missing or unreadable item leaves every slot blank; always 1.
  BOOL Load() override;
  void Lock() override { m_lock.lock(); }
  void Unlock() override { m_lock.unlock(); }
  const void* RecordAddress() const override { return nullptr; }

  // 0 for a slot outside 0 to 15.
  BOOL GetData(int slot, char* buffer);
  BOOL SetData(int slot, const char* buffer);

  // A blank slot: 255 blanks and a zero byte, and 0 in its last word.
  static bool IsBlank(const char* data);

 protected:
  BOOL SaveRecord() override;
  BOOL LoadRecord() override { return TRUE; }

 private:
  void BlankAll();

  std::array<char, kSlots * kSlotBytes> m_slots{};
  std::recursive_mutex m_lock;
};
