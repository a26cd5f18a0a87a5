// Raw feed bytes into a small ring, in chunks whose sizes the input picks:
// byte 0 the state, byte 1 the chunk size.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "corlette/qzfm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (qzfmInit2(600, 1, nullptr, nullptr, 0) == 0) return 0;
  if (data[0] & 1) qzfmSetServerTime(1700000000);
  qzfmSetAreaCode((data[0] >> 1) & 7);
  const std::size_t chunk = data[1] + 1u;
  for (std::size_t i = 2; i < size; i += chunk) {
    qzfmInsertDataStream(data + i, static_cast<int>(std::min(chunk, size - i)));
  }
  std::array<std::uint8_t, 512> latest;
  qzfmGetLatestFrame(latest.data());
  QZFrameStatistics statistics;
  qzfmQueryStatisticInfo(&statistics);
  qzfmFini();
  return 0;
}
