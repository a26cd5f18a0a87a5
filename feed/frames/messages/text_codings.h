#pragma once

// The two text codings of the payloads, and the blank-separated tokens in them.

#include <cstdint>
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

// Tokens separated by one or more blanks.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : m_rest(text) {}

  // The next token, or an empty view when none is left.
  std::string_view Next() {
    std::size_t i = 0;
    while (i < m_rest.size() && IsBlank(m_rest[i])) ++i;
    std::size_t end = i;
    while (end < m_rest.size() && !IsBlank(m_rest[end])) ++end;
    const std::string_view token = m_rest.substr(i, end - i);
    m_rest.remove_prefix(end);
    return token;
  }

 private:
  std::string_view m_rest;
};

// How often `c` occurs in `text`.
std::size_t CountByte(std::string_view text, char c);

// Fields separated by single occurrences of `mark`, so that two marks in a
// row give an empty field.
class Fields {
 public:
  Fields(std::string_view text, char mark) : m_rest(text), m_mark(mark), m_done(false) {}

  bool Done() const { return m_done; }
  std::string_view Next() {
    if (m_done) return {};
    // fields are short: a plain loop beats a call to memchr
    std::size_t end = 0;
    while (end < m_rest.size() && m_rest[end] != m_mark) ++end;
    const std::string_view field = m_rest.substr(0, end);
    if (end == m_rest.size()) {
      m_done = true;
      m_rest = {};
    } else {
      m_rest.remove_prefix(end + 1);
    }
    return field;
  }
  // How many fields are left.
  std::size_t Count() const { return m_done ? 0 : 1 + CountByte(m_rest, m_mark); }

 private:
  std::string_view m_rest;
  char m_mark;
  bool m_done;
};

}  // namespace corlette::messages
