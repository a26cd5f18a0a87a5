/*
 * Buffers binary data between a program and a file, in one direction per archive. Writes collect
 * in the buffer until it is full or flushed; reads are served from it and refill it from the file.
 * Counts and string lengths take a short form with escape values for larger ones, and lengths read
 * are checked against the bytes left before memory is set aside. The file must outlive the
 * archive's use of it, and a storing archive needs Close or Flush before its destruction for
 * pending bytes to reach the file.
 */
#include "platform/archive.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kMinBufferSize = 128;
constexpr std::uint16_t kCountEscape = 0xFFFF;
constexpr std::uint8_t kLengthEscape = 0xFF;
constexpr std::uint16_t kWideStringMark = 0xFFFE;

}  // namespace

Archive::Archive(CFile& file, Mode mode, std::size_t bufferSize)
    : m_file(&file), m_mode(mode), m_buffer(std::max(bufferSize, kMinBufferSize)) {
  // Fills slot 0, so that numbers of classes and objects start at 1 and 0 can stand for a null
  // object.
  if (IsLoading()) m_loadArray.push_back({EntryKind::nothing, nullptr, 0, nullptr});
}

Archive::~Archive() {
  if (m_file == nullptr || IsStoring()) return;
  try {
    Flush();
  } catch (...) {
    // The stream keeps whatever position it reached.
  }
}

void Archive::CheckOpen(Mode mode) const {
  if (m_file == nullptr) throw ArchiveException(ArchiveException::genericException, "archive is closed");
  if (m_mode != mode) {
    throw ArchiveException(mode == load ? ArchiveException::writeOnly : ArchiveException::readOnly);
  }
}

void Archive::Write(const void* data, std::size_t count) {
  CheckOpen(store);
  if (count == 0) return;
  if (count <= m_buffer.size() - m_cur) {
    std::memcpy(m_buffer.data() + m_cur, data, count);
    m_cur += count;
    return;
  }
  Flush();
  // The buffer is empty after the flush, so a block at least as large goes straight to the file
  // without breaking the order of bytes.
  if (count >= m_buffer.size()) {
    m_file->Write(data, count);
  } else {
    std::memcpy(m_buffer.data(), data, count);
    m_cur = count;
  }
}

bool Archive::FillBuffer(std::size_t count) {
  std::size_t have = m_max - m_cur;
  if (have >= count) return true;
  // Moves the unread bytes to the front so that the requested ones end up in one piece. At the end
  // of the file the bytes gathered so far stay readable.
  if (m_cur != 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_cur, have);
    m_cur = 0;
    m_max = have;
  }
  while (m_max < count) {
    std::size_t n = m_file->Read(m_buffer.data() + m_max, m_buffer.size() - m_max);
    if (n == 0) return false;
    m_max += n;
  }
  return true;
}

std::size_t Archive::Read(void* data, std::size_t count) {
  CheckOpen(load);
  auto* out = static_cast<std::uint8_t*>(data);
  std::size_t done = std::min(count, m_max - m_cur);
  if (done != 0) std::memcpy(out, m_buffer.data() + m_cur, done);
  m_cur += done;
  while (done < count) {
    std::size_t want = count - done;
    if (want >= m_buffer.size()) {
      std::size_t n = m_file->Read(out + done, want);
      if (n == 0) break;
      done += n;
      continue;
    }
    m_cur = m_max = 0;
    if (!FillBuffer(1)) break;
    std::size_t n = std::min(want, m_max);
    std::memcpy(out + done, m_buffer.data(), n);
    m_cur = n;
    done += n;
  }
  return done;
}

void Archive::ReadExact(void* data, std::size_t count) {
  if (Read(data, count) != count) throw ArchiveException(ArchiveException::endOfFile);
}

void Archive::ReadSmall(void* data, std::size_t count) {
  CheckOpen(load);
  if (!FillBuffer(count)) throw ArchiveException(ArchiveException::endOfFile);
  std::memcpy(data, m_buffer.data() + m_cur, count);
  m_cur += count;
}

