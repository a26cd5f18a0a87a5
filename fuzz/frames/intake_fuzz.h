#pragma once

// What both intake targets do around the bytes they feed.

#include <array>
#include <cstdint>

#include "corlette/qzfm.h"

namespace intake_fuzz {

// A started intake with a ring of `ringSize` bytes in the state that `state`
// picks: bit 0 a server time set, bits 1-3 the area code. False when it did
// not start.
inline bool Start(int ringSize, std::uint8_t state) {
  if (qzfmInit2(ringSize, 1, nullptr, nullptr, 0) == 0) return false;
  if (state & 1) qzfmSetServerTime(1700000000);
  qzfmSetAreaCode((state >> 1) & 7);
  return true;
}

// Reads back what the intake keeps, then stops it.
inline void Finish() {
  std::array<std::uint8_t, 512> latest;
  qzfmGetLatestFrame(latest.data());
  QZFrameStatistics statistics;
  qzfmQueryStatisticInfo(&statistics);
  qzfmFini();
}

}  // namespace intake_fuzz
