/*
 * Reads an archive by way of its central directory, which the constructor loads whole into memory
 * after finding the end record. A cursor (m_index, m_dirPos, m_current) walks the directory, and
 * OpenCurrentFile makes a separate OpenEntry from the header under it. ReadCurrentFile then
 * delivers the data and keeps a running CRC, which CloseCurrentFile compares with the stated one.
 * Failed format checks end in Raise, which throws with the archive's path.
 */
#include "savrelzip/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "archive_file.h"
#include "savrelzip/zip_exception.h"
#include "savrelzip/zip_file_info.h"
#include "zip_format.h"

namespace savrelzip {

using namespace format;

// State of the entry being read, with its own positions, so moving the cursor does not disturb it.
// It stays at one heap address because zlib's state points back to the z_stream.
struct CZipReader::OpenEntry {
  std::uint16_t method = 0;
  std::uint32_t expectedCrc = 0;
  std::uint32_t crc = 0;
  std::uint64_t readPos = 0;  // file position of the next compressed byte
  std::uint64_t compressedLeft = 0;
  std::uint64_t uncompressedLeft = 0;
  bool streamEnded = false;
  std::vector<std::uint8_t> in;
  z_stream stream {};
  // Set only after inflateInit2 succeeded, so the destructor never ends a stream that was not set
  // up.
  bool streamOpen = false;

  ~OpenEntry() {
    if (streamOpen) inflateEnd(&stream);
  }
};

CZipReader::CZipReader(const std::string& path)
    : m_path(path), m_file(std::make_unique<ArchiveFile>(path, ArchiveFile::Mode::read)) {
  m_fileSize = m_file->Size();
  FindEndRecord();
  GoToFirstFile();
}

CZipReader::~CZipReader() = default;

void CZipReader::Raise(int code) const { ThrowZipError(code, m_path, false); }

void CZipReader::FindEndRecord() {
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(m_fileSize, kEndSearchSize));
  if (tailSize < kEndRecordSize) Raise(kZipBadArchive);
  std::vector<std::uint8_t> tail(tailSize);
  const std::uint64_t tailStart = m_fileSize - tailSize;
  m_file->ReadAt(tailStart, tail);

  // The record nearest to the end of the file wins; a comment may hold the
  // signature too, but only after the real record.
  std::size_t found = tailSize;
  // Starts at the last offset where a whole record fits and goes down to 0. The decrement happens
  // inside the test, so the unsigned index cannot wrap: a 22-byte tail checks just i = 0.
  for (std::size_t i = tailSize - kEndRecordSize + 1; i-- > 0;) {
    if (Get32(&tail[i]) == kEndSignature) {
      found = i;
      break;
    }
  }
  if (found == tailSize) Raise(kZipBadArchive);
  const std::uint8_t* end = &tail[found];
  const std::uint64_t endPos = tailStart + found;
  const std::uint16_t disk = Get16(end + 4);
  const std::uint16_t dirDisk = Get16(end + 6);
  const std::uint16_t onDisk = Get16(end + 8);
  const std::uint16_t total = Get16(end + 10);
  const std::uint32_t dirSize = Get32(end + 12);
  const std::uint32_t dirOffset = Get32(end + 16);
  if (onDisk != total || disk != 0 || dirDisk != 0) Raise(kZipBadArchive);
  // Guards the subtraction for m_prefix below, which would wrap if the directory claimed more room
  // than lies in front of the end record.
  if (endPos < static_cast<std::uint64_t>(dirOffset) + dirSize) Raise(kZipBadArchive);

  m_entryCount = total;
  m_commentLength = Get16(end + 20);
  // Bytes in front of the archive proper, which its offsets do not count. With the end record at
  // 660, a directory offset of 500 and a size of 60, the prefix is 100 and the directory starts at
  // 600.
  m_prefix = endPos - dirOffset - dirSize;
  m_dirStart = m_prefix + dirOffset;
  m_dir.resize(dirSize);
  m_file->ReadAt(m_dirStart, m_dir);
}

