/*
 * Scrambles a finished frame in place: it encodes the first bytes of the payload, packs method and
 * key into one byte, turns the letter into a type byte, sets the check and last swaps bits with
 * the type byte. ScrambleFrameWith takes a given method and key, while ScrambleFrame draws them
 * and retries. Nothing is written to the frame before the last test has passed, so a false return
 * leaves it unchanged and ready for another try.
 */
#include "corlette/scrambler.h"

#include <algorithm>
#include <array>

#include "corlette/frame_bytes.h"
#include "corlette/scramble_methods.h"

namespace corlette {
namespace {

constexpr int kKeyTrials = 10;

bool IsInnerByte(std::uint8_t b) { return b != 0x00 && b != 0xFF; }

// 1 to 30, which keeps method * 32 + key off 0 (method 0, key 0) and 255 (method 7, key 31).
int DrawKey(platform::MsvcRandom& random) { return random.Next() % 30 + 1; }

// Everything about the frame that no method or key can mend.
bool FrameIsScramblable(std::span<const std::uint8_t> frame, int encoded) {
  const int length = static_cast<int>(frame.size());
  if (length < kMinScrambledFrame || length > kMaxFrame) return false;
  // Five bytes are not payload: start, type, key, check and end.
  if (encoded < 0 || encoded > length - 5) return false;
  if (frame[0] != kFrameStart || frame[length - 1] != kFrameEnd) return false;
  const std::uint8_t letter = frame[1];
  if (letter == 0 || letter >= 0x80) return false;
  return std::all_of(frame.begin() + 2 + encoded, frame.end() - 3, IsInnerByte);
}

bool TryMethod(std::span<std::uint8_t> frame, int encoded, int method, int key) {
  const std::uint8_t letter = frame[1];
  const std::uint8_t type = TypeByte(letter, method, static_cast<std::uint8_t>(key));
  const auto keyByte = static_cast<std::uint8_t>(method * 32 + key);
  if (type == 0xFF || !IsInnerByte(keyByte)) return false;
  std::array<std::uint8_t, kMaxFrame> trial;
  std::span<std::uint8_t> bytes(trial.data(), static_cast<std::size_t>(encoded));
  std::copy_n(frame.begin() + 2, encoded, bytes.begin());
  EncodeBytes(bytes, method, static_cast<std::uint8_t>(key));
  if (!std::all_of(bytes.begin(), bytes.end(), IsInnerByte)) return false;

  const int length = static_cast<int>(frame.size());
  std::copy(bytes.begin(), bytes.end(), frame.begin() + 2);
  frame[length - 3] = keyByte;
  frame[1] = type;
  // Needs the encoded bytes, key and type in place first; the swap position is then derived from
  // this check.
  frame[length - 2] = ComputeScrambledCheck(frame);
  // Both swapped bytes lie inside the CHK range, so CHK stays right.
  SwapTypeBits(frame, SwapPosition(frame[length - 2], method, length));
  return true;
}

}  // namespace

bool ScrambleFrameWith(std::span<std::uint8_t> frame, int encoded, int method, int key) {
  if (method < 0 || method > 7 || key < 0 || key > 31) return false;
  return FrameIsScramblable(frame, encoded) && TryMethod(frame, encoded, method, key);
}

bool ScrambleFrame(std::span<std::uint8_t> frame, int encoded, platform::MsvcRandom& random) {
  if (!FrameIsScramblable(frame, encoded)) return false;
  const int method = random.Next() & 7;
  int key = DrawKey(random);
  for (int trial = 0; trial < kKeyTrials; ++trial) {
    if (TryMethod(frame, encoded, method, key)) return true;
    key = DrawKey(random);
  }
  // Method 0 ignores the key and complements, so it makes a mark only from a byte that was 0x00 or
  // 0xFF already.
  return TryMethod(frame, encoded, 0, key);
}

}  // namespace corlette
