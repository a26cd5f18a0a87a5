/*
 * Transforms a span of bytes in place under one of eight methods, picked by the low three bits of
 * the method number, and one key byte. EncodeBytes and DecodeBytes are the two directions of the
 * Apply template. No state outlives a call: the key stream restarts from the key each time, so
 * both sides must process the same whole span.
 */
#include "corlette/scramble_methods.h"

#include <array>

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"
#include "word_ops.h"

namespace corlette {
namespace {

// Moves each set bit of the key to the place kMethod5BitMap gives it; computed at compile time, so
// method 5 costs one lookup per span.
constexpr std::array<std::uint8_t, 256> kMethod5Masks = [] {
  std::array<std::uint8_t, 256> masks{};
  for (int key = 0; key < 256; ++key) {
    for (int bit = 0; bit < 8; ++bit) {
      if (key & (1 << bit)) masks[key] |= static_cast<std::uint8_t>(1 << feed::kMethod5BitMap[bit]);
    }
  }
  return masks;
}();

// Methods 1, 3, 5, 6 and 7 XOR with a key stream and undo themselves; only
// 0, 2 and 4 differ by direction.
template <bool kDecode>
void Apply(std::span<std::uint8_t> bytes, int method, std::uint8_t key) {
  switch (method & 7) {
    case 0:
      words::XorWith(bytes.data(), bytes.size(), 0xFF);
      break;
    case 1:
      words::XorWith(bytes.data(), bytes.size(), key);
      break;
    case 2:
      // Modulo 256: with key 7, 0xFE decodes to 0x05 and encoding brings 0xFE back.
      words::AddTo(bytes.data(), bytes.size(), static_cast<std::uint8_t>(kDecode ? key : -key));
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
        // Key 0 wraps to 255 and counts down to 1 before it returns to 0, alike in both
        // directions.
        running = running == 1 ? key : static_cast<std::uint8_t>(running - 1);
      }
      break;
    }
    case 5:
      words::XorWith(bytes.data(), bytes.size(), kMethod5Masks[key]);
      break;
    case 6:
      words::XorWith(bytes.data(), bytes.size(), static_cast<std::uint8_t>(~key));
      break;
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

std::uint8_t Method5Mask(std::uint8_t key) { return kMethod5Masks[key]; }

void DecodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key) { Apply<true>(bytes, method, key); }

void EncodeBytes(std::span<std::uint8_t> bytes, int method, std::uint8_t key) { Apply<false>(bytes, method, key); }

}  // namespace corlette
