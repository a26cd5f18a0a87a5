/*
 * A file held in a byte vector, read and written at one shared position. The calls that move the
 * position or shrink the data never leave it past the end, which is what lets Read subtract it
 * from the size without wrapping round.
 */
#include "platform/memory_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

MemoryFile::MemoryFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

std::size_t MemoryFile::Read(void* buffer, std::size_t count) {
  std::size_t n = std::min(count, m_bytes.size() - m_position);
  if (n != 0) std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += n;
  return n;
}

void MemoryFile::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  std::memcpy(m_bytes.data() + m_position, buffer, count);
  m_position += count;
}

std::int64_t MemoryFile::Seek(std::int64_t offset, int from) {
  auto length = static_cast<std::int64_t>(m_bytes.size());
  std::int64_t base = from == current ? static_cast<std::int64_t>(m_position) : from == end ? length : 0;
  // A step back past the start stops at 0: from position 3, an offset of -5 gives 0.
  std::int64_t target = offset < 0 && base < -offset ? 0 : base + offset;
  // A target past the end is cut to the length, so seeking never grows the data.
  m_position = static_cast<std::size_t>(std::min(target, length));
  return static_cast<std::int64_t>(m_position);
}

std::int64_t MemoryFile::GetPosition() { return static_cast<std::int64_t>(m_position); }

std::int64_t MemoryFile::GetLength() { return static_cast<std::int64_t>(m_bytes.size()); }

void MemoryFile::SetLength(std::int64_t length) {
  m_bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
  m_position = std::min(m_position, m_bytes.size());
}

}  // namespace platform
