#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk_file.h"
#include "platform/export.h"
#include "platform/file.h"

namespace qel {

// A byte-stream cipher of three wheels of key bytes drawn from a pass phrase.
// The key byte for each data byte is the XOR of the three wheels' current
// bytes; every wheel then turns by one. Encrypting and decrypting are the same
// XOR, so the key byte depends only on the byte's offset in the file:
// wheel i stands at offset mod its length.
class QZ_EXPORT CWheelCipher {
 public:
  static constexpr int kWheelCount = 3;
  static constexpr int kScheduleBytes = 72;
  // Our value of the key schedule's one-byte multiplier; files written with
  // another value do not read back.
  static constexpr std::uint8_t kMultiplier = 0x9D;

  // Any non-empty pass phrase (bytes, not text); an empty one throws
  // std::invalid_argument, since it would leave the data in clear.
  explicit CWheelCipher(std::string_view passPhrase);

  // The 72 bytes of the key schedule.
  static std::array<std::uint8_t, kScheduleBytes> ExpandKey(std::string_view passPhrase);

  void SetPosition(std::uint64_t offset);
  void Apply(std::uint8_t* data, std::size_t count);

 private:
  struct Wheel {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
  };
  std::array<Wheel, kWheelCount> m_wheels;
};

// A file whose bytes are stored through the wheel cipher. Only the plain
// (non-feedback) mode exists; cipher mode 1 throws std::invalid_argument.
class QZ_EXPORT SECCryptoFile final : public platform::CFile {
 public:
  // Opens a disk file through the file system in use with the open flags of
  // platform::File (share modes hold); failures throw platform::FileException.
  SECCryptoFile(const std::string& path, std::string_view passPhrase, unsigned openFlags, int cipherMode = 0);
  // Encrypts what goes into an already open stream.
  SECCryptoFile(std::unique_ptr<platform::CFile> file, std::string_view passPhrase, int cipherMode = 0);

  // Decrypts the bytes read; the cipher turns by as many bytes as were read.
  std::size_t Read(void* buffer, std::size_t count) override;
  // Encrypts into a work buffer: the caller's bytes stay as they were.
  void Write(const void* buffer, std::size_t count) override;
  // Moves the file, then sets the wheels to the new offset.
  std::int64_t Seek(std::int64_t offset, int from) override;
  std::int64_t GetPosition() override { return m_file->GetPosition(); }
  std::int64_t GetLength() override { return m_file->GetLength(); }
  void SetLength(std::int64_t length) override { m_file->SetLength(length); }
  void Flush() override { m_file->Flush(); }
  void Close() override { m_file->Close(); }

  std::size_t ReadHuge(void* buffer, std::size_t count) { return Read(buffer, count); }
  void WriteHuge(const void* buffer, std::size_t count) { Write(buffer, count); }

 private:
  std::unique_ptr<platform::CFile> m_file;
  CWheelCipher m_cipher;
};

}  // namespace qel
