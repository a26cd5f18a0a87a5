#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"

namespace platform {

// A stream over bytes held in memory. Writing past the end grows it; the
// position stays within 0..length, as in a container item.
class QZ_EXPORT MemoryFile : public CFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<std::uint8_t> bytes);

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, int from) override;
  std::int64_t GetPosition() override;
  std::int64_t GetLength() override;
  void SetLength(std::int64_t length) override;

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

}  // namespace platform
