/*
 * Keeps a secret key in a file in the user's folder and uses it to seal and open the page password
 * with libsodium's secretbox. LoadOrCreate returns the stored key or makes one, in such a way that
 * instances starting together end up with the same key. A sealed box is a random nonce followed by
 * the authenticated ciphertext, so opening it needs only the box and the key. Buffers that held
 * key bytes or a failed result are wiped on the way out.
 */
#include "qelboardcore/page_password.h"

#include <sodium.h>

#include <cstring>

#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/paths.h"

namespace qel {

namespace {

constexpr std::uint32_t kKeyFileMode = 0600;

void EnsureSodium() {
  // Thread-safe and idempotent; it fails only without a source of randomness.
  if (sodium_init() < 0) throw platform::FileException(platform::FileException::genericException, 0, "random source");
}

// Only an absent file gives nullopt. A file of the wrong size throws instead, so a damaged key is
// not taken for a missing one and replaced.
std::optional<std::array<std::uint8_t, PasswordKey::kSize>> ReadKeyFile(platform::FileSystem& fs,
                                                                       const std::string& path) {
  if (!fs.Status(path)) return std::nullopt;
  std::unique_ptr<platform::File> file = fs.Open(path, platform::File::modeRead | platform::File::shareDenyWrite);
  std::array<std::uint8_t, PasswordKey::kSize> bytes{};
  if (file->GetLength() != bytes.size() || file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) {
    WipeSecret(bytes.data(), bytes.size());
    throw platform::FileException(platform::FileException::invalidFile, 0, path);
  }
  return bytes;
}

}  // namespace

PasswordKey::PasswordKey(const std::array<std::uint8_t, kSize>& bytes) : m_bytes(bytes) {}
PasswordKey::PasswordKey(const PasswordKey& other) = default;
PasswordKey& PasswordKey::operator=(const PasswordKey& other) = default;
// Each copy of a key wipes its own bytes, so passing keys by value leaves none behind in memory.
PasswordKey::~PasswordKey() { WipeSecret(m_bytes.data(), m_bytes.size()); }

PasswordKey PasswordKey::LoadOrCreate(const std::string& folder) {
  EnsureSodium();
  platform::FileSystem& fs = platform::CurrentFileSystem();
  const std::string path = platform::JoinPath(folder, kFileName);
  if (std::optional<std::array<std::uint8_t, kSize>> bytes = ReadKeyFile(fs, path)) {
    // Narrows a key file that group or others can reach: 0644 & 077 is 044, so the mode is reset,
    // while 0600 gives 0 and is left alone.
    if ((fs.Status(path)->mode & 077) != 0) fs.SetMode(path, kKeyFileMode);
    PasswordKey key(*bytes);
    WipeSecret(bytes->data(), bytes->size());
    return key;
  }

  // A new key is written under a name of its own (made 0600) and only then
  // given the key's name, which must still be free: when another instance
  // made a key first, its key is the one.
  fs.CreateFolders(folder);
  std::array<std::uint8_t, kSize> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  const std::string temporary = fs.CreateUniqueFile(folder, ".page.key.");
  try {
    // The mode is set while the file is still empty, before any key byte is in it.
    fs.SetMode(temporary, kKeyFileMode);
    std::unique_ptr<platform::File> file = fs.Open(temporary, platform::File::modeWrite | platform::File::modeCreate |
                                                                  platform::File::shareExclusive);
    file->WriteAt(0, bytes.data(), bytes.size());
    file->Flush();
    // Closes the file before it gets its final name, so whoever finds the key's name finds all of
    // its bytes.
    file.reset();
    try {
      // Link fails when the name exists, where a rename could replace another instance's key.
      fs.Link(temporary, path);
    } catch (const platform::FileException&) {
      // If the key's name is still free, the link failed for some other reason, and that error
      // goes to the caller.
      if (!fs.Status(path)) throw;
      WipeSecret(bytes.data(), bytes.size());
      bytes = *ReadKeyFile(fs, path);
    }
    // After a successful link both names lead to the same file, and removing this one leaves the
    // key under its own name.
    fs.Remove(temporary);
  } catch (...) {
    WipeSecret(bytes.data(), bytes.size());
    // A failure to clean up is swallowed so that the original exception is the one thrown on.
    try {
      fs.Remove(temporary);
    } catch (const platform::FileException&) {
    }
    throw;
  }
  PasswordKey key(bytes);
  WipeSecret(bytes.data(), bytes.size());
  return key;
}

PasswordKey PasswordKey::ForUser() { return LoadOrCreate(platform::UserConfigFolder()); }

std::vector<std::uint8_t> SealPasswordBox(const PasswordKey& key,
                                          std::span<const std::uint8_t, kPasswordTextSize> clear) {
  EnsureSodium();
  // The box is 24 bytes of nonce, 16 of authentication tag and then the text. The asserts stop the
  // build if the project's sizes drift from the library's.
  static_assert(kPasswordBoxSize == crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + kPasswordTextSize);
  static_assert(PasswordKey::kSize == crypto_secretbox_KEYBYTES);
  std::vector<std::uint8_t> box(kPasswordBoxSize);
  // A new nonce for each box: secretbox must not use one twice with the same key. It is not secret
  // and is stored in front.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, clear.data(), clear.size(), box.data(),
                        key.Bytes());
  return box;
}

bool OpenPasswordBox(const PasswordKey& key, std::span<const std::uint8_t> box,
                     std::span<std::uint8_t, kPasswordTextSize> clear) {
  EnsureSodium();
  WipeSecret(clear.data(), clear.size());
  // Has to come before the subtraction below, which would wrap around for a box shorter than the
  // nonce.
  if (box.size() != kPasswordBoxSize) return false;
  // Nonzero means the tag did not match, through a different key or altered bytes. The output is
  // then zeros, not partial text.
  if (crypto_secretbox_open_easy(clear.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                 box.size() - crypto_secretbox_NONCEBYTES, box.data(), key.Bytes()) != 0) {
    WipeSecret(clear.data(), clear.size());
    return false;
  }
  return true;
}

// sodium_memzero is used because a plain memset on a buffer that is not read again may be
// optimised away.
void WipeSecret(void* data, std::size_t size) { sodium_memzero(data, size); }

}  // namespace qel
