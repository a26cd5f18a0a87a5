#pragma once

// Frames the terminal builds: plain request frames, and scrambled page
// frames made from rows of 80 characters.

#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/msvc_random.h"

namespace corlette {

inline constexpr int kMaxRequestData = 505;
inline constexpr int kPageRowWidth = 80;
inline constexpr int kMaxPageRow = 206;  // '0' + 206 is 254, the last byte a frame may carry
inline constexpr std::uint8_t kRunMark = 0x0E;
inline constexpr std::uint8_t kItemMark = 0x10;
// The count byte of a run is 32 + length and must stay below 255.
inline constexpr int kMaxRun = 222;

// Packs runs of three or more equal bytes into 0E, byte, 32 + length, in
// place; a 0E already in the text becomes a blank. Returns the new length.
QZ_EXPORT int PackRuns(std::span<std::uint8_t> text);

// A plain request frame for area 0 to 3 ("A", "B", "C", "A"; areas 1 and 3
// rotated). `out` holds data.size() + 7 bytes. Returns the frame length, or
// 0 for another area or more than 505 data bytes.
QZ_EXPORT int PrepareOutputFrame(int area, std::span<const std::uint8_t> data, std::uint8_t* out);

// Scrambled "h" frames, back to back and rotated, holding `rowCount` rows of
// 80 characters from row number `firstRow` on. Returns the total length, or 0
// when there are no rows, a row number falls outside 0 to 206, `out` is too
// small, or no method keeps 0 and 255 out of a frame.
QZ_EXPORT int ComposePageFrame(const char* pageId, const char* rows, int firstRow, int rowCount, std::uint8_t* out,
                               int outSize, platform::MsvcRandom& random);

}  // namespace corlette
