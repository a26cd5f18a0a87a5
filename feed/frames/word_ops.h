#pragma once

// Byte loops done eight bytes at a time. Every byte from the feed passes
// through these, so they must not depend on the compiler vectorising.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corlette::words {

static_assert(std::endian::native == std::endian::little, "the tails below take the last bytes as the high ones");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;

inline std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline void Store(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, sizeof word); }

// Each byte of the word rotated right by n (1 to 7).
inline std::uint64_t RotateBytesRight(std::uint64_t word, int n) {
  const std::uint64_t low = kOnes * (0xFFu >> n);
  return ((word >> n) & low) | ((word << (8 - n)) & ~low);
}

// The last `size % 8` bytes as the low bytes of a word, read as one word that
// ends at p + size. Needs size >= 8.
inline std::uint64_t Tail(const std::uint8_t* p, std::size_t size) {
  const std::size_t rest = size % 8;
  return rest == 0 ? 0 : Load(p + size - 8) >> (64 - 8 * rest);
}

// src rotated right by n into dst.
inline void RotateRightTo(const std::uint8_t* src, std::size_t size, int n, std::uint8_t* dst) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) Store(dst + i, RotateBytesRight(Load(src + i), n));
  if (i < size && size >= 8) {
    Store(dst + size - 8, RotateBytesRight(Load(src + size - 8), n));
    return;
  }
  for (; i < size; ++i) dst[i] = static_cast<std::uint8_t>((src[i] >> n) | (src[i] << (8 - n)));
}

// src rotated right by n into both destinations.
inline void RotateRightInto(const std::uint8_t* src, std::size_t size, int n, std::uint8_t* first,
                            std::uint8_t* second) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = RotateBytesRight(Load(src + i), n);
    Store(first + i, word);
    Store(second + i, word);
  }
  if (i < size && size >= 8) {
    // the last word again, overlapping what is done
    const std::uint64_t word = RotateBytesRight(Load(src + size - 8), n);
    Store(first + size - 8, word);
    Store(second + size - 8, word);
    return;
  }
  for (; i < size; ++i) {
    const auto b = static_cast<std::uint8_t>((src[i] >> n) | (src[i] << (8 - n)));
    first[i] = b;
    second[i] = b;
  }
}

inline std::uint8_t XorOf(const std::uint8_t* p, std::size_t size) {
  std::uint64_t acc = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) acc ^= Load(p + i);
  if (size >= 8) {
    acc ^= Tail(p, size);
    i = size;
  }
  acc ^= acc >> 32;
  acc ^= acc >> 16;
  acc ^= acc >> 8;
  auto x = static_cast<std::uint8_t>(acc);
  for (; i < size; ++i) x ^= p[i];
  return x;
}

inline unsigned LaneTotal(std::uint64_t lanes) {
  return static_cast<unsigned>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
}

// Sum of the bytes modulo 256. Pairs of bytes gather in 16-bit lanes; 128
// words add at most 128 * 510 to a lane, which still fits.
inline std::uint8_t SumOf(const std::uint8_t* p, std::size_t size) {
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
  std::uint64_t lanes = 0;
  unsigned sum = 0;
  std::size_t i = 0;
  int inLanes = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = Load(p + i);
    lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    if (++inLanes == 128) {
      sum += LaneTotal(lanes);
      lanes = 0;
      inLanes = 0;
    }
  }
  if (size >= 8) {
    const std::uint64_t word = Tail(p, size);
    lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    i = size;
  }
  sum += LaneTotal(lanes);
  for (; i < size; ++i) sum += p[i];
  return static_cast<std::uint8_t>(sum);
}

inline void XorWith(std::uint8_t* p, std::size_t size, std::uint8_t mask) {
  const std::uint64_t wide = kOnes * mask;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) Store(p + i, Load(p + i) ^ wide);
  for (; i < size; ++i) p[i] ^= mask;
}

// Adds `value` to every byte, each byte wrapping on its own.
inline void AddTo(std::uint8_t* p, std::size_t size, std::uint8_t value) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t wide = kOnes * value;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = Load(p + i);
    Store(p + i, ((word & ~kHigh) + (wide & ~kHigh)) ^ ((word ^ wide) & kHigh));
  }
  for (; i < size; ++i) p[i] = static_cast<std::uint8_t>(p[i] + value);
}

}  // namespace corlette::words
