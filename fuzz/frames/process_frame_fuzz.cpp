// Frames as the terminal hands them over, one by one. The first byte picks
// the state (synchronised, area code); the rest is cut after each 0 into
// frames, so that key frames can change what later frames meet.

#include <array>
#include <cstddef>
#include <cstdint>

#include "corlette/qzfm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (qzfmInit2(4096, 1, nullptr, nullptr, 0) == 0) return 0;
  if (data[0] & 1) qzfmSetServerTime(1700000000);
  qzfmSetAreaCode((data[0] >> 1) & 7);
  std::size_t start = 1;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] != 0 && i + 1 != size) continue;
    const auto length = static_cast<int>(i + 1 - start);
    qzfmProcessFrame(data + start, length);
    qzfmVerifyChecksum(data + start, length);
    start = i + 1;
  }
  std::array<std::uint8_t, 512> latest;
  qzfmGetLatestFrame(latest.data());
  QZFrameStatistics statistics;
  qzfmQueryStatisticInfo(&statistics);
  qzfmFini();
  return 0;
}
