/*
 * Keeps a byte queue in a fixed block: Write advances m_write, Read and Purge advance m_read, and
 * both wrap at m_size. Equal positions mean empty, so normal mode leaves one byte unused to tell
 * full from empty. CQZMtRingBuffer runs the same operations on m_ring, each under m_lock.
 */
#include "bedrin/ring_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cormist/da32.h"

CQZRingBuffer::CQZRingBuffer() = default;

CQZRingBuffer::~CQZRingBuffer() = default;

bool CQZRingBuffer::Create(std::uint32_t size, bool overwrite) {
  try {
    // If the allocation throws, the assignment never happens and the old buffer and positions
    // survive. Size 0 succeeds but leaves a ring that stores nothing.
    m_buffer = size != 0 ? std::make_unique<std::uint8_t[]>(size) : nullptr;
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return false;
  }
  m_size = m_buffer ? size : 0;
  m_read = m_write = 0;
  m_overwrite = overwrite;
  return true;
}

void CQZRingBuffer::Destroy() {
  m_buffer.reset();
  m_size = m_read = m_write = 0;
}

std::uint32_t CQZRingBuffer::GetQueuedByteCount() const {
  if (!m_buffer) return 0;
  // Once wrapped, the two pieces are added: size 8, read 6, write 3 gives 8 - 6 + 3 = 5.
  return m_write >= m_read ? m_write - m_read : m_size - m_read + m_write;
}

std::uint32_t CQZRingBuffer::GetFreeByteCount() const {
  if (!m_buffer) return 0;
  return m_size - GetQueuedByteCount() - 1;
}

void CQZRingBuffer::Copy(std::uint8_t* destination, std::uint32_t from, std::uint32_t count) const {
  // Splits the copy at the end of the block: from 6 in a block of 8, 5 bytes become 2 there and 3
  // from the start.
  std::uint32_t first = std::min(count, m_size - from);
  std::memcpy(destination, m_buffer.get() + from, first);
  std::memcpy(destination + first, m_buffer.get(), count - first);
}

std::uint32_t CQZRingBuffer::Read(void* destination, std::uint32_t count, bool remove) {
  std::uint32_t n = std::min(count, GetQueuedByteCount());
  if (n == 0) return 0;
  Copy(static_cast<std::uint8_t*>(destination), m_read, n);
  if (remove) m_read = (m_read + n) % m_size;
  return n;
}

void CQZRingBuffer::Purge(std::uint32_t count) {
  // Without a buffer m_size is 0, and the modulo below would divide by zero.
  if (!m_buffer) return;
  if (count == 0) {
    m_read = m_write;
    return;
  }
  m_read = (m_read + std::min(count, GetQueuedByteCount())) % m_size;
}

std::uint32_t CQZRingBuffer::Write(const void* source, std::uint32_t count) {
  if (!m_buffer) return 0;
  // Overwrite mode ignores unread data and never moves m_read; the cap at m_size stops one call
  // from lapping itself.
  std::uint32_t limit = m_overwrite ? count : GetFreeByteCount();
  std::uint32_t n = std::min({count, limit, m_size});
  if (n == 0) return 0;
  auto* bytes = static_cast<const std::uint8_t*>(source);
  std::uint32_t first = std::min(n, m_size - m_write);
  std::memcpy(m_buffer.get() + m_write, bytes, first);
  std::memcpy(m_buffer.get(), bytes + first, n - first);
  m_write = (m_write + n) % m_size;
  return n;
}

bool CQZRingBuffer::AdjustBufferSize(std::uint32_t size) {
  if (size == m_size) return true;
  std::unique_ptr<std::uint8_t[]> storage;
  try {
    if (size != 0) storage = std::make_unique<std::uint8_t[]>(size);
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    return false;
  }
  // The oldest bytes stay; what does not fit goes from the newest end.
  std::uint32_t kept = size != 0 ? std::min(size - 1, GetQueuedByteCount()) : 0;
  // Copy relies on the old block and the old m_size, so it must run before both are replaced.
  if (kept != 0) Copy(storage.get(), m_read, kept);
  m_buffer = std::move(storage);
  m_size = size;
  m_read = 0;
  m_write = kept;
  return true;
}

CQZMtRingBuffer::CQZMtRingBuffer() = default;

CQZMtRingBuffer::~CQZMtRingBuffer() = default;

bool CQZMtRingBuffer::Create(std::uint32_t size, bool overwrite) {
  std::lock_guard lock(m_lock);
  return m_ring.Create(size, overwrite);
}

void CQZMtRingBuffer::Destroy() {
  std::lock_guard lock(m_lock);
  m_ring.Destroy();
}

std::uint32_t CQZMtRingBuffer::Read(void* destination, std::uint32_t count, bool remove) {
  std::lock_guard lock(m_lock);
  return m_ring.Read(destination, count, remove);
}

void CQZMtRingBuffer::Purge(std::uint32_t count) {
  std::lock_guard lock(m_lock);
  m_ring.Purge(count);
}

std::uint32_t CQZMtRingBuffer::Write(const void* source, std::uint32_t count) {
  std::lock_guard lock(m_lock);
  return m_ring.Write(source, count);
}

std::uint32_t CQZMtRingBuffer::GetQueuedByteCount() const {
  std::lock_guard lock(m_lock);
  return m_ring.GetQueuedByteCount();
}

// The answer can be out of date once the lock is released; a writer should go by what Write
// returns.
std::uint32_t CQZMtRingBuffer::GetFreeByteCount() const {
  std::lock_guard lock(m_lock);
  return m_ring.GetFreeByteCount();
}

bool CQZMtRingBuffer::AdjustBufferSize(std::uint32_t size) {
  std::lock_guard lock(m_lock);
  return m_ring.AdjustBufferSize(size);
}

std::uint32_t CQZMtRingBuffer::GetBufferSize() const {
  std::lock_guard lock(m_lock);
  return m_ring.GetBufferSize();
}
