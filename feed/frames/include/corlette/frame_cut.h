#pragma once

// Cutting frames out of received bytes. A frame is a byte FF, bytes that are
// neither FF nor 00, and a byte 00; rotation leaves both marks as they are,
// so the same cut serves the wire form and the un-rotated stream, and a
// reader that lost its place finds the next frame by them. Walking the
// pieces from the start, the frame found is the one whose FF is the latest
// before the first 00 that follows an FF.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "corlette/frame_bytes.h"

namespace corlette {

enum class PieceKind : std::uint8_t {
  kGarbage,  // bytes before any FF, 00 among them
  kBroken,   // an FF and what follows it up to the next FF, no 00 between
  kFrame,    // a whole frame, FF to 00
  kPartial,  // an FF and what follows it to the end, neither FF nor 00 among it
};

struct FramePiece {
  PieceKind kind;
  std::size_t length;
};

// The offset of the first byte that is FF or 00, or `size`.
inline std::size_t FindFrameMark(const std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i end = _mm_setzero_si128();
    const __m128i start = _mm_set1_epi8(static_cast<char>(kFrameStart));
    auto marks = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, end), _mm_cmpeq_epi8(v, start))));
    };
    for (; i + 16 <= size; i += 16) {
      if (const unsigned hits = marks(i)) return i + static_cast<std::size_t>(__builtin_ctz(hits));
    }
    if (i == size) return size;
    // The last 16 bytes, overlapping what was already searched in vain.
    const unsigned hits = marks(size - 16);
    return hits != 0 ? size - 16 + static_cast<std::size_t>(__builtin_ctz(hits)) : size;
  }
#endif
  for (; i < size; ++i) {
    if (static_cast<std::uint8_t>(bytes[i] + 1) <= 1) return i;  // FF or 00
  }
  return size;
}

// The piece `bytes` (not empty) starts with.
inline FramePiece NextFramePiece(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  if (data[0] != kFrameStart) {
    const auto* start = static_cast<const std::uint8_t*>(std::memchr(data + 1, kFrameStart, size - 1));
    return {PieceKind::kGarbage, start != nullptr ? static_cast<std::size_t>(start - data) : size};
  }
  const std::size_t mark = 1 + FindFrameMark(data + 1, size - 1);
  if (mark == size) return {PieceKind::kPartial, size};
  if (data[mark] == kFrameEnd) return {PieceKind::kFrame, mark + 1};
  return {PieceKind::kBroken, mark};
}

}  // namespace corlette
