#include "corlette/scramble_methods.h"

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"

namespace corlette {
namespace {

// Methods 1, 3, 5, 6 and 7 XOR with a key stream and undo themselves; only
// 0, 2 and 4 differ by direction.
template <bool kDecode>
void Apply(std::span<std::uint8_t> bytes, int method, std::uint8_t key) {
  switch (method & 7) {
    case 0:
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
      break;
    case 1:
      for (std::uint8_t& b : bytes) b ^= key;
      break;
    case 2:
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(kDecode ? b + key : b - key);
      break;
    case 3: {
      std::uint8_t running = key;
      for (std::uint8_t& b : bytes) {
        b ^= running;
        running = RotateRight(running, feed::kMethod3Rotation);
      }
      break;
    }
    case 4: {
      // key, key - 1, ..., 1, key, ...
      std::uint8_t running = key;
      for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(kDecode ? b - running : b + running);
        running = running == 1 ? key : static_cast<std::uint8_t>(running - 1);
      }
      break;
    }
    case 5: {
      const std::uint8_t mask = Method5Mask(key);
      for (std::uint8_t& b : bytes) b ^= mask;
      break;
    }
    case 6: {
      const auto mask = static_cast<std::uint8_t>(~key);
      for (std::uint8_t& b : bytes) b ^= mask;
      break;
    }
    case 7: {
      int shift = 0;
      for (std::uint8_t& b : bytes) {
        b ^= static_cast<std::uint8_t>(key << shift);
        if (++shift == feed::kMethod7Period) shift = 0;
      }
      break;
    }
  }
}

}  // namespace

std::uint8_t Method5Mask(std::uint8_t key) {
  std::uint8_t mask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (key & (1 << bit)) mask |= static_cast<std::uint8_t>(1 << feed::kMethod5BitMap[bit]);
  }
  return mask;
}

void DecodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key) { Apply<true>(bytes, method, key); }

void EncodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key) { Apply<false>(bytes, method, key); }

int SwapPosition(std::uint8_t check, int method, int length) {
  const int p = RotateRight(check, method) & 0x0F;
  return p == 0 || p > length - 4 ? length - 4 : p;
}

void SwapTypeBits(std::span<std::uint8_t> frame, int p) {
  const std::uint8_t type = frame[1];
  const std::uint8_t other = frame[p];
  const auto newType = static_cast<std::uint8_t>((type & 0x80) | (other & 0x7F));
  const auto newOther = static_cast<std::uint8_t>((other & 0x80) | (type & 0x7F));
  if (newType == 0xFF || newOther == 0xFF) return;
  frame[1] = newType;
  frame[p] = newOther;
}

}  // namespace corlette
