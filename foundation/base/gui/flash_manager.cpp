/*
 * Remembers runs of flashing cells in a fixed ring of records between m_head and m_tail, and tells
 * their windows when the time is up. FlashRegister widens a row's live record or appends one at
 * the tail. FlashClear and the scroll methods cancel records by nulling their window, and Pack
 * moves the head over cancelled ones. FlashCheck has to be called again and again, since nothing
 * here runs on a timer. Until Init has made the pool, registering fails and the other public
 * operations do nothing.
 */
#include "bedrin/flash_manager.h"

#include <algorithm>
#include <limits>
#include <new>

#include "cormist/da32.h"
#include "platform/clock.h"

namespace {

std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CQZFlashManager::CQZFlashManager() = default;

CQZFlashManager::~CQZFlashManager() { FiniFlashAllocator(); }

BOOL CQZFlashManager::Init() { return InitFlashAllocator(); }

BOOL CQZFlashManager::InitFlashAllocator() {
  try {
    m_pool = std::make_unique<QZFlashInfoEx[]>(kPoolSize);
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  m_head = m_tail = 0;
  return TRUE;
}

void CQZFlashManager::FiniFlashAllocator() {
  m_pool.reset();
  m_head = m_tail = 0;
}

std::uint32_t CQZFlashManager::Stamp() {
  const std::int64_t hundredths = platform::SteadyMilliseconds() / 10;
  // 1234567 ms are 123456 hundredths and give the stamp 3456. The remainder of a negative clock
  // value is negative, hence the correction below.
  const std::int64_t stamp = hundredths % kStampCycle;
  return static_cast<std::uint32_t>(stamp < 0 ? stamp + kStampCycle : stamp);
}

QZFlashInfoEx* CQZFlashManager::AllocFlash() {
  if (!m_pool) return nullptr;
  // Cancelled records at the head still hold their slots; give them back first.
  if (Next(m_tail) == m_head) Pack();
  // One slot stays unused so that equal ends mean an empty ring. Pack can't regain cancelled
  // records behind a live one, so those still count as used.
  if (Next(m_tail) == m_head) return nullptr;
  QZFlashInfoEx* record = &m_pool[m_tail];
  m_tail = Next(m_tail);
  return record;
}

void CQZFlashManager::FreeFlash(int) {
  if (m_head != m_tail) m_head = Next(m_head);
}

QZFlashInfoEx* CQZFlashManager::FindFlash(platform::CWnd* window, int row) {
  if (!m_pool) return nullptr;
  for (int i = m_head; i != m_tail; i = Next(i))
    if (m_pool[i].window == window && m_pool[i].row == row) return &m_pool[i];
  return nullptr;
}

void CQZFlashManager::Pack() {
  if (!m_pool) return;
  while (m_head != m_tail && m_pool[m_head].window == nullptr) m_head = Next(m_head);
}

BOOL CQZFlashManager::FlashRegister(platform::CWnd* window, int row, int column, int count) {
  if (!m_pool || !window) return FALSE;
  if (QZFlashInfoEx* live = FindFlash(window, row); live && live->count > 0) {
    // The widened run covers both runs, whichever side the new one lies on.
    const std::int64_t begin = std::min(live->column, column);
    // A live run at columns 3 to 4 and a new cell at 7 give begin 3, end 8 and count 5, gap
    // included. The sums are 64-bit because column plus count may not fit in 32.
    const std::int64_t end = std::max<std::int64_t>(std::int64_t{live->column} + live->count,
                                                    std::int64_t{column} + count);
    live->column = static_cast<std::int32_t>(begin);
    live->count = Clamped(end - begin);
    live->stamp = Stamp();
    return TRUE;
  }
  FlashClear(window, row, column);
  QZFlashInfoEx* record = AllocFlash();
  if (!record) return FALSE;
  record->window = window;
  record->row = row;
  record->column = column;
  record->count = count;
  record->stamp = Stamp();
  return TRUE;
}

void CQZFlashManager::FlashClear(platform::CWnd* window, int row, int column) {
  if (!m_pool) return;
  for (int i = m_head; i != m_tail; i = Next(i)) {
    QZFlashInfoEx& r = m_pool[i];
    if (r.window == nullptr) continue;
    // The column is compared with the first cell of a run, so clearing column 5 leaves a run that
    // starts at 3.
    if ((window == nullptr || r.window == window) && (row == -1 || r.row == row) &&
        (column == -1 || r.column == column))
      r.window = nullptr;
  }
  if (row == -1 && column == -1) Pack();
}

void CQZFlashManager::FlashHScroll(platform::CWnd* window, int columns) {
  if (!m_pool || columns == 0) return;
  bool cancelled = false;
  for (int i = m_head; i != m_tail; i = Next(i)) {
    QZFlashInfoEx& r = m_pool[i];
    if (r.window == nullptr || r.window != window) continue;
    const std::int64_t moved = std::int64_t{r.column} - columns;
    if (moved >= 0) {
      r.column = Clamped(moved);
      continue;
    }
    // Column 5 and count 4 scrolled by 7 give moved -2, so 2 cells remain from column 0. Scrolled
    // by 10 the count becomes -1 and the record is cancelled.
    const std::int64_t count = std::int64_t{r.count} + moved;  // loses the overshoot
    r.column = 0;
    if (count <= 0) {
      r.window = nullptr;
      cancelled = true;
    } else {
      r.count = static_cast<std::int32_t>(count);
    }
  }
  if (cancelled) Pack();
}

void CQZFlashManager::FlashVScroll(platform::CWnd* window, int rows) {
  if (!m_pool || rows == 0) return;
  bool cancelled = false;
  for (int i = m_head; i != m_tail; i = Next(i)) {
    QZFlashInfoEx& r = m_pool[i];
    if (r.window == nullptr || r.window != window) continue;
    const std::int64_t moved = std::int64_t{r.row} - rows;
    // A row has no part to keep: row 2 scrolled by 3 becomes -1 and is dropped whole.
    if (moved < 0) {
      r.window = nullptr;
      cancelled = true;
    } else {
      r.row = Clamped(moved);
    }
  }
  if (cancelled) Pack();
}

void CQZFlashManager::FlashCheck() {
  if (!m_pool) return;
  const std::uint32_t now = Stamp();
  Pack();
  // A window's handler may register or clear flashes while it is told, so
  // the ring's ends are read afresh at every step.
  for (int i = m_head; i != m_tail;) {
    QZFlashInfoEx& r = m_pool[i];
    std::int64_t age = std::int64_t{now} - r.stamp;
    // The stamp has wrapped since the record was made: 150 minus 9900 is -9750, which becomes an
    // age of 250.
    if (age < 0) age += kStampCycle;
    // The scan ends at the first record that is too young; those behind it wait for a later call.
    if (age < kFlashAge) break;
    if (r.window == nullptr) {
      i = Next(i);
      continue;
    }
    const platform::HWND hwnd = r.window->GetSafeHwnd();
    if (hwnd != 0)
      platform::SendMessage(hwnd, kFlashEndMessage, 0,
                            reinterpret_cast<platform::LPARAM>(static_cast<QZFlashInfo*>(&r)));
    // Cancelled only after the send returns, since the message carries a pointer to this very
    // record.
    r.window = nullptr;
    // Every record from the head to here is now cancelled, so moving the head
    // over them passes no live flash.
    Pack();
    // In a wrapped ring with head 2990 and tail 5, slot 3 is inside and slot 10 is not. Once the
    // head has passed slot i, the scan goes on from the new head.
    const bool inRing = m_head <= m_tail ? (i >= m_head && i < m_tail) : (i >= m_head || i < m_tail);
    i = inRing ? Next(i) : m_head;
  }
}
