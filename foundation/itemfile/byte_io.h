#pragma once

// The few pieces of the class library's byte format the index needs:
// little-endian integers, the count form and the string length form.

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

  void U8(std::uint8_t value) { m_out.push_back(value); }
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_out.insert(m_out.end(), p, p + size);
  }
  void Zeros(std::size_t size) { m_out.insert(m_out.end(), size, 0); }
  // A 16-bit count below 0xFFFF, else 0xFFFF and a 32-bit count.
  void Count(std::uint32_t count) {
    if (count < 0xFFFF) {
      U16(static_cast<std::uint16_t>(count));
    } else {
      U16(0xFFFF);
      U32(count);
    }
  }
  // One length byte below 255; else 255 and a 16-bit length below 0xFFFE;
  // else 255, 0xFFFF and a 32-bit length. Then the characters.
  void String(std::string_view text) {
    std::size_t size = text.size();
    if (size < 0xFF) {
      U8(static_cast<std::uint8_t>(size));
    } else if (size < 0xFFFE) {
      U8(0xFF);
      U16(static_cast<std::uint16_t>(size));
    } else {
      U8(0xFF);
      U16(0xFFFF);
      U32(static_cast<std::uint32_t>(size));
    }
    Bytes(text.data(), size);
  }
  std::size_t Size() const { return m_out.size(); }

 private:
  std::vector<std::uint8_t>& m_out;
};

// Reading past the end throws; a caller treats that as a damaged file.
struct ShortData : std::runtime_error {
  ShortData() : std::runtime_error("index ends early") {}
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
      : m_data(data), m_position(position) {}

  std::size_t Position() const { return m_position; }
  std::size_t Left() const { return m_position <= m_data.size() ? m_data.size() - m_position : 0; }
  void Skip(std::size_t size) {
    Need(size);
    m_position += size;
  }
  std::uint8_t U8() {
    Need(1);
    return m_data[m_position++];
  }
  std::uint16_t U16() {
    std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::uint32_t U32() {
    std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  void Bytes(void* out, std::size_t size) {
    Need(size);
    std::memcpy(out, m_data.data() + m_position, size);
    m_position += size;
  }
  std::uint32_t Count() {
    std::uint16_t small = U16();
    return small != 0xFFFF ? small : U32();
  }
  std::string String() {
    std::uint32_t size = U8();
    if (size == 0xFF) {
      size = U16();
      if (size == 0xFFFE) throw ShortData();  // a wide-character string: never written here
      if (size == 0xFFFF) size = U32();
    }
    Need(size);
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_position), size);
    m_position += size;
    return text;
  }

 private:
  void Need(std::size_t size) const {
    if (size > Left()) throw ShortData();
  }

  std::span<const std::uint8_t> m_data;
  std::size_t m_position;
};

}  // namespace folvane
