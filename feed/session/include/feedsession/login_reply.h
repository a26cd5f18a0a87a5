#pragma once

// The login reply among the server texts: "HPb", 16 characters not read,
// the feed's local time as YYYYMMDDhhmm, the result character and an
// optional status text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/export.h"

namespace feedsession {

struct LoginReply {
  // '0' accepted, '1' wrong user name, '2' wrong password, '3' service
  // period expired, '4' host system error.
  char result = 0;
  std::int32_t serverTime = 0;  // seconds since 1970; 0 when the digits are not a time
  std::string_view status;      // what follows the result character, in the text read
};

// Nothing unless the text starts with "HPb" and holds at least 32 bytes.
QZ_EXPORT std::optional<LoginReply> ReadLoginReply(std::string_view text);

// Twelve digits YYYYMMDDhhmm of local time, the year 1988 or later, each
// field in its range; 0 otherwise.
QZ_EXPORT std::int32_t ReadServerTime(std::string_view digits);

}  // namespace feedsession
