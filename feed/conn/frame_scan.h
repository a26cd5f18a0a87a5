#pragma once

// Where the next feed frame lies in a stretch of received bytes. A frame is a
// byte FF, bytes that are neither FF nor 00, and a byte 00; the delimiters
// survive every transformation of the feed, so a reader that lost its place
// finds the next frame by them.

#include <cstddef>
#include <cstdint>
#include <span>

namespace wirelo {

inline constexpr std::uint8_t kFrameStart = 0xFF;
inline constexpr std::uint8_t kFrameEnd = 0x00;

struct FrameScan {
  bool complete = false;     // a whole frame was found
  bool sawStart = false;     // some FF was seen
  std::size_t start = 0;     // the frame's FF (or the latest FF when incomplete)
  std::size_t length = 0;    // FF to 00, both counted, when complete
};

// The latest FF before the first 00 that follows an FF ends a frame; a 00
// before any FF is skipped.
inline FrameScan ScanFrame(std::span<const std::uint8_t> bytes) {
  FrameScan scan;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kFrameStart) {
      scan.sawStart = true;
      scan.start = i;
    } else if (bytes[i] == kFrameEnd && scan.sawStart) {
      scan.complete = true;
      scan.length = i - scan.start + 1;
      return scan;
    }
  }
  return scan;
}

}  // namespace wirelo
