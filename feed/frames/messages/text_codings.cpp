#include "text_codings.h"

#include <array>
#include <bit>
#include <cstring>

namespace corlette::messages {
namespace {

constexpr char kAlphabet[] = "0123456789.-/ ";
constexpr int kSymbols = 14;

// For each header value h, the two symbols of each byte, the first in the
// low byte; 0 where a nibble is 0 or 15.
constexpr std::uint16_t kBadPair = 0;
constexpr auto kNibblePairs = [] {
  std::array<std::array<std::uint16_t, 256>, kSymbols + 1> table{};
  for (int h = 1; h <= kSymbols; ++h) {
    for (int high = 1; high <= kSymbols; ++high) {
      for (int low = 1; low <= kSymbols; ++low) {
        const auto first = static_cast<unsigned char>(kAlphabet[(high - h + kSymbols) % kSymbols]);
        const auto second = static_cast<unsigned char>(kAlphabet[(low - h + kSymbols) % kSymbols]);
        table[h][high << 4 | low] = static_cast<std::uint16_t>(first | second << 8);
      }
    }
  }
  return table;
}();

// The length of `text` without its trailing blanks, eight bytes at a time
// from the end.
std::size_t TrimmedLength(std::string_view text) {
  std::size_t length = text.size();
  for (; length >= 8; length -= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + length - 8, sizeof word);
    const std::uint64_t kept = ~BytesEqual(word, ' ') & 0x8080808080808080ull;
    // little-endian: the last non-blank is the highest marked byte
    if (kept != 0) return length - static_cast<std::size_t>(std::countl_zero(kept)) / 8;
  }
  while (length > 0 && IsBlank(text[length - 1])) --length;
  return length;
}

}  // namespace

std::optional<std::string_view> UnpackRuns(std::span<const std::uint8_t> payload, std::span<char> buffer) {
  const std::size_t room = buffer.size() - 1;  // the final 0
  std::size_t out = 0;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    const std::uint8_t b = payload[i];
    // A mark without both of its bytes stands for itself.
    if (b == kRunMark && i + 2 < payload.size()) {
      const int count = payload[i + 2] - 32;
      if (count > 0) {
        if (static_cast<std::size_t>(count) > room - out) return std::nullopt;
        std::memset(&buffer[out], payload[i + 1], static_cast<std::size_t>(count));
        out += static_cast<std::size_t>(count);
      }
      i += 2;
      continue;
    }
    if (out == room) return std::nullopt;
    buffer[out++] = static_cast<char>(b);
  }
  buffer[out] = '\0';
  return std::string_view(buffer.data(), std::strlen(buffer.data()));
}

std::optional<NibbleText> DecodeNibbles(std::span<const std::uint8_t> bytes, std::span<char, kMaxNibbleText> buffer) {
  if (bytes.empty() || 2 * (bytes.size() - 1) > buffer.size()) return std::nullopt;
  const int h = bytes[0] >> 4;
  if (h < 1 || h > kSymbols) return std::nullopt;
  const std::array<std::uint16_t, 256>& pairs = kNibblePairs[static_cast<std::size_t>(h)];
  // Bad pairs are gathered and looked at once, so the loop has no exit but
  // its end. A good pair is two symbols below 0x80, so one less than it keeps
  // bit 15 clear; a bad pair, 0, less one sets it.
  const std::uint8_t* in = bytes.data() + 1;
  const std::size_t count = bytes.size() - 1;
  char* out = buffer.data();
  unsigned marks = 0;
  auto put = [&](std::size_t i) {
    const unsigned pair = pairs[in[i]];
    marks |= pair - 1;
    std::memcpy(out + 2 * i, &pair, 2);  // little-endian: the low byte first
  };
  // Four bytes a round: the loop's own steps cost as much as a pair.
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    put(i);
    put(i + 1);
    put(i + 2);
    put(i + 3);
  }
  for (; i < count; ++i) put(i);
  const bool bad = (marks & 0x8000) != 0;
  if (bad) return std::nullopt;
  const std::size_t length = TrimmedLength(std::string_view(buffer.data(), 2 * count));
  return NibbleText{std::string_view(buffer.data(), length), bytes[0] & 0x0F};
}

}  // namespace corlette::messages
