#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/export.h"

// A byte queue of fixed capacity. The ring keeps one byte free, so a ring of
// N bytes holds at most N - 1 and equal read and write positions mean empty.
// In overwrite mode a write is not limited to the free room and never moves
// the read position, so it may overwrite unread bytes: readers of such a ring
// must find their place again in the byte stream.
class QZ_EXPORT CQZRingBuffer {
 public:
  CQZRingBuffer();
  virtual ~CQZRingBuffer();
  // A copy would share the storage.
  CQZRingBuffer(const CQZRingBuffer&) = delete;
  CQZRingBuffer& operator=(const CQZRingBuffer&) = delete;

  // Zeroed storage of `size` bytes, empty; false when memory ran out (recorded).
  bool Create(std::uint32_t size, bool overwrite);
  void Destroy();

  // Copies up to `count` queued bytes; with `remove` false they stay queued.
  std::uint32_t Read(void* destination, std::uint32_t count, bool remove = true);
  // Drops up to `count` queued bytes; 0 drops everything.
  void Purge(std::uint32_t count);
  // Stores min(count, free room or in overwrite mode count, size) bytes;
  // returns how many.
  std::uint32_t Write(const void* source, std::uint32_t count);
  std::uint32_t GetQueuedByteCount() const;
  std::uint32_t GetFreeByteCount() const;
  // New storage keeping the oldest min(size - 1, queued) bytes; false when
  // memory ran out (recorded, the ring unchanged).
  bool AdjustBufferSize(std::uint32_t size);
  std::uint32_t GetBufferSize() const { return m_size; }

 private:
  void Copy(std::uint8_t* destination, std::uint32_t from, std::uint32_t count) const;

  std::unique_ptr<std::uint8_t[]> m_buffer;
  std::uint32_t m_size = 0;
  std::uint32_t m_read = 0;   // offset of the next byte to read
  std::uint32_t m_write = 0;  // offset where the next byte goes
  bool m_overwrite = false;
};

// The same ring with a lock around each operation, for a socket thread and
// the user-interface thread. It holds a plain ring rather than being one, so
// no unlocked operation can be reached through it. A peek and a purge are
// two lock holds: a caller that needs them together must be the only reader.
class QZ_EXPORT CQZMtRingBuffer {
 public:
  CQZMtRingBuffer();
  ~CQZMtRingBuffer();
  CQZMtRingBuffer(const CQZMtRingBuffer&) = delete;
  CQZMtRingBuffer& operator=(const CQZMtRingBuffer&) = delete;

  bool Create(std::uint32_t size, bool overwrite);
  void Destroy();
  std::uint32_t Read(void* destination, std::uint32_t count, bool remove = true);
  void Purge(std::uint32_t count);
  std::uint32_t Write(const void* source, std::uint32_t count);
  std::uint32_t GetQueuedByteCount() const;
  std::uint32_t GetFreeByteCount() const;
  bool AdjustBufferSize(std::uint32_t size);
  std::uint32_t GetBufferSize() const;

 private:
  mutable std::mutex m_lock;
  CQZRingBuffer m_ring;
};