// Parses the header at m_dirPos. m_currentValid is set only after both the fixed part and the
// variable fields proved to lie inside m_dir; GetCurrentFileInfo and GoToNextFile use the lengths
// without checking again.
void CZipReader::ReadCurrentHeader() {
  m_currentValid = false;
  if (m_dirPos > m_dir.size() || m_dir.size() - m_dirPos < kCentralHeaderSize) Raise(kZipBadArchive);
  const std::uint8_t* h = &m_dir[m_dirPos];
  if (Get32(h) != kCentralSignature) Raise(kZipBadArchive);
  ZipEntryInfo info;
  info.versionMadeBy = Get16(h + 4);
  info.versionNeeded = Get16(h + 6);
  info.flag = Get16(h + 8);
  info.method = Get16(h + 10);
  info.dosDate = Get32(h + 12);
  info.time = TimeFromDosDateTime(info.dosDate);
  info.crc = Get32(h + 16);
  info.compressedSize = Get32(h + 20);
  info.uncompressedSize = Get32(h + 24);
  info.nameLength = Get16(h + 28);
  info.extraLength = Get16(h + 30);
  info.commentLength = Get16(h + 32);
  info.diskStart = Get16(h + 34);
  info.internalAttr = Get16(h + 36);
  info.externalAttr = Get32(h + 38);
  info.localOffset = Get32(h + 42);
  const std::size_t variable = std::size_t{info.nameLength} + info.extraLength + info.commentLength;
  if (m_dir.size() - m_dirPos - kCentralHeaderSize < variable) Raise(kZipBadArchive);
  m_current = info;
  m_currentValid = true;
}

bool CZipReader::GoToFirstFile() {
  m_currentValid = false;
  m_index = 0;
  m_dirPos = 0;
  if (m_entryCount == 0) return false;
  ReadCurrentHeader();
  return true;
}

// Past the last entry the cursor becomes invalid, and further calls return false until
// GoToFirstFile.
bool CZipReader::GoToNextFile() {
  if (!m_currentValid || m_index + 1 >= m_entryCount) {
    m_currentValid = false;
    return false;
  }
  // Name, extra field and comment follow the fixed header, so a 5-byte name alone makes a step of
  // 46 + 5 = 51.
  m_dirPos += kCentralHeaderSize + m_current.nameLength + m_current.extraLength + m_current.commentLength;
  ++m_index;
  ReadCurrentHeader();
  return true;
}

void CZipReader::GetCurrentFileInfo(ZipEntryInfo* info, std::string* name, std::vector<std::uint8_t>* extra,
                                    std::string* comment) const {
  if (!m_currentValid) Raise(kZipBadParameter);
  if (info) *info = m_current;
  const std::uint8_t* p = &m_dir[m_dirPos + kCentralHeaderSize];
  if (name) name->assign(reinterpret_cast<const char*>(p), m_current.nameLength);
  p += m_current.nameLength;
  if (extra) extra->assign(p, p + m_current.extraLength);
  p += m_current.extraLength;
  if (comment) comment->assign(reinterpret_cast<const char*>(p), m_current.commentLength);
}

void CZipReader::OpenCurrentFile() {
  if (!m_currentValid) Raise(kZipBadParameter);
  // This may raise the CRC error of the earlier entry. That entry is gone by then, but the new one
  // has not been opened.
  if (m_open) CloseCurrentFile();
  const ZipEntryInfo& c = m_current;
  // Every entry's data lies in front of the central directory.
  const std::uint64_t localPos = m_prefix + c.localOffset;
  if (localPos + kLocalHeaderSize > m_dirStart) Raise(kZipBadArchive);
  std::uint8_t h[kLocalHeaderSize];
  m_file->ReadAt(localPos, h);
  const std::uint16_t flag = Get16(h + 6);
  const std::uint16_t method = Get16(h + 8);
  if (Get32(h) != kLocalSignature || method != c.method ||
      (method != kMethodStored && method != kMethodDeflated) || Get16(h + 26) != c.nameLength)
    Raise(kZipBadArchive);
  // With the descriptor flag set, the sums follow the data and the local header need not hold
  // them, so only the central values count.
  if ((flag & kFlagDataDescriptor) == 0 &&
      (Get32(h + 14) != c.crc || Get32(h + 18) != c.compressedSize || Get32(h + 22) != c.uncompressedSize))
    Raise(kZipBadArchive);
  // For stored data one count serves both sides: ReadCurrentFile takes the same number from
  // compressedLeft and uncompressedLeft.
  if (method == kMethodStored && c.compressedSize != c.uncompressedSize) Raise(kZipBadArchive);
  // Uses the local header's own extra length, which may differ from the central one.
  const std::uint64_t dataPos = localPos + kLocalHeaderSize + Get16(h + 26) + Get16(h + 28);
  if (dataPos + c.compressedSize > m_dirStart) Raise(kZipBadArchive);

  auto entry = std::make_unique<OpenEntry>();
  entry->method = method;
  entry->expectedCrc = c.crc;
  entry->readPos = dataPos;
  entry->compressedLeft = c.compressedSize;
  entry->uncompressedLeft = c.uncompressedSize;
  if (method == kMethodDeflated) {
    entry->in.resize(kBufferSize);
    // Negative window bits select raw deflate, without zlib's header and checksum.
    const int rc = inflateInit2(&entry->stream, -MAX_WBITS);
    if (rc != Z_OK) Raise(rc);
    entry->streamOpen = true;
  }
  m_open = std::move(entry);
}

