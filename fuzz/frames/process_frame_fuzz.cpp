// Frames as the terminal hands them over, one by one. The first byte picks
// the state (synchronised, area code); the rest is cut after each 0 into
// frames, so that key frames can change what later frames meet.

#include <cstddef>
#include <cstdint>

#include "corlette/qzfm.h"
#include "intake_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (!intake_fuzz::Start(4096, data[0])) return 0;
  std::size_t start = 1;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] != 0 && i + 1 != size) continue;
    const auto length = static_cast<int>(i + 1 - start);
    qzfmProcessFrame(data + start, length);
    qzfmVerifyChecksum(data + start, length);
    start = i + 1;
  }
  intake_fuzz::Finish();
  return 0;
}
