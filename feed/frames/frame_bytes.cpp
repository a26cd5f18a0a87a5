/*
 * Converts bytes between wire and plain form and computes and verifies the check bytes of plain
 * and scrambled frames; the checks work on bytes that FromWire's rotation has already restored.
 */
#include "corlette/frame_bytes.h"

#include "word_ops.h"

namespace corlette {

void ToWire(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = RotateLeft(b, feed::kRotation);
}

void FromWire(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = RotateRight(b, feed::kRotation);
}

PlainChecks ComputePlainChecks(std::span<const std::uint8_t> frame) {
  // The frame needs at least 4 bytes, or the unsigned count wraps. For 12 bytes the count is 8, so
  // offsets 1 to 8 are covered and the checks sit at 9 and 10.
  const std::size_t count = frame.size() - 4;  // offsets 1 to L - 4
  const auto sum = static_cast<std::uint8_t>(0xFF + words::SumOf(frame.data() + 1, count));
  const auto xorValue = static_cast<std::uint8_t>(0xFF ^ words::XorOf(frame.data() + 1, count));
  return {SentCheck(sum), SentCheck(xorValue)};
}

std::uint8_t ComputeScrambledCheck(std::span<const std::uint8_t> frame) {
  return SentCheck(words::XorOf(frame.data() + 1, frame.size() - 3));  // offsets 1 to L - 3
}

bool ChecksHold(std::span<const std::uint8_t> frame) {
  const std::size_t length = frame.size();
  // The type at offset 1 is read next.
  if (length < 2) return false;
  if (IsScrambledType(frame[1])) {
    return length >= kMinScrambledFrame && frame[length - 2] == ComputeScrambledCheck(frame);
  }
  if (length < kMinPlainFrame || frame[2] != kStx || frame[length - 4] != kEtx) return false;
  const PlainChecks checks = ComputePlainChecks(frame);
  return frame[length - 3] == checks.sum && frame[length - 2] == checks.xorValue;
}

}  // namespace corlette
