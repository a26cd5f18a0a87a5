/*
 * Codes text into message payloads that the frame writer can carry. NibbleText packs two symbols
 * into each byte after a header, RunLengthText shortens repeated bytes in place through PackRuns,
 * and QuotePayload joins code, raw bytes and nibble text. An empty result from NibbleText is a
 * refusal, since even empty text yields the header byte.
 */
#include "corlettewriter/message_payloads.h"

#include <span>

#include "corlette/output_frames.h"

namespace corlette {
namespace {

constexpr std::string_view kAlphabet = "0123456789.-/ ";
constexpr int kSymbols = 14;

}  // namespace

Payload NibbleText(std::string_view text, int h, int scale) {
  if (h < 1 || h > kSymbols || scale < 0 || scale > 15) return {};
  Payload out;
  out.reserve(1 + (text.size() + 1) / 2);
  out.push_back(static_cast<std::uint8_t>(h << 4 | scale));
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::uint8_t byte = 0;
    for (std::size_t j = i; j < i + 2; ++j) {
      const std::size_t symbol = kAlphabet.find(j < text.size() ? text[j] : ' ');
      if (symbol == std::string_view::npos) return {};
      // Adding 1 after the modulo keeps each nibble in 1 to 14, so no coded byte is 0x00 or 0xFF.
      // With h 3, "5" becomes (5 + 2) % 14 + 1 = 8 and the padding blank (13 + 2) % 14 + 1 = 2:
      // byte 0x82.
      byte = static_cast<std::uint8_t>(byte << 4 | ((static_cast<int>(symbol) + h - 1) % kSymbols + 1));
    }
    out.push_back(byte);
  }
  return out;
}

Payload RunLengthText(std::string_view text) {
  Payload out(text.begin(), text.end());
  out.resize(static_cast<std::size_t>(PackRuns(out)));
  return out;
}

Payload QuotePayload(std::string_view code, std::string_view between, std::string_view text, int h, int scale) {
  const Payload nibbles = NibbleText(text, h, scale);
  if (nibbles.empty() || code.size() != 4) return {};
  Payload out(code.begin(), code.end());
  out.insert(out.end(), between.begin(), between.end());
  out.insert(out.end(), nibbles.begin(), nibbles.end());
  return out;
}

}  // namespace corlette
