#pragma once

// Where the next feed frame lies in a stretch of received bytes. A frame is a
// byte FF, bytes that are neither FF nor 00, and a byte 00; the delimiters
// survive every transformation of the feed, so a reader that lost its place
// finds the next frame by them.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The first 00 after the first FF ends a frame, which starts at the latest FF
// before that 00; a 00 before any FF is skipped. Without an end, `start` is
// the latest FF.
inline FrameScan ScanFrame(std::span<const std::uint8_t> bytes) {
  FrameScan scan;
  const std::uint8_t* begin = bytes.data();
  const std::uint8_t* end = begin + bytes.size();
  const auto* first = static_cast<const std::uint8_t*>(std::memchr(begin, kFrameStart, bytes.size()));
  if (first == nullptr) return scan;
  scan.sawStart = true;
  const auto* stop = static_cast<const std::uint8_t*>(std::memchr(first, kFrameEnd, static_cast<std::size_t>(end - first)));
  const std::uint8_t* searchEnd = stop ? stop : end;
  const auto* latest =
      static_cast<const std::uint8_t*>(memrchr(first, kFrameStart, static_cast<std::size_t>(searchEnd - first)));
  scan.start = static_cast<std::size_t>(latest - begin);
  if (stop != nullptr) {
    scan.complete = true;
    scan.length = static_cast<std::size_t>(stop - latest) + 1;
  }
  return scan;
}

}  // namespace wirelo
