/*
 * Writes an archive front to back: for each entry a local header and raw deflate data, then the
 * central directory and the end record. OpenNewFile, WriteInFile and CloseFileInZip must come in
 * this order for an entry, and Close finishes the archive. Compressed bytes collect in m_out and
 * reach the file through Flush, which advances m_position. Checksum and sizes are known only at
 * the end of an entry, so CloseFileInZip goes back and patches them in.
 */
#include "savrelzip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "archive_file.h"
#include "savrelzip/zip_exception.h"
#include "zip_format.h"

namespace savrelzip {

using namespace format;

namespace {

bool IsAscii(const std::string& text) {
  // The cast matters where char is signed: byte 0xE8 would be negative there and pass as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// The entry being written. Its central record is prepared at opening and joins m_centralDir only
// when the entry is closed. As in the reader, the z_stream must not change its address.
struct CZipWriter::Entry {
  std::vector<std::uint8_t> central;  // header, name, extra, comment
  std::uint64_t localOffset = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed = 0;
  std::uint64_t uncompressed = 0;
  z_stream stream {};
  bool streamOpen = false;

  ~Entry() {
    if (streamOpen) deflateEnd(&stream);
  }
};

CZipWriter::CZipWriter(const std::string& path)
    : m_path(path), m_file(std::make_unique<ArchiveFile>(path, ArchiveFile::Mode::create)), m_out(kBufferSize) {}

// Does not finish the archive: without a call to Close no central directory is written.
CZipWriter::~CZipWriter() = default;

void CZipWriter::Raise(int code) const { ThrowZipError(code, m_path, true); }

void CZipWriter::OpenNewFile(const std::string& name, const ZipFileInfo& info, int level, const std::string& comment,
                             const void* localExtra, std::size_t localExtraSize, const void* globalExtra,
                             std::size_t globalExtraSize, int method) {
  // Level -1 is zlib's default. Level 0 is refused along with every method but deflate.
  if (method != Z_DEFLATED || level == 0 || level < -1 || level > 9) Raise(kZipBadParameter);
  if (!m_file->IsOpen()) Raise(kZipBadParameter);
  // Opening an entry closes the one before it, so CloseFileInZip need not be called between
  // entries.
  if (m_entry) CloseFileInZip();
  const std::string storedName = name.empty() ? "-" : name;
  // Lengths and the entry count go into 16-bit fields and the offset into a 32-bit one; checking
  // here, before anything is written, keeps the casts below from cutting values.
  if (storedName.size() > 0xFFFF || comment.size() > 0xFFFF || localExtraSize > 0xFFFF || globalExtraSize > 0xFFFF ||
      (localExtraSize && !localExtra) || (globalExtraSize && !globalExtra) || m_entryCount >= 0xFFFF ||
      m_position > kMax32)
    Raise(kZipBadParameter);

  auto entry = std::make_unique<Entry>();
  entry->localOffset = m_position;
  std::uint16_t flag = FlagForLevel(level);
  // Tells readers that the name is UTF-8, so callers must pass it in that encoding.
  if (!IsAscii(storedName)) flag |= kFlagUtf8;
  const std::uint32_t dosTime = info.GetDosDateTime();

  std::vector<std::uint8_t>& c = entry->central;
  // Zero-filled, so the checksum and sizes at offsets 16 to 27 stay 0 until the entry is closed.
  c.assign(kCentralHeaderSize, 0);
  Put32(&c[0], kCentralSignature);
  Put16(&c[4], kVersionMadeBy);
  Put16(&c[6], kVersionNeeded);
  Put16(&c[8], flag);
  Put16(&c[10], kMethodDeflated);
  Put32(&c[12], dosTime);
  Put16(&c[28], static_cast<std::uint32_t>(storedName.size()));
  Put16(&c[30], static_cast<std::uint32_t>(globalExtraSize));
  Put16(&c[32], static_cast<std::uint32_t>(comment.size()));
  Put16(&c[36], info.m_internalAttr);
  Put32(&c[38], info.m_externalAttr);
  Put32(&c[42], static_cast<std::uint32_t>(entry->localOffset));
  c.insert(c.end(), storedName.begin(), storedName.end());
  const auto* global = static_cast<const std::uint8_t*>(globalExtra);
  c.insert(c.end(), global, global + globalExtraSize);
  c.insert(c.end(), comment.begin(), comment.end());

  std::vector<std::uint8_t> local(kLocalHeaderSize, 0);
  Put32(&local[0], kLocalSignature);
  Put16(&local[4], kVersionNeeded);
  Put16(&local[6], flag);
  Put16(&local[8], kMethodDeflated);
  Put32(&local[10], dosTime);
  Put16(&local[26], static_cast<std::uint32_t>(storedName.size()));
  Put16(&local[28], static_cast<std::uint32_t>(localExtraSize));
  local.insert(local.end(), storedName.begin(), storedName.end());
  const auto* extra = static_cast<const std::uint8_t*>(localExtra);
  local.insert(local.end(), extra, extra + localExtraSize);
  // Written with zero checksum and sizes; this header's place is kept in localOffset for the later
  // patch.
  m_file->WriteAt(m_position, local);
  m_position += local.size();

  // Raw deflate (negative window bits): the archive carries its own CRC.
  const int rc = deflateInit2(&entry->stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) Raise(rc);
  entry->streamOpen = true;
  entry->stream.next_out = m_out.data();
  entry->stream.avail_out = static_cast<uInt>(m_out.size());
  m_entry = std::move(entry);
}

// Writes what deflate has put into m_out and gives it the whole buffer again. With 384 of 16384
// bytes still free, 16000 are written. Both m_position and the compressed size grow here only, so
// they lag behind until the buffer is flushed.
void CZipWriter::Flush() {
  const std::size_t used = m_out.size() - m_entry->stream.avail_out;
  if (used > 0) {
    m_file->WriteAt(m_position, std::span(m_out.data(), used));
    m_position += used;
    m_entry->compressed += used;
  }
  m_entry->stream.next_out = m_out.data();
  m_entry->stream.avail_out = static_cast<uInt>(m_out.size());
}

void CZipWriter::WriteInFile(const void* data, std::size_t length) {
  if (!m_entry) Raise(kZipBadParameter);
  z_stream& s = m_entry->stream;
  auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    // zlib counts in uInt, so longer input is cut into pieces of at most 1 GiB.
    const uInt chunk = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
    // The checksum covers the uncompressed bytes.
    m_entry->crc = static_cast<std::uint32_t>(crc32(m_entry->crc, bytes, chunk));
    s.next_in = const_cast<Bytef*>(bytes);
    s.avail_in = chunk;
    // Runs until deflate has taken the whole chunk, so the caller may reuse its buffer after the
    // call. The output may still be held inside zlib.
    while (s.avail_in > 0) {
      if (s.avail_out == 0) Flush();
      const int rc = deflate(&s, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_BUF_ERROR) Raise(rc);
    }
    m_entry->uncompressed += chunk;
    bytes += chunk;
    length -= chunk;
  }
}

void CZipWriter::CloseFileInZip() {
  if (!m_entry) Raise(kZipBadParameter);
  z_stream& s = m_entry->stream;
  s.next_in = nullptr;
  s.avail_in = 0;
  // Z_OK or Z_BUF_ERROR means that the output room ran out before the stream was complete; the
  // next round flushes and goes on.
  for (;;) {
    if (s.avail_out == 0) Flush();
    const int rc = deflate(&s, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) Raise(rc);
  }
  // Has to come before the size check and the patch, as it adds the last bytes to the compressed
  // size.
  Flush();
  deflateEnd(&s);
  // Keeps the destructor from ending the stream a second time.
  m_entry->streamOpen = false;
  // No zip64: sizes and offsets must fit the 32-bit fields.
  if (m_entry->compressed > kMax32 || m_entry->uncompressed > kMax32 || m_position > kMax32) Raise(kZipBadParameter);

  std::uint8_t sums[12];
  Put32(&sums[0], m_entry->crc);
  Put32(&sums[4], static_cast<std::uint32_t>(m_entry->compressed));
  Put32(&sums[8], static_cast<std::uint32_t>(m_entry->uncompressed));
  // Both headers hold checksum, compressed and uncompressed size in the same order, so one block
  // serves the central copy at 16 and the local one at 14. For an entry at 1000 the file is
  // patched at bytes 1014 to 1025.
  std::copy(std::begin(sums), std::end(sums), m_entry->central.begin() + 16);
  m_file->WriteAt(m_entry->localOffset + kLocalCrcOffset, sums);
  m_centralDir.insert(m_centralDir.end(), m_entry->central.begin(), m_entry->central.end());
  ++m_entryCount;
  m_entry.reset();
}

// An entry still open is finished first, as this moves m_position and adds its record to the
// directory.
void CZipWriter::Close(const std::string& comment) {
  if (!m_file->IsOpen()) Raise(kZipBadParameter);
  if (comment.size() > 0xFFFF) Raise(kZipBadParameter);
  if (m_entry) CloseFileInZip();
  const std::uint64_t dirOffset = m_position;
  if (m_centralDir.size() > kMax32 || dirOffset + m_centralDir.size() > kMax32) Raise(kZipBadParameter);
  m_file->WriteAt(m_position, m_centralDir);
  m_position += m_centralDir.size();

  std::vector<std::uint8_t> end(kEndRecordSize, 0);
  Put32(&end[0], kEndSignature);
  // The count is stored twice, for this disk and for the whole archive; the reader rejects an
  // archive where the two differ.
  Put16(&end[8], static_cast<std::uint32_t>(m_entryCount));
  Put16(&end[10], static_cast<std::uint32_t>(m_entryCount));
  Put32(&end[12], static_cast<std::uint32_t>(m_centralDir.size()));
  Put32(&end[16], static_cast<std::uint32_t>(dirOffset));
  Put16(&end[20], static_cast<std::uint32_t>(comment.size()));
  end.insert(end.end(), comment.begin(), comment.end());
  m_file->WriteAt(m_position, end);
  m_position += end.size();
  m_file->Close();
}

}  // namespace savrelzip
