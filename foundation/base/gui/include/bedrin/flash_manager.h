#pragma once

// Cells drawn in the flash colour are remembered here with the moment they
// were drawn; two seconds later their window is told to draw them normally.

#include <cstdint>
#include <memory>

#include "platform/export.h"
#include "platform/widget_window.h"
#include "platform/win_types.h"

// A run of cells in one row of one window; a null window marks a cancelled record.
struct QZFlashInfo {
  platform::CWnd* window;
  std::int32_t row;
  std::int32_t column;
  std::int32_t count;
};

// Hundredths of a second within a cycle of 100 seconds, 0 to 9999.
struct QZFlashInfoEx : QZFlashInfo {
  std::uint32_t stamp;
};

class QZ_EXPORT CQZFlashManager {
 public:
  static constexpr int kPoolSize = 3000;  // the ring keeps one record free: 2999 flashes at most
  static constexpr platform::UINT kFlashEndMessage = platform::WM_USER + 251;  // lParam: the QZFlashInfo
  static constexpr std::uint32_t kFlashAge = 200;                               // hundredths of a second
  static constexpr std::uint32_t kStampCycle = 10000;

  CQZFlashManager();
  virtual ~CQZFlashManager();
  CQZFlashManager(const CQZFlashManager&) = delete;
  CQZFlashManager& operator=(const CQZFlashManager&) = delete;

  BOOL Init();
  // Starts a flash, or widens and restarts the live one of that row; FALSE
  // when the ring is full.
  BOOL FlashRegister(platform::CWnd* window, int row, int column, int count);
  // Null and -1 match anything.
  void FlashClear(platform::CWnd* window = nullptr, int row = -1, int column = -1);
  void FlashHScroll(platform::CWnd* window, int columns);
  void FlashVScroll(platform::CWnd* window, int rows);
  // Ends the flashes that are two seconds old, each with a sent kFlashEndMessage.
  void FlashCheck();

 protected:
  BOOL InitFlashAllocator();
  void FiniFlashAllocator();
  QZFlashInfoEx* AllocFlash();
  void FreeFlash(int unused);
  QZFlashInfoEx* FindFlash(platform::CWnd* window, int row);
  void Pack();

  int Next(int index) const { return index + 1 == kPoolSize ? 0 : index + 1; }
  static std::uint32_t Stamp();

  int m_head = 0;
  int m_tail = 0;
  std::unique_ptr<QZFlashInfoEx[]> m_pool;
};
