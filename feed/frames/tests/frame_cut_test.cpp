// The frame cut shared by intake and the connection's frame reader.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/frame_cut.h"

namespace {

using corlette::FramePiece;
using corlette::NextFramePiece;
using corlette::PieceKind;
using Bytes = std::vector<std::uint8_t>;

TEST(FrameCut, Pieces) {
  struct Case {
    const char* name;
    Bytes bytes;
    PieceKind kind;
    std::size_t length;
  };
  const Case cases[] = {
      {"a frame", {0xFF, 0x31, 0x32, 0x00, 0xFF}, PieceKind::kFrame, 4},
      {"the shortest frame", {0xFF, 0x00}, PieceKind::kFrame, 2},
      {"cut short by the next start", {0xFF, 0x31, 0xFF, 0x32, 0x00}, PieceKind::kBroken, 2},
      {"garbage up to a start, an end among it", {0x41, 0x00, 0x42, 0xFF, 0x00}, PieceKind::kGarbage, 3},
      {"garbage to the end", {0x41, 0x00}, PieceKind::kGarbage, 2},
      {"a lone start", {0xFF}, PieceKind::kPartial, 1},
      {"a frame not ended yet", {0xFF, 0x31, 0x32}, PieceKind::kPartial, 3},
  };
  for (const Case& c : cases) {
    const FramePiece piece = NextFramePiece(c.bytes);
    EXPECT_EQ(piece.kind, c.kind) << c.name;
    EXPECT_EQ(piece.length, c.length) << c.name;
  }
}

// Every length and every place of the mark, on both sides of the wide steps.
TEST(FrameCut, FindsTheFirstMarkWhereverItLies) {
  for (std::size_t size = 0; size <= 70; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (const std::uint8_t mark : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        Bytes bytes(size, 0x41);
        if (at < size) bytes[at] = mark;
        if (at + 1 < size) bytes[size - 1] = mark ^ 0xFF;  // a later mark changes nothing
        ASSERT_EQ(corlette::FindFrameMark(bytes.data(), size), at) << "size " << size << " mark at " << at;
      }
    }
  }
}

}  // namespace
