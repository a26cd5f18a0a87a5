#pragma once

// The eight methods that hide the first bytes of a scrambled frame's payload,
// the type byte's coding and the swap that hides the type byte once more.

#include <cstdint>
#include <span>

#include "corlette/frame_bytes.h"
#include "platform/export.h"

namespace corlette {

inline constexpr int kMethodCount = 8;

// The byte method 5 XORs with.
QZ_EXPORT std::uint8_t Method5Mask(std::uint8_t key);

// Reader's direction and writer's direction of `method` (0 to 7), in place.
QZ_EXPORT void DecodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key);
QZ_EXPORT void EncodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key);

// Methods 2, 3, 6 and 7 code the type letter with the key, the others
// complement it.
constexpr bool TypeUsesKey(int method) { return (method & 2) != 0; }
constexpr std::uint8_t TypeByte(std::uint8_t letter, int method, std::uint8_t key) {
  return static_cast<std::uint8_t>((TypeUsesKey(method) ? (key ^ letter) : ~letter) | 0x80);
}
constexpr std::uint8_t TypeLetter(std::uint8_t type, int method, std::uint8_t key) {
  return static_cast<std::uint8_t>((TypeUsesKey(method) ? (key ^ type) : ~type) & 0x7F);
}

// The offset whose low 7 bits trade places with the type byte's: from the
// check byte and the method; 0 or past L - 4 means L - 4.
constexpr int SwapPosition(std::uint8_t check, int method, int length) {
  const int p = RotateRight(check, method) & 0x0F;
  return p == 0 || p > length - 4 ? length - 4 : p;
}

// Exchanges the low 7 bits of offsets 1 and p, unless that would make a 255.
// Done twice it is no change, so writer and reader both call it.
inline void SwapTypeBits(std::span<std::uint8_t> frame, int p) {
  const std::uint8_t type = frame[1];
  const std::uint8_t other = frame[p];
  const auto newType = static_cast<std::uint8_t>((type & 0x80) | (other & 0x7F));
  const auto newOther = static_cast<std::uint8_t>((other & 0x80) | (type & 0x7F));
  if (newType == 0xFF || newOther == 0xFF) return;
  frame[1] = newType;
  frame[p] = newOther;
}

}  // namespace corlette
