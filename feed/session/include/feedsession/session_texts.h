#pragma once

// The session's request texts to the feed server: plain single-byte texts
// without a terminator, each wrapped into one request frame.

#include <string>
#include <string_view>

#include "platform/export.h"

namespace feedsession {

inline constexpr std::size_t kAccountFieldSize = 16;
inline constexpr std::string_view kProtocolVersion = "0210";

// A user id or password the frames can carry: printable ASCII, at most 16
// characters (a byte 0x00 or 0xFF would break the framing, a cut id names
// another user); an id must not be blank.
QZ_EXPORT bool IsValidUserId(std::string_view user);
QZ_EXPORT bool IsValidPassword(std::string_view password);

// Blank padded, or cut, to 16 characters.
QZ_EXPORT std::string PaddedAccountField(std::string_view text);

// "HPa", the protocol version, the id and the password, both padded: 39 bytes.
QZ_EXPORT std::string LoginText(std::string_view user, std::string_view password);
// "HP2" and the padded id: 19 bytes.
QZ_EXPORT std::string LogoutText(std::string_view user);

}  // namespace feedsession
