/*
 * Turns blocks read from a file into lines, one byte at a time. PeekByte refills the block when it
 * is used up, NextByte consumes what it saw, NextChar looks one byte ahead to settle a carriage
 * return, and ReadLine collects the characters.
 */
#include "text_line_reader.h"

namespace glintel {

TextLineReader::TextLineReader(const std::string& path)
    : m_file(platform::CurrentFileSystem().Open(path, platform::File::modeRead | platform::File::shareDenyNone,
                                                platform::File::hintSequential)) {}

int TextLineReader::PeekByte() {
  if (m_blockPosition == m_blockLength) {
    if (m_atEnd) return kEnd;
    m_blockLength = m_file->ReadAt(m_fileOffset, m_block, kBlockSize);
    m_blockPosition = 0;
    m_fileOffset += m_blockLength;
    if (m_blockLength < kBlockSize) m_atEnd = true;
    if (m_blockLength == 0) return kEnd;
  }
  return m_block[m_blockPosition];
}

int TextLineReader::NextByte() {
  const int c = PeekByte();
  if (c != kEnd) ++m_blockPosition;
  return c;
}

int TextLineReader::NextChar() {
  const int c = NextByte();
  if (c != '\r') return c;
  const int next = PeekByte();
  if (next == '\n') return NextByte();
  return next == kEnd ? kEnd : c;
}

int TextLineReader::ReadLine(char* buffer, int size) {
  if (size < 2) return -1;
  int length = 0;
  bool any = false;
  while (length < size - 1) {
    const int c = NextChar();
    if (c == kEnd) break;
    // Set for a line feed too, so an empty line returns 0 while the end of the file returns -1.
    any = true;
    if (c == '\n') break;
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return any ? length : -1;
}

}  // namespace glintel
