#pragma once

// Chinese text of the feed and the store to and from UTF-8. The feed's text
// mode chooses the encoding: 1 Big5 (read and written as Big5-HKSCS, which
// also holds the Hong Kong characters), 2 GB2312; any other mode is plain
// ASCII. Decoding never fails: a pair that cannot be read becomes U+FFFD and
// the rest is kept. Encoding fails as a whole when the encoding lacks a
// character, so no text is cut silently.

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

inline constexpr int kTextModeBig5 = 1;
inline constexpr int kTextModeGb2312 = 2;

class QZ_EXPORT TextCodec {
 public:
  // The one codec of the program; safe to use from any thread.
  static const TextCodec& Instance();

  std::string ToUtf8(int textMode, std::string_view bytes) const;
  // Nothing when a character has no code in the encoding or the input is not
  // valid UTF-8.
  std::optional<std::string> FromUtf8(int textMode, std::string_view utf8) const;

  // Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates
  // or code points past U+10FFFF).
  static bool IsValidUtf8(std::string_view bytes);

  // Whether the byte starts a double-byte character in the encoding.
  static bool IsLeadByte(int textMode, unsigned char byte);
  // Whether the byte may follow a lead byte.
  static bool IsTrailByte(int textMode, unsigned char byte);

 private:
  TextCodec() = default;
};

}  // namespace platform
