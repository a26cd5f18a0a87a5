#pragma once

// Names as the store and the symbol-list file keep them: Big5 bytes in fixed
// fields, shown and typed as UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace qel {

inline constexpr std::size_t kStoreNameBytes = 32;

// The first `limit` bytes of a field (up to a zero byte), never ending inside
// a double-byte character, less trailing blanks, as UTF-8.
QZ_EXPORT std::string StoreNameText(const char* field, std::size_t size, std::size_t limit = kStoreNameBytes);
// The Big5 bytes of a typed name; none when a character has no Big5 form.
QZ_EXPORT std::optional<std::string> StoreNameBytes(std::string_view utf8);

}  // namespace qel
