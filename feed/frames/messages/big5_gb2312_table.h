#pragma once

#include <cstdint>

namespace corlette::text {

// Big5 lead bytes A1 to F9; per lead 160 slots: trail bytes 40 to 7F, then
// A0 to FF. Slots of trail bytes that Big5 does not use hold the replacement.
inline constexpr int kFirstBig5Lead = 0xA1;
inline constexpr int kLastBig5Lead = 0xF9;
inline constexpr int kBig5Leads = kLastBig5Lead - kFirstBig5Lead + 1;
inline constexpr int kBig5TrailSlots = 160;

extern const std::uint8_t kBig5ToGb2312[kBig5Leads * kBig5TrailSlots * 2];

// The slot of a trail byte, or -1 for one that makes no Big5 character.
constexpr int TrailSlot(int trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0xA1 && trail <= 0xFE) return 64 + (trail - 0xA0);
  return -1;
}

}  // namespace corlette::text
