/*
 * Tests the folder that WriteFtpFolder fills for the FTP server: the packed symbol database and
 * the daily, weekly and monthly history files. Each folder test clears a folder of its own, writes
 * the demo scenario into it, unpacks the files with zlib and passes every history line through
 * qel::ParseHistoryLine. The last test covers the command line options that name the FTP server,
 * the symbol date and the output folder.
 */
#include "feedsim/ftp_folder.h"

#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>
#include <optional>
#include <algorithm>

#include <gtest/gtest.h>

#include "feedsim/command_line.h"
#include "feedsim/scenario.h"
#include "qelboardcore/bar_set.h"

namespace {
namespace fs = std::filesystem;

// Unpacks in a single call into a 64 MB buffer. Damaged, cut or empty input, or output too large
// for the buffer, ends in another status than Z_STREAM_END and gives "(broken)".
std::string Gunzip(const std::string& packed) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept a gzip header only.
  inflateInit2(&stream, 15 + 16);
  std::string out(64 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return status == Z_STREAM_END ? out : "(broken)";
}

// A file that cannot be opened reads as an empty string, which Gunzip then turns into "(broken)".
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The local date as one number, so dates compare as integers: 1 March 2024 is 20240301.
int Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

TEST(FtpFolder, HoldsThePackedDatabaseAndReadableHistory) {
  fs::path folder = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "feedsim-ftp-folder";
  // Files left by an earlier run could otherwise satisfy the checks below.
  fs::remove_all(folder);
  feedsim::Scenario scenario = feedsim::DemoScenario(1);
  std::string error;
  ASSERT_TRUE(feedsim::WriteFtpFolder(scenario, 1, folder.string(), &error)) << error;
  for (const char* name : {"WqSymbol.bd_", "WqSymbol.id_"}) {
    std::string unpacked = Gunzip(ReadAll(folder / "qelsymfile" / name));
    EXPECT_NE(unpacked, "(broken)") << name;
    EXPECT_FALSE(unpacked.empty()) << name;
  }
  // The folder for building the database must not remain among the files served.
  EXPECT_FALSE(fs::exists(folder / ".symbols"));

  const feedsim::QuoteDef& quote = scenario.quotes.front();
  // Codes are padded with blanks but the file names are not: "EUR " gives "DEUR.DAT".
  std::string code = quote.code.substr(0, quote.code.find_last_not_of(' ') + 1);
  for (const char* letter : {"D", "W", "M"}) {
    std::string text = Gunzip(ReadAll(folder / "hist" / (letter + code + ".DAT")));
    std::istringstream lines(text);
    std::string line;
    // Starting at 0 lets the first date pass; after that each date must be later than the one
    // before, so a repeated day fails too.
    int previous = 0;
    int count = 0;
    while (std::getline(lines, line)) {
      std::optional<qel::Stru_BarRec> bar = qel::ParseHistoryLine(line, 10);
      ASSERT_TRUE(bar) << letter << ": " << line;
      int date = std::stoi(line.substr(0, 8));
      EXPECT_GT(date, previous) << line;
      previous = date;
      ++count;
    }
    EXPECT_GT(count, 10) << letter;
    EXPECT_LT(previous, Today()) << letter;  // history ends before today
  }
  // The same quote and seed must give the same history again, and another seed a different one.
  EXPECT_EQ(feedsim::HistoryText(quote, 0, 1, std::time(nullptr)), feedsim::HistoryText(quote, 0, 1, std::time(nullptr)));
  EXPECT_NE(feedsim::HistoryText(quote, 0, 1, std::time(nullptr)), feedsim::HistoryText(quote, 0, 2, std::time(nullptr)));
}

TEST(FtpFolder, HistoryFixturesOfTheDemoMarket) {
  fs::path folder = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "feedsim-ftp-fixtures";
  fs::remove_all(folder);
  feedsim::Scenario scenario = feedsim::DemoScenario(1);
  std::string error;
  ASSERT_TRUE(feedsim::WriteFtpFolder(scenario, 1, folder.string(), &error)) << error;
  // Unreadable lines stay in the result as empty optionals, so a caller can count them as well as
  // the good ones.
  const auto bars = [&](const std::string& name) {
    std::vector<std::optional<qel::Stru_BarRec>> read;
    std::istringstream lines(Gunzip(ReadAll(folder / "hist" / name)));
    std::string line;
    while (std::getline(lines, line)) read.push_back(qel::ParseHistoryLine(line, 10));
    return read;
  };
  // The first quote: 30 years of trading days.
  const std::string first = scenario.quotes.front().code;
  const auto daily = bars("D" + first + ".DAT");
  // 261 weekdays a year for 30 years are 7830 lines.
  EXPECT_EQ(daily.size(), 30u * 261u);
  for (const auto& bar : daily) ASSERT_TRUE(bar);
  // One year less than the 30 written leaves room for leap days and for where the last bar falls.
  EXPECT_LT(daily.front()->date, std::time(nullptr) - 29LL * 365 * 24 * 3600);
  // 30 years have 360 months; 359 or more pass, which leaves room at the ends.
  EXPECT_GT(bars("M" + first + ".DAT").size(), 30u * 12u - 2u);

  // An index whose chart units come near 2^31, every line still readable.
  std::int32_t highest = 0;
  for (const auto& bar : bars("DLIMI.DAT")) {
    ASSERT_TRUE(bar);
    highest = std::max(highest, bar->high);
  }
  // The highest bar must lie in the top tenth of the allowed range, or the index would not test
  // large prices. Dividing before multiplying keeps the product within the limit.
  EXPECT_GT(highest, qel::kMaxHistoryFilePrice / 10 * 9);
  EXPECT_LE(highest, qel::kMaxHistoryFilePrice);

  // A quote without files, and one whose lines all break a rule.
  ASSERT_NE(scenario.FindQuote("NOHX"), nullptr);
  for (const char* letter : {"D", "W", "M"}) EXPECT_FALSE(fs::exists(folder / "hist" / (std::string(letter) + "NOHX.DAT")));
  const auto junk = bars("DBADH.DAT");
  EXPECT_EQ(junk.size(), 6u);
  for (const auto& bar : junk) EXPECT_FALSE(bar);
  fs::remove_all(folder);
}

TEST(FtpFolder, CommandLineNamesTheFtpServer) {
  std::string error;
  std::optional<feedsim::CommandLine> line = feedsim::ParseCommandLine(
      {"--ftp", "127.0.21.9:2121", "--symbols-date", "20990101", "--write-ftp", "out"}, &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->ftpHost, "127.0.21.9:2121");
  EXPECT_EQ(line->symbolsDate, "20990101");
  EXPECT_EQ(line->ftpFolder, "out");
}

}  // namespace
