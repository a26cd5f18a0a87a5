#pragma once

// Fixed-size text fields of the stored page: written zero after their NUL,
// read with a NUL forced into the last byte.

#include <cstddef>
#include <cstring>

#include "platform/archive.h"

namespace qel::page_detail {

// Up to `size` - 1 characters of `text` into `field`, zero after them.
inline void CopyText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text != nullptr) std::memcpy(field, text, ::strnlen(text, size - 1));
}

template <std::size_t N>
void CopyText(char (&field)[N], const char* text) {
  CopyText(field, N, text);
}

template <std::size_t N>
void WriteText(platform::Archive& archive, const char (&field)[N]) {
  char stored[N];
  CopyText(stored, field);
  archive.Write(stored, N);
}

template <std::size_t N>
void ReadText(platform::Archive& archive, char (&field)[N]) {
  archive.ReadExact(field, N);
  field[N - 1] = '\0';
}

}  // namespace qel::page_detail
