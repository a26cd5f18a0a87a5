#pragma once

// The page's password at rest: sealed (libsodium's secret box) under a
// random key of the user's own, kept in the per-user configuration folder
// and not in the program folder, so backups of the settings never carry it.
// The page's 17-byte field cannot hold a box: it holds a mark and the first
// bytes of the box's nonce, and the box is stored beside the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/export.h"

namespace qel {

class QZ_EXPORT PasswordKey {
 public:
  static constexpr std::size_t kSize = 32;
  // The key file in its folder.
  static constexpr char kFileName[] = "page.key";

  explicit PasswordKey(const std::array<std::uint8_t, kSize>& bytes);
  PasswordKey(const PasswordKey& other);
  PasswordKey& operator=(const PasswordKey& other);
  ~PasswordKey();

  // The key of "<folder>/page.key", made (random bytes, mode 0600) when the
  // file is missing; an existing key readable by others is narrowed to 0600.
  // A key file that cannot be read or made, or that is not a key, throws
  // FileException.
  static PasswordKey LoadOrCreate(const std::string& folder);
  // The user's key, in the per-user configuration folder.
  static PasswordKey ForUser();

  const std::uint8_t* Bytes() const { return m_bytes.data(); }

 private:
  std::array<std::uint8_t, kSize> m_bytes;
};

// The longest password, and the size of what a box seals (padded with zeros).
inline constexpr std::size_t kPasswordTextSize = 16;
// The nonce (24 bytes), the tag (16) and the sealed 16 bytes.
inline constexpr std::size_t kPasswordBoxSize = 24 + 16 + kPasswordTextSize;
// The first byte of a password field that names a box; the next 16 bytes are
// the first bytes of its nonce.
inline constexpr std::uint8_t kSealedPasswordMark = 0x01;
inline constexpr std::size_t kPasswordNonceInField = 16;

// Seals `clear` (up to 16 bytes, padded) under a fresh random nonce.
QZ_EXPORT std::vector<std::uint8_t> SealPasswordBox(const PasswordKey& key,
                                                    std::span<const std::uint8_t, kPasswordTextSize> clear);
// Opens a box into `clear`; false (and `clear` zero) for a box of another
// size, key or content.
QZ_EXPORT bool OpenPasswordBox(const PasswordKey& key, std::span<const std::uint8_t> box,
                               std::span<std::uint8_t, kPasswordTextSize> clear);
// Zeroes memory that held a password, in a way the compiler keeps.
QZ_EXPORT void WipeSecret(void* data, std::size_t size);

}  // namespace qel
