/*
 * Unpacks a gzip or zlib file into a new file and returns 1 on success, 0 on failure. Comp opens
 * both files and hands them to Unpack, which streams blocks through inflate. File errors travel as
 * exceptions up to Comp, which turns them into 0 and removes the partial output.
 */
#include "qelhistdata/comp.h"

#include <zlib.h>

#include <array>
#include <exception>
#include <memory>

#include "platform/disk_file.h"

namespace qel {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// False when the stream is broken or too long; throws on file errors.
bool Unpack(platform::File& in, platform::File& out, std::uint64_t bound) {
  // The same bound limits the packed input and the unpacked output.
  if (in.GetLength() > bound) return false;
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;  // gzip or zlib header
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
  std::array<unsigned char, kBlock> inBuffer;
  std::array<unsigned char, kBlock> outBuffer;
  std::uint64_t readAt = 0;
  std::uint64_t written = 0;
  bool ended = false;      // the last member was complete
  bool outputFull = false;  // inflate may hold more output back
  for (;;) {
    if (stream.avail_in == 0 && !outputFull) {
      std::size_t got = in.ReadAt(readAt, inBuffer.data(), inBuffer.size());
      // End of input counts as success only right after a complete member, so an empty or cut-off
      // file fails.
      if (got == 0) return ended && readAt > 0;
      readAt += got;
      stream.next_in = inBuffer.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    if (ended) {
      // Another gzip member follows; anything else is corrupt.
      if (inflateReset(&stream) != Z_OK) return false;
      ended = false;
    }
    stream.next_out = outBuffer.data();
    stream.avail_out = static_cast<uInt>(outBuffer.size());
    int status = inflate(&stream, Z_NO_FLUSH);
    // Happens when output filled the block exactly and nothing was held back, for example 65536
    // bytes. It only means that more input is needed.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      outputFull = false;
      continue;
    }
    if (status != Z_OK && status != Z_STREAM_END) return false;
    std::size_t produced = outBuffer.size() - stream.avail_out;
    // written never exceeds bound, so the subtraction cannot wrap.
    if (produced > bound - written) return false;
    if (produced > 0) out.WriteAt(written, outBuffer.data(), produced);
    written += produced;
    outputFull = stream.avail_out == 0;
    if (status == Z_STREAM_END) {
      ended = true;
      outputFull = false;
    }
  }
}

}  // namespace

int Comp(const std::string& input, const std::string& output, std::uint64_t bound) {
  platform::FileSystem& files = platform::CurrentFileSystem();
  bool done = false;
  bool created = false;
  try {
    std::unique_ptr<platform::File> in = files.Open(input, platform::File::modeRead | platform::File::shareDenyWrite);
    std::unique_ptr<platform::File> out = files.Open(
        output, platform::File::modeCreate | platform::File::modeWrite | platform::File::shareExclusive);
    created = true;
    done = Unpack(*in, *out, bound);
    if (done) out->Flush();
  } catch (const std::exception&) {
    done = false;
  }
  // Both files are closed by now. If opening the output failed, created is still false and
  // whatever stands at that path is left alone.
  if (!done && created) {
    try {
      files.Remove(output);
    } catch (const std::exception&) {
    }
  }
  return done ? 1 : 0;
}

}  // namespace qel
