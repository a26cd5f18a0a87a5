#pragma once

// The two text codings of the payloads, and the blank-separated tokens in them.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace corlette::messages {

inline constexpr std::uint8_t kRunMark = 0x0E;

// Run-length text: 0E, c, k stands for k - 32 copies of c; every other byte
// for itself. Unpacked into `buffer` with a final 0; the text ends at its
// first 0. Nothing when it does not fit.
std::optional<std::string_view> UnpackRuns(std::span<const std::uint8_t> payload, std::span<char> buffer);

// Nibble text: a header byte (high nibble h from 1 to 14, low nibble the
// scale), then two symbols per byte, high nibble first; nibble n stands for
// "0123456789.-/ "[(n - h) mod 14]. Trailing blanks are cut.
inline constexpr int kMaxNibbleText = 2 * 512;
struct NibbleText {
  std::string_view text;
  int scale = 0;
};
// Nothing for a missing or bad header or a nibble of 0 or 15.
std::optional<NibbleText> DecodeNibbles(std::span<const std::uint8_t> bytes, std::span<char, kMaxNibbleText> buffer);

inline bool IsBlank(char c) { return c == ' '; }

// The bytes of `word` equal to `c`, each marked by its top bit.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // A byte of x is 0 exactly where c is. Adding 7F to its low seven bits
  // sets the top bit unless they are all 0, and never carries further.
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Where the first `c` at or after `from` is, or text.size(). Eight bytes at a
// time while they last: tokens and fields are short, so a call to memchr
// would cost more than it saves.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from) {
  for (; from + 8 <= text.size(); from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + from, sizeof word);
    const std::uint64_t found = BytesEqual(word, c);
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found)) / 8;  // little-endian
  }
  while (from < text.size() && text[from] != c) ++from;
  return from;
}

// Tokens separated by one or more blanks.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : m_rest(text) {}

  // The next token, or an empty view when none is left.
  std::string_view Next() {
    std::size_t i = 0;
    while (i < m_rest.size() && IsBlank(m_rest[i])) ++i;
    const std::size_t end = FindByte(m_rest, ' ', i);
    const std::string_view token = m_rest.substr(i, end - i);
    m_rest.remove_prefix(end);
    return token;
  }

 private:
  std::string_view m_rest;
};

// Fields separated by single occurrences of `mark`, so that two marks in a
// row give an empty field.
class Fields {
 public:
  Fields(std::string_view text, char mark) : m_rest(text), m_mark(mark), m_done(false) {}

  bool Done() const { return m_done; }
  std::string_view Next() {
    if (m_done) return {};
    const std::size_t end = FindByte(m_rest, m_mark, 0);
    const std::string_view field = m_rest.substr(0, end);
    if (end == m_rest.size()) {
      m_done = true;
      m_rest = {};
    } else {
      m_rest.remove_prefix(end + 1);
    }
    return field;
  }
  // The next N fields, when exactly N are left; read in the same pass that
  // counts them.
  template <std::size_t N>
  bool TakeAll(std::array<std::string_view, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
      if (m_done) return false;
      fields[i] = Next();
    }
    return m_done;
  }

 private:
  std::string_view m_rest;
  char m_mark;
  bool m_done;
};

}  // namespace corlette::messages
