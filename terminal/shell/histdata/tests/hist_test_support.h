/*
 * Gives the tests whole-file reading and writing, gzip packing, scratch folders and a message loop
 * with a time limit. It holds no state of its own. PumpUntil ties the tests to the code they run,
 * since posted messages arrive only while events are processed.
 */
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "qztest/ftp_fixture.h"

namespace histtest {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error.
inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Missing parent folders are created and an existing file is replaced.
inline void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A gzip member of `plain`.
inline std::string Gzip(const std::string& plain) {
  z_stream stream{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  // Room for the worst case lets one deflate call with Z_FINISH reach the end of the stream.
  std::string out(deflateBound(&stream, plain.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A fresh folder under the test's TMPDIR.
inline fs::path ScratchFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  // The process id keeps test programs that run at the same time apart.
  fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("histdata-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Runs until `done` holds or the time is up, delivering posted messages.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so one that already holds succeeds even with no time
  // left.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

using qztest::FtpFixture;

}  // namespace histtest
