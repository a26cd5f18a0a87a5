/*
 * Wraps a file so that bytes are encrypted on the way in and decrypted on the way out, using a key
 * stream made from a pass phrase. The key byte for each data byte depends only on the phrase and
 * the byte's offset in the file, which is what allows seeking. SECCryptoFile therefore keeps the
 * cipher's wheels level with the position of the file it owns after each read, write and seek.
 * Moving the inner file by other means would break that match and garble what follows.
 */
#include "qelshellcore/crypto_file.h"

#include <algorithm>
#include <stdexcept>

#include "platform/file_stream.h"

namespace qel {
namespace {

void CheckCipherMode(int cipherMode) {
  if (cipherMode != 0) throw std::invalid_argument("only the plain cipher mode is supported");
}

// Checks the arguments before the file is opened, so that a refused mode or
// pass phrase never truncates an existing file.
std::unique_ptr<platform::CFile> OpenDiskFile(const std::string& path, std::string_view passPhrase, unsigned openFlags,
                                     int cipherMode) {
  CheckCipherMode(cipherMode);
  if (passPhrase.empty()) throw std::invalid_argument("the pass phrase is empty");
  return std::make_unique<platform::FileStream>(path, openFlags);
}

}  // namespace

// Stretches the phrase over the whole schedule by walking it cyclically: with "ab" the pairs (c,
// next) are a,b then b,a and so on. The accumulator carries over from byte to byte, and the casts
// keep the low eight bits. Changing any of this arithmetic makes existing files unreadable.
std::array<std::uint8_t, CWheelCipher::kScheduleBytes> CWheelCipher::ExpandKey(std::string_view passPhrase) {
  if (passPhrase.empty()) throw std::invalid_argument("the pass phrase is empty");
  std::array<std::uint8_t, kScheduleBytes> key{};
  const std::size_t length = passPhrase.size();
  std::uint8_t accumulator = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<std::uint8_t>(passPhrase[i % length]);
    auto next = static_cast<std::uint8_t>(passPhrase[(i + 1) % length]);
    accumulator = static_cast<std::uint8_t>(accumulator + (c + i) * kMultiplier);
    key[i] = static_cast<std::uint8_t>(accumulator * c + next);
  }
  return key;
}

CWheelCipher::CWheelCipher(std::string_view passPhrase) {
  const auto key = ExpandKey(passPhrase);
  // Wheels of n, n + 1 and n + 2 bytes take consecutive slices: 23, 24, 25.
  constexpr std::size_t n = (kScheduleBytes - kWheelCount) / kWheelCount;
  // The slices start at bytes 0, 23 and 47, and the last one ends before byte 72.
  std::size_t start = 0;
  for (std::size_t i = 0; i < m_wheels.size(); ++i) {
    std::size_t size = n + i;
    m_wheels[i].bytes.assign(key.begin() + static_cast<std::ptrdiff_t>(start),
                             key.begin() + static_cast<std::ptrdiff_t>(start + size));
    start += size;
  }
}

// Puts each wheel where it would stand after offset bytes from the start. Offset 100 gives
// positions 8, 4 and 0 on wheels of 23, 24 and 25 bytes.
void CWheelCipher::SetPosition(std::uint64_t offset) {
  for (Wheel& wheel : m_wheels) wheel.position = static_cast<std::size_t>(offset % wheel.bytes.size());
}

// XOR undoes itself, so this one routine both encrypts and decrypts. It leaves the wheels count
// bytes further on.
void CWheelCipher::Apply(std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t key = 0;
    for (Wheel& wheel : m_wheels) {
      key ^= wheel.bytes[wheel.position];
      if (++wheel.position == wheel.bytes.size()) wheel.position = 0;
    }
    data[i] ^= key;
  }
}

SECCryptoFile::SECCryptoFile(const std::string& path, std::string_view passPhrase, unsigned openFlags,
                             int cipherMode)
    : SECCryptoFile(OpenDiskFile(path, passPhrase, openFlags, cipherMode), passPhrase, cipherMode) {}

SECCryptoFile::SECCryptoFile(std::unique_ptr<platform::CFile> file, std::string_view passPhrase, int cipherMode)
    : m_file(std::move(file)), m_cipher(passPhrase) {
  CheckCipherMode(cipherMode);
  if (!m_file) throw std::invalid_argument("no file");
  // A file handed over part-way through is continued from its current offset, not from the start
  // of the key stream.
  m_cipher.SetPosition(static_cast<std::uint64_t>(m_file->GetPosition()));
}

std::size_t SECCryptoFile::Read(void* buffer, std::size_t count) {
  std::size_t read = m_file->Read(buffer, count);
  // Only the bytes actually read are decrypted, so after a short read the wheels have moved
  // exactly as far as the file.
  m_cipher.Apply(static_cast<std::uint8_t*>(buffer), read);
  return read;
}

void SECCryptoFile::Write(const void* buffer, std::size_t count) {
  // Encryption works on a copy because the caller's buffer is const. A write of 10000 bytes goes
  // out as 4096, 4096 and 1808.
  std::uint8_t block[4096];
  const auto* plain = static_cast<const std::uint8_t*>(buffer);
  for (std::size_t done = 0; done < count;) {
    std::size_t n = std::min(sizeof block, count - done);
    std::copy_n(plain + done, n, block);
    m_cipher.Apply(block, n);
    try {
      m_file->Write(block, n);
    } catch (...) {
      // The wheels turned for bytes that may not be stored: set them back to
      // where the file stands, so a later write is encrypted for its offset.
      try {
        m_cipher.SetPosition(static_cast<std::uint64_t>(m_file->GetPosition()));
      } catch (...) {
        // The write's own error is the one to report.
      }
      throw;
    }
    done += n;
  }
}

std::int64_t SECCryptoFile::Seek(std::int64_t offset, int from) {
  std::int64_t position = m_file->Seek(offset, from);
  // The position returned by the file is used, since offset alone may be relative to the current
  // position or the end.
  m_cipher.SetPosition(static_cast<std::uint64_t>(position));
  return position;
}

}  // namespace qel
