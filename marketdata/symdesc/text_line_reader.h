#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace glintel {

// Reads a text file line by line as the text mode of a C stream does: a
// carriage return before a line feed (or at the very end) is dropped, and a
// line longer than the caller's buffer comes back in pieces, the rest as the
// next line. Every read goes through the platform file system, so a test can
// make one fail.
class TextLineReader {
 public:
  // Throws platform::FileException when the file cannot be opened.
  explicit TextLineReader(const std::string& path);

  // Copies the next line without its line end into `buffer` (at most
  // size - 1 characters, then a zero) and returns its length; -1 at the end
  // of the file. Read errors throw platform::FileException.
  int ReadLine(char* buffer, int size);

 private:
  static constexpr std::size_t kBlockSize = 4096;
  static constexpr int kEnd = -1;

  int NextByte();
  int PeekByte();
  // The next character after the line-end translation, or kEnd.
  int NextChar();

  std::unique_ptr<platform::File> m_file;
  std::uint64_t m_fileOffset = 0;  // of the byte after the block
  unsigned char m_block[kBlockSize];
  std::size_t m_blockLength = 0;
  std::size_t m_blockPosition = 0;
  bool m_atEnd = false;
};

}  // namespace glintel
