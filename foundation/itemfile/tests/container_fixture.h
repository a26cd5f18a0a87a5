/*
 * Gives each container test a temporary folder of its own and a fixed clock, with helpers for raw
 * file bytes and for whole items. SetUp makes the folder before the test body runs, and TearDown
 * deletes it with all it holds. AddWithContent takes an item's bytes from Content, so a test can
 * check what ReadItem returns by calling Content again with the same name and size.
 */
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folvane/qzdffile.h"
#include "platform/clock.h"

// A temporary folder with a fixed clock, so index time tags are known.
class ContainerTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "folvane-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer.
    m_dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string Path(const std::string& name = "box") const { return m_dir + "/" + name; }

  static std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  static std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Lowest byte first: 0, 4, 0, 0 gives 1024. The top byte is made unsigned before its shift, as
    // it could otherwise reach the sign bit of an int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }

  // Item bytes made from its name, so each item's content is its own.
  static std::string Content(const std::string& name, std::size_t size) {
    std::string text;
    // For A and size 10 this gives A:0;A:1;A: after the cut, and a shorter size gives a prefix of
    // a longer one.
    for (std::size_t i = 0; text.size() < size; ++i) text += name + ":" + std::to_string(i) + ";";
    text.resize(size);
    return text;
  }
  static bool AddWithContent(CQZDFFile& file, const std::string& name, std::size_t size) {
    CQZDFStream stream;
    // Added with length 0, so the write below has to grow the item.
    if (!file.AddItem(name.c_str(), &stream, 0)) return false;
    std::string text = Content(name, size);
    try {
      stream.Write(text.data(), static_cast<unsigned>(text.size()));
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  static std::string ReadItem(CQZDFFile& file, const std::string& name) {
    CQZDFStream stream;
    if (!file.FindItem(name.c_str(), &stream)) return "<missing>";
    std::string text(static_cast<std::size_t>(stream.GetLength()), '\0');
    // Cut to the bytes really read, so a short read shows up as a shorter text.
    text.resize(stream.Read(text.data(), static_cast<unsigned>(text.size())));
    return text;
  }

  platform::TestClock m_clock{platform::WallClock::time_point(std::chrono::milliseconds(1'700'000'000'123))};
  std::string m_dir;
};

// Entry fields of a named container's items, as the container sees them.
struct Span {
  int offset, length, alloc;
  friend bool operator==(const Span&, const Span&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "{" << s.offset << ", " << s.length << ", " << s.alloc << "}";
}
