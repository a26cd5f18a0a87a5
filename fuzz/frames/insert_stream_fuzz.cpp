// Raw feed bytes into a small ring, in chunks whose sizes the input picks:
// byte 0 the state, byte 1 the chunk size.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "corlette/qzfm.h"
#include "intake_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (!intake_fuzz::Start(600, data[0])) return 0;
  const std::size_t chunk = data[1] + 1u;
  for (std::size_t i = 2; i < size; i += chunk) {
    qzfmInsertDataStream(data + i, static_cast<int>(std::min(chunk, size - i)));
  }
  intake_fuzz::Finish();
  return 0;
}