void Archive::WriteCount(std::uint32_t count) {
  // 65534 is written as two bytes; 65535 equals the escape and takes six, the escape and then 32
  // bits.
  if (count < kCountEscape) {
    *this << static_cast<std::uint16_t>(count);
  } else {
    *this << kCountEscape << count;
  }
}

std::uint32_t Archive::ReadCount() {
  std::uint16_t shortCount = 0;
  *this >> shortCount;
  if (shortCount != kCountEscape) return shortCount;
  std::uint32_t count = 0;
  *this >> count;
  return count;
}

std::uint32_t Archive::ReadCount(std::uint64_t bytesPerElement) {
  std::uint32_t count = ReadCount();
  EnsureBytesLeft(count, bytesPerElement);
  return count;
}

void Archive::WriteStringLength(std::uint64_t length) {
  if (length < kLengthEscape) {
    *this << static_cast<std::uint8_t>(length);
  } else if (length < kWideStringMark) {
    *this << kLengthEscape << static_cast<std::uint16_t>(length);
  } else if (length < 0xFFFFFFFFu) {
    *this << kLengthEscape << kCountEscape << static_cast<std::uint32_t>(length);
  } else {
    throw ArchiveException(ArchiveException::genericException, "string too long");
  }
}

std::uint32_t Archive::ReadStringLength() {
  std::uint8_t byteLength = 0;
  *this >> byteLength;
  if (byteLength != kLengthEscape) return byteLength;
  std::uint16_t wordLength = 0;
  *this >> wordLength;
  // The mark of a wide-character string: such a string cannot be read as bytes.
  if (wordLength == kWideStringMark) {
    throw ArchiveException(ArchiveException::genericException, "wide-character string");
  }
  if (wordLength != kCountEscape) return wordLength;
  std::uint32_t length = 0;
  *this >> length;
  return length;
}

Archive& Archive::operator<<(std::string_view text) {
  WriteStringLength(text.size());
  Write(text.data(), text.size());
  return *this;
}

Archive& Archive::operator>>(std::string& text) {
  std::uint32_t length = ReadStringLength();
  EnsureBytesLeft(length);
  std::string bytes(length, '\0');
  ReadExact(bytes.data(), length);
  // Assigned last, so the caller's string is unchanged if the length or the bytes cannot be read.
  text = std::move(bytes);
  return *this;
}

std::uint64_t Archive::GetBytesLeft() {
  CheckOpen(load);
  std::int64_t unreadInStream = m_file->GetLength() - m_file->GetPosition();
  return (m_max - m_cur) + static_cast<std::uint64_t>(std::max<std::int64_t>(unreadInStream, 0));
}

void Archive::EnsureBytesLeft(std::uint64_t count, std::uint64_t elementSize) {
  if (count == 0 || elementSize == 0) return;
  // Dividing avoids the overflow that count * elementSize could have. With 10 bytes left and
  // elements of 4, the quotient is 2 and a count of 3 is refused.
  if (count > GetBytesLeft() / elementSize) throw ArchiveException(ArchiveException::endOfFile);
}

void Archive::Flush() {
  if (m_file == nullptr) return;
  if (IsStoring()) {
    if (m_cur != 0) {
      std::size_t pending = m_cur;
      // Cleared before the write, so a write that throws is not repeated with the same bytes by a
      // later flush.
      m_cur = 0;
      m_file->Write(m_buffer.data(), pending);
    }
    return;
  }
  std::size_t unread = m_max - m_cur;
  m_cur = m_max = 0;
  // Steps back over bytes buffered but not consumed: with 100 loaded and 30 used, the file moves
  // back 70 and stands right after the last byte read.
  if (unread != 0) m_file->Seek(-static_cast<std::int64_t>(unread), CFile::current);
}

void Archive::Close() {
  if (m_file == nullptr) return;
  Flush();
  m_file = nullptr;
}

// Detaches without touching the file: pending output is dropped and read-ahead is not given back.
void Archive::Abort() {
  m_file = nullptr;
  m_cur = m_max = 0;
}

}  // namespace platform
