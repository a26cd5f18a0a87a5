#pragma once

// Test helpers: a decoder that records what intake hands over.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corlette/frame_manager.h"

namespace corlette::testing {

struct Delivered {
  std::uint8_t letter;
  std::vector<std::uint8_t> frame;

  // The payload as decoded: from offset 2 to L - 4 for scrambled letters,
  // between STX and ETX for plain ones.
  std::string Payload() const {
    const bool plain = letter < 0x80 && (letter == '0' || letter == '1' || letter == '4' || letter == 'A' ||
                                         letter == 'B' || letter == 'C');
    const std::size_t first = plain ? 3 : 2;
    return std::string(frame.begin() + static_cast<std::ptrdiff_t>(first), frame.end() - (plain ? 4 : 3));
  }
  friend bool operator==(const Delivered&, const Delivered&) = default;
};

class FrameRecorder {
 public:
  explicit FrameRecorder(CFrameManager& manager) { manager.SetDecoder(&FrameRecorder::Record, this); }

  const std::vector<Delivered>& Frames() const { return m_frames; }
  void Clear() { m_frames.clear(); }

 private:
  static void Record(void* context, std::uint8_t letter, std::span<std::uint8_t> frame, bool&) {
    static_cast<FrameRecorder*>(context)->m_frames.push_back({letter, {frame.begin(), frame.end()}});
  }

  std::vector<Delivered> m_frames;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Rotation written out here rather than taken from the library, so that a
// rotation the wrong way round in both writer and reader still fails.
inline std::vector<std::uint8_t> HandRotated(std::vector<std::uint8_t> frame) {
  for (std::uint8_t& b : frame) b = static_cast<std::uint8_t>((b << 3) | (b >> 5));
  return frame;
}

inline void Feed(CFrameManager& manager, const std::vector<std::uint8_t>& wire) {
  manager.ProcessFrame(wire.data(), static_cast<int>(wire.size()));
}

}  // namespace corlette::testing
