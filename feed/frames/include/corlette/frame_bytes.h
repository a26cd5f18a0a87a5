#pragma once

// The byte-level rules every frame follows: rotation, the check bytes and the
// stand-in for a check byte that would collide with the frame marks.

#include <cstdint>
#include <span>

#include "corlette/feed_constants.h"
#include "platform/export.h"

namespace corlette {

inline constexpr std::uint8_t kFrameStart = 0xFF;
inline constexpr std::uint8_t kFrameEnd = 0x00;
inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
// A check byte of 0 or 255 would end or restart the frame; it is sent as "S".
inline constexpr std::uint8_t kCheckStandIn = 'S';
inline constexpr int kMaxFrame = 512;
inline constexpr int kMinPlainFrame = 7;      // FF letter STX ETX SUM XOR 00
inline constexpr int kMinScrambledFrame = 5;  // FF type KEY CHK 00
inline constexpr int kMinKeyFrame = 23;       // "0"/"1": the second key byte sits at offset 18
inline constexpr int kMinSubstitutionKeyFrame = 17;  // "D": ten payload bytes

constexpr std::uint8_t RotateLeft(std::uint8_t b, int n) {
  n &= 7;
  return static_cast<std::uint8_t>((b << n) | (b >> ((8 - n) & 7)));
}
constexpr std::uint8_t RotateRight(std::uint8_t b, int n) {
  n &= 7;
  return static_cast<std::uint8_t>((b >> n) | (b << ((8 - n) & 7)));
}

// Wire form <-> frame form, in place.
QZ_EXPORT void ToWire(std::span<std::uint8_t> bytes);
QZ_EXPORT void FromWire(std::span<std::uint8_t> bytes);

constexpr std::uint8_t SentCheck(std::uint8_t check) {
  return check == 0x00 || check == 0xFF ? kCheckStandIn : check;
}

constexpr bool IsScrambledType(std::uint8_t type) { return (type & 0x80) != 0; }

struct PlainChecks {
  std::uint8_t sum;
  std::uint8_t xorValue;
};
// SUM and XOR of a plain frame over offsets 1 to L - 4, as sent. L >= 7.
QZ_EXPORT PlainChecks ComputePlainChecks(std::span<const std::uint8_t> frame);
// CHK of a scrambled frame over offsets 1 to L - 3, as sent. L >= 5.
QZ_EXPORT std::uint8_t ComputeScrambledCheck(std::span<const std::uint8_t> frame);

// STX, ETX, SUM and XOR of a plain frame, or CHK of a scrambled one, hold.
QZ_EXPORT bool ChecksHold(std::span<const std::uint8_t> frame);

}  // namespace corlette
