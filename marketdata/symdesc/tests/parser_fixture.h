/*
 * Gives parser tests a temporary folder of their own and ways to put a file in it. Each test gets
 * a new folder, removed with its contents when the test ends; Write places text there and returns
 * the path, which ParseOne feeds to a new parser behind a fixed header.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "glintel/sym_desc_file_parser.h"

namespace glintel::test {

using Result = CQZSymDescFileParser::ResultData;

// The text of a fixed-width field, blanks included.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, N);
}

// A temporary folder for description files.
class ParserTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "glintel-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string Write(const std::string& text, const std::string& name = "symdesc.txt") const {
    const std::string path = m_dir + "/" + name;
    // Binary mode keeps line ends as the test spelled them, and the unnamed stream is closed at
    // the end of the statement, before a parser opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The first record of a file holding `section` and then `line`.
  std::optional<std::pair<int, Result>> ParseOne(const std::string& section, const std::string& line) const {
    CQZSymDescFileParser parser;
    std::string date;
    if (!parser.StartParsing(Write("[date]\n20240101\n" + section + "\n" + line + "\n").c_str(), date)) {
      ADD_FAILURE() << "the header was refused";
      return std::nullopt;
    }
    int section_id = -2;
    Result result;
    if (!parser.GetNextResult(section_id, result)) return std::nullopt;
    return std::pair{section_id, result};
  }

 private:
  std::string m_dir;
};

}  // namespace glintel::test
