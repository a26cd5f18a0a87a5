/*
 * Converts names between the Big5 bytes of fixed store fields and UTF-8, cutting only between
 * whole characters on the way out.
 */
#include "qelpickers/store_text.h"

#include <algorithm>
#include <cstring>

#include "platform/text_codec.h"

namespace qel {

std::string StoreNameText(const char* field, std::size_t size, std::size_t limit) {
  if (field == nullptr) return {};
  const std::size_t length = std::min({size, limit, static_cast<std::size_t>(strnlen(field, size))});
  std::size_t end = 0;
  // Walks from the start because a trail byte cannot be recognised alone. With a limit of 5 and
  // three double-byte characters, the third would need byte 6, so end stays at 4.
  for (std::size_t i = 0; i < length;) {
    const bool pair = platform::TextCodec::IsLeadByte(platform::kTextModeBig5, static_cast<unsigned char>(field[i]));
    const std::size_t step = pair ? 2 : 1;
    if (i + step > length) break;  // half a character at the cut
    i += step;
    end = i;
  }
  while (end > 0 && field[end - 1] == ' ') --end;
  return platform::TextCodec::Instance().ToUtf8(platform::kTextModeBig5, std::string_view(field, end));
}

std::optional<std::string> StoreNameBytes(std::string_view utf8) {
  return platform::TextCodec::Instance().FromUtf8(platform::kTextModeBig5, utf8);
}

}  // namespace qel
