/*
 * Turns the bytes a terminal sends into requests. RequestReader::Append collects bytes across
 * calls, cuts them into frames and has Check verify each one; ParseRequest then splits an accepted
 * text into its fields. A bad frame is counted and skipped, and reading goes on behind it.
 * LoggedRequest gives the form of a text that may be written to a log.
 */
#include "feedsim/requests.h"

#include <algorithm>

namespace feedsim {

namespace {

constexpr std::uint8_t kStart = 0xFF;
constexpr std::uint8_t kEnd = 0x00;
constexpr std::size_t kMaxFrame = 512;
// The password starts at 23 and fills the last 16 bytes.
constexpr std::size_t kLoginLength = 39;
constexpr std::size_t kPasswordAt = 23;  // "HPa", the version, the user id

// A check byte of 0 or 255 travels as "S".
std::uint8_t AsSent(std::uint8_t check) { return check == 0x00 || check == 0xFF ? 'S' : check; }

}  // namespace

// Returns the texts of the frames completed by these bytes, in order of arrival. An unfinished
// frame stays in m_pending for the next call; `at` marks how far the bytes are used up.
std::vector<std::string> RequestReader::Append(std::span<const std::uint8_t> bytes) {
  m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (true) {
    const auto start = std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(at), m_pending.end(), kStart);
    m_droppedBytes += static_cast<std::uint64_t>(start - (m_pending.begin() + static_cast<std::ptrdiff_t>(at)));
    at = static_cast<std::size_t>(start - m_pending.begin());
    if (start == m_pending.end()) break;
    // A second FF before the end starts the frame over.
    auto end = start + 1;
    while (end != m_pending.end() && *end != kEnd && *end != kStart) ++end;
    if (end == m_pending.end()) {
      // Without an end byte the frame could grow for ever, so beyond kMaxFrame all that is pending
      // is dropped. A shorter one waits for more bytes.
      if (static_cast<std::size_t>(end - start) > kMaxFrame) {
        ++m_badFrames;
        at = m_pending.size();
      }
      break;
    }
    if (*end == kStart) {
      ++m_badFrames;
      // Points at the second FF, not behind it, so that the next turn takes it as a start.
      at = static_cast<std::size_t>(end - m_pending.begin());
      continue;
    }
    const std::span<const std::uint8_t> frame(&*start, static_cast<std::size_t>(end - start) + 1);
    if (std::optional<std::string> text = Check(frame)) {
      texts.push_back(std::move(*text));
    } else {
      ++m_badFrames;
    }
    at = static_cast<std::size_t>(end - m_pending.begin()) + 1;
  }
  // Erased once after the loop, because erasing inside it would invalidate the iterators.
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
  return texts;
}

// A frame is FF, "C", 02, the text, 03, a sum, an XOR and 00, so 7 bytes carry an empty text. Both
// checks start at FF and run from "C" through 03: for the empty text the sum is 47 and the XOR BD
// (hex), giving FF 43 02 03 47 BD 00. The length is tested first, since the other tests index by
// it.
std::optional<std::string> RequestReader::Check(std::span<const std::uint8_t> frame) {
  const std::size_t length = frame.size();
  if (length < 7 || length > kMaxFrame || frame[1] != 'C' || frame[2] != 0x02 || frame[length - 4] != 0x03) {
    return std::nullopt;
  }
  std::uint8_t sum = 0xFF;
  std::uint8_t xorValue = 0xFF;
  for (std::size_t i = 1; i <= length - 4; ++i) {
    sum = static_cast<std::uint8_t>(sum + frame[i]);
    xorValue = static_cast<std::uint8_t>(xorValue ^ frame[i]);
  }
  if (frame[length - 3] != AsSent(sum) || frame[length - 2] != AsSent(xorValue)) return std::nullopt;
  return std::string(frame.begin() + 3, frame.end() - 4);
}

// The length test up front covers the kind and a full user id, so the fixed cuts below stay inside
// the text.
std::optional<Request> ParseRequest(std::string_view text) {
  if (text.size() < 3 + kUserIdLength || text.substr(0, 2) != "HP") return std::nullopt;
  Request request;
  request.kind = text[2];
  switch (request.kind) {
    case 'a':
      if (text.size() != kLoginLength) return std::nullopt;
      request.version = std::string(text.substr(3, 4));
      request.userId = std::string(text.substr(7, kUserIdLength));
      request.password = std::string(text.substr(kPasswordAt, kUserIdLength));
      return request;
    case '2':
      request.userId = std::string(text.substr(3, kUserIdLength));
      return request;
    case '4':
    case '9':
    case 'T': {
      request.userId = std::string(text.substr(3, kUserIdLength));
      // An entry is a sign and a code, 5 characters long after kind "4" and 4 after the others.
      // For kind "9", "+0005-0011" gives two entries. A slot with another sign is skipped at full
      // width, and an incomplete one at the end is ignored.
      const std::size_t width = request.kind == '4' ? 6 : 5;
      for (std::size_t at = 3 + kUserIdLength; at + width <= text.size(); at += width) {
        const char sign = text[at];
        if (sign == '+' || sign == '-') request.entries.push_back({sign, std::string(text.substr(at + 1, width - 1))});
      }
      return request;
    }
    default:
      return std::nullopt;
  }
}

// Replaces the password of a login and leaves other requests unchanged. Bytes behind the password
// field are kept, so an overlong login still shows its excess.
std::string LoggedRequest(std::string_view text) {
  // Also a login of the wrong length: whatever stands where the password goes.
  if (text.substr(0, 3) != "HPa" || text.size() <= kPasswordAt) return std::string(text);
  std::string shown(text.substr(0, kPasswordAt));
  shown += "(password)";
  if (text.size() > kPasswordAt + kUserIdLength) shown += text.substr(kPasswordAt + kUserIdLength);
  return shown;
}

}  // namespace feedsim
