#include "corlette/frame_bytes.h"

namespace corlette {

void ToWire(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = RotateLeft(b, feed::kRotation);
}

void FromWire(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = RotateRight(b, feed::kRotation);
}

PlainChecks ComputePlainChecks(std::span<const std::uint8_t> frame) {
  unsigned sum = 0xFF;
  std::uint8_t xorValue = 0xFF;
  const std::size_t end = frame.size() - 3;  // offsets 1 to L - 4
  for (std::size_t i = 1; i < end; ++i) {
    sum += frame[i];
    xorValue ^= frame[i];
  }
  return {SentCheck(static_cast<std::uint8_t>(sum)), SentCheck(xorValue)};
}

std::uint8_t ComputeScrambledCheck(std::span<const std::uint8_t> frame) {
  std::uint8_t check = 0;
  const std::size_t end = frame.size() - 2;  // offsets 1 to L - 3
  for (std::size_t i = 1; i < end; ++i) check ^= frame[i];
  return SentCheck(check);
}

bool ChecksHold(std::span<const std::uint8_t> frame) {
  const std::size_t length = frame.size();
  if (length < 2) return false;
  if (IsScrambledType(frame[1])) {
    return length >= kMinScrambledFrame && frame[length - 2] == ComputeScrambledCheck(frame);
  }
  if (length < kMinPlainFrame || frame[2] != kStx || frame[length - 4] != kEtx) return false;
  const PlainChecks checks = ComputePlainChecks(frame);
  return frame[length - 3] == checks.sum && frame[length - 2] == checks.xorValue;
}

}  // namespace corlette