// Overwrites the input buffer, so it may be called only when avail_in is 0. With 40000 compressed
// bytes, successive calls load 16384, 16384 and 7232.
void CZipReader::Refill() {
  OpenEntry& e = *m_open;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(e.compressedLeft, e.in.size()));
  m_file->ReadAt(e.readPos, std::span(e.in.data(), n));
  e.readPos += n;
  e.compressedLeft -= n;
  e.stream.next_in = e.in.data();
  e.stream.avail_in = static_cast<uInt>(n);
}

// Inflates into out until it is full or the stream ends; the compressed data
// running out first is damage.
std::size_t CZipReader::Inflate(std::uint8_t* out, std::size_t length) {
  OpenEntry& e = *m_open;
  z_stream& s = e.stream;
  s.next_out = out;
  s.avail_out = static_cast<uInt>(length);
  while (s.avail_out > 0 && !e.streamEnded) {
    // With no input left inflate is still called, as it may hold output that did not fit before.
    if (s.avail_in == 0 && e.compressedLeft > 0) Refill();
    const int rc = inflate(&s, Z_SYNC_FLUSH);
    if (rc == Z_STREAM_END) {
      e.streamEnded = true;
    } else if (rc == Z_BUF_ERROR) {
      // No progress with room for output: the compressed data ended inside
      // the stream.
      Raise(Z_DATA_ERROR);
    } else if (rc != Z_OK) {
      Raise(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
    }
  }
  return length - s.avail_out;
}

// Returns fewer bytes than asked only at the end of the entry, and 0 after it. The null check also
// protects the CRC, as zlib restarts the checksum when given a null buffer.
std::size_t CZipReader::ReadCurrentFile(void* buffer, std::size_t length) {
  if (!m_open) Raise(kZipBadParameter);
  if (!buffer || length == 0) return 0;
  OpenEntry& e = *m_open;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, e.uncompressedLeft));
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t got = 0;
  if (e.method == kMethodStored) {
    m_file->ReadAt(e.readPos, std::span(out, want));
    e.readPos += want;
    e.compressedLeft -= want;
    got = want;
  } else {
    // Each call hands zlib at most 1 GiB of output room, as its counts are 32-bit.
    while (got < want && !e.streamEnded)
      got += Inflate(out + got, std::min<std::size_t>(want - got, std::size_t{1} << 30));
    // The stream ending before the stated size is damage, not a short entry.
    if (got < want) Raise(Z_DATA_ERROR);
  }
  e.crc = static_cast<std::uint32_t>(crc32_z(e.crc, out, got));
  e.uncompressedLeft -= got;
  // Checked as soon as the last byte is out, so the read that completes the entry can itself
  // raise.
  if (e.uncompressedLeft == 0) FinishStream();
  return got;
}

// All stated bytes are out: the deflate stream must end right here.
void CZipReader::FinishStream() {
  OpenEntry& e = *m_open;
  if (e.method != kMethodDeflated || e.streamEnded) return;
  std::uint8_t extra = 0;
  // One byte of room is offered to let inflate reach the end mark; a byte actually produced means
  // the stream is longer than stated.
  if (Inflate(&extra, 1) != 0) Raise(Z_DATA_ERROR);
}

void CZipReader::CloseCurrentFile() {
  if (!m_open) Raise(kZipBadParameter);
  // The entry is closed whatever the checks find.
  struct Reset {
    std::unique_ptr<OpenEntry>& entry;
    ~Reset() { entry.reset(); }
  } reset{m_open};
  // A partly read entry closes without a CRC check, as its checksum covers just the bytes read so
  // far.
  if (m_open->uncompressedLeft != 0) return;
  FinishStream();
  if (m_open->crc != m_open->expectedCrc) Raise(kZipBadCrc);
}

// Drops an open entry without the checks of CloseCurrentFile.
void CZipReader::Close() {
  m_open.reset();
  m_currentValid = false;
  m_file.reset();
}

}  // namespace savrelzip
