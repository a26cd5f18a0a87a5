/*
 * Reads archives from several sources and checks both the contents and the way failures are
 * reported. Sources are the command-line zip tool, a Python helper, the project's own writer and
 * archives assembled byte by byte. ReadAll walks an archive from first entry to last, and Outcome
 * reduces the same walk to a short text that the damage tests compare. Those tests start from a
 * good archive and change chosen header fields or data bytes, so they depend on the fixed field
 * offsets of the ZIP format.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>

#include "platform/file_exception.h"
#include "savrelzip/zip.h"
#include "savreltesting/test_util.h"

namespace savrelzip {
namespace {

using namespace savrelzip::testing;
using ::testing::AnyOf;
using ::testing::ElementsAreArray;

// What ReadAll collects for one entry: its unpacked data beside the details from the central
// directory.
struct Entry {
  std::string name;
  Bytes data;
  ZipEntryInfo info;
  std::vector<std::uint8_t> extra;
};

// Reads every entry whole, in odd-sized pieces.
std::vector<Entry> ReadAll(const std::string& path) {
  CZipReader reader(path);
  std::vector<Entry> entries;
  // An empty archive gives false at once, so the result is an empty list and not an error.
  for (bool more = reader.GoToFirstFile(); more; more = reader.GoToNextFile()) {
    Entry entry;
    reader.GetCurrentFileInfo(&entry.info, &entry.name, &entry.extra);
    reader.OpenCurrentFile();
    std::uint8_t buffer[1000];
    while (std::size_t n = reader.ReadCurrentFile(buffer, sizeof buffer)) entry.data.insert(entry.data.end(), buffer, buffer + n);
    // The CRC is compared here, once the entry has been read to its end; leaving the call out
    // would let a wrong CRC pass.
    reader.CloseCurrentFile();
    entries.push_back(std::move(entry));
  }
  return entries;
}

// "ok", "zip <cause>" or "file <cause>": what reading the whole archive gives.
std::string Outcome(const std::string& path) {
  // The number is the exception's cause. Any other exception type is let through and fails the
  // calling test.
  try {
    ReadAll(path);
    return "ok";
  } catch (const CZipException& e) {
    return "zip " + std::to_string(e.m_cause);
  } catch (const platform::FileException& e) {
    return "file " + std::to_string(e.m_cause);
  }
}

// ZIP fields are little-endian. The top byte is widened to unsigned before the shift, since
// shifting it as an int could reach the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Overwrites four bytes in place, lowest first; the buffer must already reach past them.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes RawDeflate(const Bytes& data, int flush) {
  z_stream s {};
  // Negative window bits select raw deflate without zlib's header and checksum, which is the form
  // ZIP entries hold.
  deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(data.size() + 1024);
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  // One call is enough because the output has 1024 bytes to spare beyond the input. Z_FINISH
  // writes the final block, while Z_SYNC_FLUSH puts out all the data but leaves the stream open.
  deflate(&s, flush);
  out.resize(out.size() - s.avail_out);
  deflateEnd(&s);
  return out;
}

// A one-entry archive around the given compressed bytes, with honest headers.
Bytes HandMadeArchive(const std::string& name, std::uint16_t method, const Bytes& payload, const Bytes& content) {
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size())));
  // These are the fixed sizes of the local header, the central header and the end record. Fields
  // not set below stay 0, which is also right for the local header's offset, as it opens the
  // archive.
  Bytes local(30, 0), central(46, 0), end(22, 0);
  Put32(local, 0, 0x04034B50);
  Put16(local, 4, 20);
  Put16(local, 8, method);
  Put32(local, 14, crc);
  Put32(local, 18, static_cast<std::uint32_t>(payload.size()));
  Put32(local, 22, static_cast<std::uint32_t>(content.size()));
  Put16(local, 26, static_cast<std::uint16_t>(name.size()));
  Put32(central, 0, 0x02014B50);
  Put16(central, 6, 20);
  Put16(central, 10, method);
  Put32(central, 16, crc);
  Put32(central, 20, static_cast<std::uint32_t>(payload.size()));
  Put32(central, 24, static_cast<std::uint32_t>(content.size()));
  Put16(central, 28, static_cast<std::uint16_t>(name.size()));
  Bytes out = local;
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), payload.begin(), payload.end());
  // The directory follows the local header, name and payload: with name "x" and 5000 payload bytes
  // it starts at 30 + 1 + 5000 = 5031.
  const std::size_t dirOffset = out.size();
  out.insert(out.end(), central.begin(), central.end());
  out.insert(out.end(), name.begin(), name.end());
  Put32(end, 0, 0x06054B50);
  Put16(end, 8, 1);
  Put16(end, 10, 1);
  Put32(end, 12, static_cast<std::uint32_t>(out.size() - dirOffset));
  Put32(end, 16, static_cast<std::uint32_t>(dirOffset));
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// Gives each test its own temporary folder with source files in src, and the helpers to compare or
// pack them. Archives are written beside src, so they never become part of their own input.
class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(m_folder / "src");
    // The mix covers small and large compressible text, noise that hardly shrinks, and an empty
    // file.
    m_files = {{"a.ini", TextLikeBytes(3000, 11)},
               {"b.dat", TextLikeBytes(200000, 12)},
               {"c.bin", NoiseBytes(50000, 13)},
               {"e.txt", {}}};
    for (const auto& [name, data] : m_files) WriteFile(m_folder / ("src/" + name), data);
  }

  void ExpectSourceFiles(const std::vector<Entry>& entries) {
    // The assertion leaves this helper on a size mismatch, which keeps the index below within
    // m_files. Entries must also come in the order the files are listed.
    ASSERT_EQ(entries.size(), m_files.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].name, m_files[i].first);
      EXPECT_TRUE(entries[i].data == m_files[i].second) << entries[i].name;
    }
  }

  std::string FileList() const {
    std::string list;
    for (const auto& file : m_files) list += " " + file.first;
    return list;
  }

  // An archive of our writer: "a" (compressible, 20000 B) and "b".
  Bytes WriterArchive() {
    // The archive stays in the folder under this name, so a test can open it there as well as use
    // the returned bytes.
    const std::string path = m_folder / "w.bkf";
    CZipWriter writer(path);
    const Bytes a = TextLikeBytes(20000, 21), b = TextLikeBytes(3000, 22);
    writer.OpenNewFile("a", ZipFileInfo());
    writer.WriteInFile(a.data(), a.size());
    writer.OpenNewFile("b", ZipFileInfo());
    writer.WriteInFile(b.data(), b.size());
    // The central directory is written only here, so the file must not be read back earlier.
    writer.Close();
    return ReadFile(path);
  }

  TempFolder m_folder;
  std::vector<std::pair<std::string, Bytes>> m_files;
};

TEST_F(ZipReaderTest, ReadsArchivesOfOtherTools) {
  const std::string py = std::string(kPython) + " " + HelperScript("zip_make.py") + " ";
  const std::string comment100(100, 'c');
  const struct {
    const char* what;
    std::string command;  // run in src/, makes ../out.bkf
    bool stored;          // some entry is stored
  } cases[] = {
      // Appending c.bin with -0 mixes deflated and stored entries.
      {"zip -9 (extra fields)",
       "zip -9 -q ../out.bkf a.ini b.dat && zip -0 -q ../out.bkf c.bin && zip -9 -q ../out.bkf e.txt", true},
      {"zip -0", "zip -0 -q ../out.bkf" + FileList(), true},
      {"zip -9 -X", "zip -9 -q -X ../out.bkf" + FileList(), false},
      {"zip -z", "echo note | zip -9 -q -z ../out.bkf" + FileList(), false},
      {"100-byte comment", "printf " + comment100 + " | zip -9 -q -z ../out.bkf" + FileList(), false},
      {"data descriptors", "zip -9 -q - " + FileList() + " > ../out.bkf", false},
      {"stub in front", "zip -9 -q ../in.zip" + FileList() + " && printf '#!/bin/sh\\nexit 0\\n' > ../out.bkf && cat ../in.zip >> ../out.bkf", false},
      {"python stored", py + "stored ../out.bkf" + FileList(), true},
      {"python deflated", py + "deflated ../out.bkf" + FileList(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The zip tool adds to an archive that already exists, so leftovers from the previous case
    // would end up in this one.
    std::filesystem::remove(m_folder / "out.bkf");
    std::filesystem::remove(m_folder / "in.zip");
    CommandResult made = RunCommand("cd " + Quote(m_folder / "src") + " && " + c.command);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // In the stub case the stored offsets count from the start of the original archive, so the
    // reader has to find out how many bytes stand in front and add them.
    const std::vector<Entry> entries = ReadAll(m_folder / "out.bkf");
    ExpectSourceFiles(entries);
    bool anyStored = false;
    // Empty files are left out because a tool may store them even when asked to deflate.
    for (const Entry& e : entries) anyStored |= e.info.method == 0 && !e.data.empty();
    if (c.stored) {
      EXPECT_TRUE(anyStored);
    }
  }
}

TEST_F(ZipReaderTest, InfoZipExtraFieldsAreReturned) {
  // Run without -X, which would leave out the extra fields this test looks for.
  ASSERT_EQ(RunCommand("cd " + Quote(m_folder / "src") + " && zip -9 -q ../out.bkf a.ini").exitCode, 0);
  const std::vector<Entry> entries = ReadAll(m_folder / "out.bkf");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].extra.size(), entries[0].info.extraLength);
  EXPECT_GT(entries[0].info.extraLength, 0);
}

TEST_F(ZipReaderTest, RoundTripKeepsTimesAttributesAndUtf8Names) {
  const std::string path = m_folder / "r.bkf";
  ZipFileInfo info;
  info.m_time = 1'000'000'000;  // an even second, which DOS times hold
  info.m_externalAttr = kDosArchive | kDosReadOnly;
  {
    CZipWriter writer(path);
    writer.OpenNewFile("股票.ini", info);
    writer.WriteInFile("abc", 3);
    writer.Close("archive comment");
  }
  CZipReader reader(path);
  EXPECT_EQ(reader.GetGlobalInfo().entryCount, 1u);
  EXPECT_EQ(reader.GetGlobalInfo().commentLength, 15u);
  const std::vector<Entry> entries = ReadAll(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "股票.ini");
  // 0x800 marks the name as UTF-8, and 2 is the deflate option bit written for the default level
  // 9.
  EXPECT_EQ(entries[0].info.flag, 2 | 0x800);
  EXPECT_EQ(entries[0].info.time, 1'000'000'000);
  EXPECT_EQ(entries[0].info.externalAttr, kDosArchive | kDosReadOnly);
  EXPECT_EQ(std::string(entries[0].data.begin(), entries[0].data.end()), "abc");
}

TEST_F(ZipReaderTest, PartialReadThenCloseRaisesNothing) {
  const Bytes bytes = WriterArchive();
  const std::string path = m_folder / "w.bkf";
  CZipReader reader(path);
  reader.OpenCurrentFile();
  std::uint8_t buffer[100];
  // Only 100 of the 20000 bytes are read, so there is no complete CRC to compare and closing stays
  // silent.
  EXPECT_EQ(reader.ReadCurrentFile(buffer, sizeof buffer), sizeof buffer);
  EXPECT_NO_THROW(reader.CloseCurrentFile());
  // Opening the next entry closes the open one first.
  reader.OpenCurrentFile();
  ASSERT_TRUE(reader.GoToNextFile());
  EXPECT_NO_THROW(reader.OpenCurrentFile());
  // Stepping past the last entry leaves no current one, which is why opening fails next.
  EXPECT_FALSE(reader.GoToNextFile());
  EXPECT_THROW(reader.OpenCurrentFile(), CZipException);
}

TEST_F(ZipReaderTest, DamagedArchivesFailWithTheirCause) {
  const Bytes good = WriterArchive();
  // The writer adds no archive comment here, so the end record is exactly the last 22 bytes. Its
  // field at 16 gives the start of the directory.
  const std::size_t end = good.size() - 22;
  const std::size_t dir = Get32(good, end + 16);
  const std::size_t aSize = Get32(good, 18);
  // Entry "a" takes a 30-byte header, a one-byte name and its compressed data; entry "b" begins
  // right after.
  const std::size_t bLocal = 31 + aSize;
  const std::size_t bCentral = dir + 46 + 1;
  // The numbers are causes of CZipException: 6 is dataError, 11 badZipFile and 12 badCrc.
  const std::string zip6 = "zip 6", zip11 = "zip 11", zip12 = "zip 12";

  // Where a case changes both headers, they still agree and the fault shows only later: a CRC
  // wrong in both gives "zip 12" after unpacking. Changed in the central header alone, it
  // contradicts the local one and the archive is refused as malformed, "zip 11".
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    // More than one outcome is allowed where the damage can surface in two ways: a flipped data
    // byte may break the deflate stream or just unpack to wrong bytes.
    std::vector<std::string> outcomes;
  } cases[] = {
      {"cut to 0 bytes", [](Bytes& b) { b.clear(); }, {zip11}},
      {"cut inside the end record", [&](Bytes& b) { b.resize(end + 10); }, {zip11}},
      {"cut inside the central directory", [&](Bytes& b) { b.resize(dir + 20); }, {zip11}},
      {"cut inside the data", [&](Bytes& b) { b.resize(bLocal + 10); }, {zip11}},
      {"flipped compressed byte", [](Bytes& b) { b[31 + 40] ^= 0x55; }, {zip6, zip12}},
      {"wrong CRC in both headers", [&](Bytes& b) { b[14] ^= 1; b[dir + 16] ^= 1; }, {zip12}},
      {"wrong CRC in the central header", [&](Bytes& b) { b[dir + 16] ^= 1; }, {zip11}},
      {"entry counts 3 and 2", [&](Bytes& b) { Put16(b, end + 8, 3); Put16(b, end + 10, 2); }, {zip11}},
      {"end record on disk 1", [&](Bytes& b) { Put16(b, end + 4, 1); }, {zip11}},
      {"directory past the end record", [&](Bytes& b) { Put32(b, end + 16, static_cast<std::uint32_t>(dir + 100)); }, {zip11}},
      {"more entries than the directory holds", [&](Bytes& b) { Put16(b, end + 8, 3); Put16(b, end + 10, 3); }, {zip11}},
      {"broken central signature", [&](Bytes& b) { b[bCentral] ^= 0xFF; }, {zip11}},
      {"huge name length", [&](Bytes& b) { Put16(b, dir + 28, 0xFFFF); }, {zip11}},
      {"local name length differs", [](Bytes& b) { Put16(b, 26, 2); }, {zip11}},
      {"local method differs", [](Bytes& b) { Put16(b, 8, 0); }, {zip11}},
      {"unknown method", [&](Bytes& b) { Put16(b, 8, 12); Put16(b, dir + 10, 12); }, {zip11}},
      {"local offset past the data", [&](Bytes& b) { Put32(b, dir + 42, static_cast<std::uint32_t>(dir)); }, {zip11}},
      {"compressed size past the directory", [&](Bytes& b) { Put32(b, 18, 1u << 20); Put32(b, dir + 20, 1u << 20); }, {zip11}},
      // The stream ends before the stated size: damage, not a short entry.
      {"stated size one too large", [&](Bytes& b) { Put32(b, 22, 20001); Put32(b, dir + 24, 20001); }, {zip6}},
      {"stated size one too small", [&](Bytes& b) { Put32(b, 22, 19999); Put32(b, dir + 24, 19999); }, {zip6}},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    const std::string path = m_folder / "bad.bkf";
    WriteFile(path, bad);
    EXPECT_THAT(Outcome(path), ::testing::AnyOfArray(c.outcomes)) << c.what;
  }
}

TEST_F(ZipReaderTest, StreamThatNeverEndsIsDamaged) {
  const Bytes content = TextLikeBytes(5000, 31);
  const std::string path = m_folder / "h.bkf";
  // The properly finished stream must read well first; that ties the next failure to the missing
  // end and not to the hand-made headers.
  WriteFile(path, HandMadeArchive("x", 8, RawDeflate(content, Z_FINISH), content));
  EXPECT_EQ(Outcome(path), "ok");
  // Sync-flushed but never finished: every byte comes out, the end never does.
  WriteFile(path, HandMadeArchive("x", 8, RawDeflate(content, Z_SYNC_FLUSH), content));
  EXPECT_EQ(Outcome(path), "zip 6");
  // Stored entries whose sizes disagree.
  Bytes stored = HandMadeArchive("x", 0, content, content);
  // Both headers get 4999 as compressed size while the uncompressed size stays 5000. The second
  // position is the central header at 5031 plus its field offset of 20.
  Put32(stored, 18, 4999);
  Put32(stored, 30 + 1 + 5000 + 20, 4999);
  WriteFile(path, stored);
  EXPECT_EQ(Outcome(path), "zip 11");
}

TEST_F(ZipReaderTest, EveryFlippedByteFailsCleanlyOrReadsTheSame) {
  const std::string path = m_folder / "s.bkf";
  {
    CZipWriter writer(path);
    writer.OpenNewFile("k.ini", ZipFileInfo());
    writer.WriteInFile("[Quote]\r\nColumn=1\r\n", 19);
    writer.Close();
  }
  const Bytes good = ReadFile(path);
  // Tries every position, headers included. A crash or an exception of another type would fail the
  // test.
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes bad = good;
    // XOR with a nonzero value changes the byte whatever it held, so no round repeats the good
    // archive.
    bad[i] ^= 0xA5;
    WriteFile(path, bad);
    // Bytes such as the time or the attributes may change without harm; the
    // contents then still read back whole.
    try {
      const std::vector<Entry> entries = ReadAll(path);
      for (const Entry& e : entries) EXPECT_EQ(std::string(e.data.begin(), e.data.end()), "[Quote]\r\nColumn=1\r\n") << i;
    } catch (const CZipException&) {
    } catch (const platform::FileException&) {
    }
  }
}

TEST_F(ZipReaderTest, MissingArchiveRaisesAFileException) {
  try {
    // The constructor opens the file, so the exception comes from here and FAIL is reached only if
    // none is raised.
    CZipReader reader(m_folder / "none.bkf");
    FAIL();
  } catch (const platform::FileException& e) {
    EXPECT_EQ(e.m_cause, platform::FileException::fileNotFound);
  }
}

}  // namespace
}  // namespace savrelzip
