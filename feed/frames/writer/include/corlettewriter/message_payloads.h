#pragma once

// Payloads of the feed's messages as the server codes them, to be put into
// frames with FrameWriter::Scrambled.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace corlette {

using Payload = std::vector<std::uint8_t>;

// Nibble text: the header (h << 4 | scale), then two symbols of
// "0123456789.-/ " a byte, nibble (symbol + h - 1) mod 14 + 1; an odd text
// ends with a blank, which the reader cuts. Empty for another character, h
// outside 1 to 14 or scale outside 0 to 15.
QZ_EXPORT Payload NibbleText(std::string_view text, int h = 1, int scale = 8);

// Run-length text, runs of three or more equal bytes packed.
QZ_EXPORT Payload RunLengthText(std::string_view text);

// A quote, bar or date message: the 4-character code, the raw bytes between
// code and text (status, tag, sub-kind or period letter), then nibble text.
// Empty when the text cannot be coded.
QZ_EXPORT Payload QuotePayload(std::string_view code, std::string_view between, std::string_view text, int h = 1,
                               int scale = 8);

}  // namespace corlette
