#pragma once

// The terminal's side of the conversation: plain area-2 "C" frames, not
// rotated (FF "C" STX text ETX SUM XOR 00), each carrying one request text
// that starts with "HP" and a kind character.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/export.h"

namespace feedsim {

inline constexpr std::size_t kUserIdLength = 16;
inline constexpr char kProtocolVersion[] = "0210";

struct Entry {
  char sign;         // '+' or '-'
  std::string code;  // 4 characters; pages add their segment digit (5 in all)
};

struct Request {
  char kind = 0;           // 'a' login, '2' logout, '4' pages, '9' quotes, 'T' ticks
  std::string userId;      // 16 characters
  std::string version;     // login only
  std::string password;    // login only, 16 characters
  std::vector<Entry> entries;
};

// Cuts frames out of the byte stream and checks them: what lies before a
// frame's FF, a frame that is not a well-formed "C" frame, and a frame whose
// sums do not hold are dropped and counted.
class QZ_EXPORT RequestReader {
 public:
  // The request texts of every complete frame in the stream so far.
  std::vector<std::string> Append(std::span<const std::uint8_t> bytes);

  std::uint64_t DroppedBytes() const { return m_droppedBytes; }
  std::uint64_t BadFrames() const { return m_badFrames; }

 private:
  std::optional<std::string> Check(std::span<const std::uint8_t> frame);

  std::vector<std::uint8_t> m_pending;
  std::uint64_t m_droppedBytes = 0;
  std::uint64_t m_badFrames = 0;
};

// A request text as the terminal lays it out; nullopt for a text that is not
// one (too short, no "HP", an unknown kind, a login not 39 bytes long). An
// entry with another sign than + or -, or cut short, is left out.
QZ_EXPORT std::optional<Request> ParseRequest(std::string_view text);

// A request text as the log shows it: a login's password is left out.
QZ_EXPORT std::string LoggedRequest(std::string_view text);

}  // namespace feedsim
