// Whole files: the header, every section in order, the end, read errors.
#include <cctype>
#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "cormist/da32.h"
#include "parser_fixture.h"
#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"

namespace glintel::test {
namespace {

using Parser = CQZSymDescFileParser;

// The section and the key of each record, in the order read.
struct Entry {
  int section;
  std::string key;
  // Lets EXPECT_EQ compare whole vectors of entries, so a missing, extra or misplaced record fails
  // the test.
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed entry as section number,
// colon, key instead of raw bytes.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.section << ":" << entry.key; }

// Reads just the member of the result that belongs to the section. Fixed-width fields keep their
// padding, which is why the expected keys contain blanks, as in "HKD /USDHKD    ".
std::string KeyOf(int section, const Result& r) {
  switch (section) {
    case Parser::sectionAddPageGroup: return Text(r.pageGroup.code);
    case Parser::sectionAddPageTemplate:
      return Text(r.pageTemplate.id) + "/" + std::to_string(r.pageTemplate.regionCount);
    case Parser::sectionAddPage: return Text(r.page.id) + "/" + Text(r.page.templateId);
    case Parser::sectionAddExchange: return Text(r.exchange.code) + "/" + std::to_string(r.exchange.sessionCount);
    case Parser::sectionAddQuote: return Text(r.quote.code) + "/" + Text(r.quote.extCode);
    case Parser::sectionPageGroupSector:
    case Parser::sectionExchangeSector: return Text(r.sector.owner) + "/" + std::to_string(r.sector.def.sector);
    // The delete sections share one code field, so they need no cases of their own.
    default: return Text(r.delCode);
  }
}

// Drains the parser from wherever it stands. Each key is copied into a string before the next call
// reuses the same result.
std::vector<Entry> ReadAll(Parser& parser) {
  std::vector<Entry> entries;
  int section = -2;
  Result result;
  while (parser.GetNextResult(section, result)) entries.push_back({section, KeyOf(section, result)});
  return entries;
}

class FixtureTest : public ParserTest, public ::testing::WithParamInterface<const char*> {};

// Every section once, with refused lines among them and a second date that
// ends the records; the CRLF copy reads the same.
TEST_P(FixtureTest, ReadsEverySectionInOrder) {
  Parser parser;
  std::string date;
  ASSERT_EQ(parser.StartParsing((std::string(QZ_TEST_DATA_DIR) + "/" + GetParam()).c_str(), date), 1);
  EXPECT_EQ(date, "20240315");
  const std::vector<Entry> expected = {
      {Parser::sectionAddPageGroup, "IDX1"},
      {Parser::sectionAddPageGroup, "STK1"},
      {Parser::sectionAddPageTemplate, "T001/3"},
      {Parser::sectionAddPageTemplate, "T002/1"},
      {Parser::sectionAddPage, "HK01/T001"},
      {Parser::sectionAddPage, "HK02/    "},
      {Parser::sectionAddExchange, "HKSE/2"},
      {Parser::sectionAddExchange, "TWSE/1"},
      {Parser::sectionAddQuote, "0005/0000000005"},
      {Parser::sectionAddQuote, "HKD /USDHKD    "},
      {Parser::sectionPageGroupSector, "IDX1/3"},
      {Parser::sectionExchangeSector, "HKSE/12"},
      {Parser::sectionDelPageGroup, "OLD1"},
      {Parser::sectionDelPageTemplate, "T009"},
      {Parser::sectionDelPage, "HK99"},
      {Parser::sectionDelExchange, "XSES"},
      {Parser::sectionDelQuote, "9999"},
  };
  EXPECT_EQ(ReadAll(parser), expected);

  // Neither a record nor a section uses -2 here, so finding it unchanged shows that a call past
  // the end leaves the caller's section alone.
  int section = -2;
  Result result;
  EXPECT_EQ(parser.GetNextResult(section, result), 0) << "after the end";
  EXPECT_EQ(section, -2);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, FixtureTest, ::testing::Values("symdesc_full.txt", "symdesc_full_crlf.txt"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Parameterized test names may hold just letters, digits and
                           // underscores, so "symdesc_full.txt" becomes "symdesc_full_txt". The
                           // cast keeps a negative char out of isalnum, where it would be
                           // undefined.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(ParserTest, CrlfFixtureIsTheSameTextWithCarriageReturns) {
  const auto read = [](const char* name) {
    std::ifstream in(std::string(QZ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string crlf = read("symdesc_full_crlf.txt");
  // Without this check a copy saved with plain line feeds would pass the comparison below, and the
  // CRLF run would test nothing new.
  ASSERT_NE(crlf.find("\r\n"), std::string::npos);
  std::erase(crlf, '\r');
  EXPECT_EQ(crlf, read("symdesc_full.txt"));
}

struct StartCase {
  const char* what;
  std::string text;
  int accepted;
  const char* date;
};

TEST_F(ParserTest, StartParsing) {
  const StartCase cases[] = {
      {"date section in capitals", "[DATE]\n20240315\n", 1, "20240315"},
      {"comments and empty lines before it", "; symbols\n\n;\n[date]\n19970101\n[-page]\n", 1, "19970101"},
      {"carriage returns and no last line end", "[date]\r\n20240315\r", 1, "20240315"},
      {"any number of digits", "[date]\n2024\n", 1, "2024"},
      {"begins with a page section", "[+page]\n[date]\n20240315\n", 0, ""},
      {"seven digits and a letter", "[date]\n2024031X\n", 0, ""},
      {"empty line for the date", "[date]\n\n20240315\n", 0, ""},
      {"blank in the date", "[date]\n2024 0315\n", 0, ""},
      {"no date line", "[date]\n", 0, ""},
      {"date section with a trailing blank", "[date] \n20240315\n", 0, ""},
      {"only comments", "; nothing\n\n", 0, ""},
      {"empty file", "", 0, ""},
  };
  // Parser and date are new for each case, so a refused start is compared with an empty date and
  // nothing carries over from the case before. Write truncates and reuses the same file.
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    Parser parser;
    std::string date;
    ASSERT_EQ(parser.StartParsing(Write(c.text).c_str(), date), c.accepted);
    EXPECT_EQ(date, c.date);
  }
}

TEST_F(ParserTest, RefusedStartGivesNoRecords) {
  Parser parser;
  std::string date;
  // A good section and record follow the bad date, so the 0 from GetNextResult comes from the
  // refusal and not from a lack of records.
  ASSERT_EQ(parser.StartParsing(Write("[date]\n2024031X\n[-page]\nHK01\n").c_str(), date), 0);
  int section = -2;
  Result result;
  EXPECT_EQ(parser.GetNextResult(section, result), 0);

  EXPECT_EQ(parser.StartParsing((std::string(QZ_TEST_DATA_DIR) + "/no-such-file.txt").c_str(), date), 0);
  EXPECT_EQ(parser.GetNextResult(section, result), 0);
  EXPECT_EQ(parser.StartParsing(nullptr, date), 0);
}

TEST_F(ParserTest, NoFileGivesNoRecords) {
  Parser parser;
  int section = -2;
  Result result;
  EXPECT_EQ(parser.GetNextResult(section, result), 0);
  EXPECT_EQ(section, -2);
}

TEST_F(ParserTest, StartingAgainReadsTheNewFile) {
  Parser parser;
  std::string date;
  // Two records, of which one is read before the restart: HK02 is still pending when b.txt is
  // opened and must not show up in the final list.
  ASSERT_EQ(parser.StartParsing(Write("[date]\n1\n[-page]\nHK01\nHK02\n", "a.txt").c_str(), date), 1);
  int section = -2;
  Result result;
  ASSERT_EQ(parser.GetNextResult(section, result), 1);
  ASSERT_EQ(parser.StartParsing(Write("[date]\n2\n[-quote]\n0005\n", "b.txt").c_str(), date), 1);
  EXPECT_EQ(date, "2");
  EXPECT_EQ(ReadAll(parser), (std::vector<Entry>{{Parser::sectionDelQuote, "0005"}}));
}

// A line is read 1023 characters at a time; the rest is the next line.
TEST_F(ParserTest, LongLinesContinueAsTheNextLine) {
  // Exactly one full piece: its line feed is left unread and comes back as an empty line, so HK01
  // still starts a line. After 1023 B's, HK02 is the next line and counts as a record; the 2046
  // C's make two full pieces and an empty line; after the D's, ";comment" is read as a comment.
  // The full pieces themselves give no records.
  const std::string exact(1023, 'A');
  const std::string text = "[date]\n20240315\n[-page]\n" + exact + "\nHK01\n" + std::string(1023, 'B') + "HK02\n" +
                           std::string(2046, 'C') + "\n" + std::string(1023, 'D') + ";comment\n";
  Parser parser;
  std::string date;
  ASSERT_EQ(parser.StartParsing(Write(text).c_str(), date), 1);
  EXPECT_EQ(ReadAll(parser), (std::vector<Entry>{{Parser::sectionDelPage, "HK01"}, {Parser::sectionDelPage, "HK02"}}));
}

TEST_F(ParserTest, CarriageReturnInsideALineStays) {
  Parser parser;
  std::string date;
  // Just the carriage return directly before the line feed is dropped: "HK\r\r\r\n" gives
  // "HK\r\r", which still fills the four-character code.
  ASSERT_EQ(parser.StartParsing(Write("[date]\n1\n[-page]\nHK\r1\r\nHK\r\r\r\n").c_str(), date), 1);
  EXPECT_EQ(ReadAll(parser), (std::vector<Entry>{{Parser::sectionDelPage, "HK\r1"}, {Parser::sectionDelPage, "HK\r\r"}}));
}

TEST_F(ParserTest, DataLinesBeforeAnySectionAreSkipped) {
  Parser parser;
  std::string date;
  // Both lines after the date would be data in some section, but none is open yet. The capitals in
  // the section name are accepted, and an exchange without sessions has a count of 0.
  ASSERT_EQ(parser.StartParsing(Write("[date]\n1\nHK01\nHKSE,Main,10:00-12:00\n[+EXCHANGE]\nTWSE,Taiwan\n").c_str(), date),
            1);
  EXPECT_EQ(ReadAll(parser), (std::vector<Entry>{{Parser::sectionAddExchange, "TWSE/0"}}));
}

// A read that fails ends the records like the end of the file and leaves
// the file error as the thread's code.
TEST_F(ParserTest, ReadErrorEndsTheRecords) {
  std::string text = "[date]\n20240315\n[-quote]\n";
  for (int i = 0; i < 2000; ++i) text += "Q" + std::to_string(1000 + i).substr(1) + "\n";
  const std::string path = Write(text);

  platform::FaultyFileSystem faulty;
  // Must be in place before StartParsing, because the line reader takes the current file system
  // when it opens the file.
  platform::ScopedFileSystem scoped(faulty);
  Parser parser;
  std::string date;
  ASSERT_EQ(parser.StartParsing(path.c_str(), date), 1);
  // Armed after the header was accepted, so the fault hits a later block and the records of the
  // first one are still delivered.
  faulty.FailRead(1);
  // Clears the thread's code so that the value checked below can come from this read alone.
  da32ResetErrCode();
  const std::vector<Entry> entries = ReadAll(parser);
  EXPECT_TRUE(faulty.Failed());
  EXPECT_GT(entries.size(), 0u);
  EXPECT_LT(entries.size(), 2000u);
  EXPECT_EQ(da32GetErrCode(), DA32_ERR_FILE_BASE + std::uint32_t{platform::FileException::hardIO});
  int section = -2;
  Result result;
  EXPECT_EQ(parser.GetNextResult(section, result), 0);

  // Armed before the start this time: the first block fails, and the error shows as a refused
  // start with the same code instead of an exception.
  faulty.FailRead(1);
  da32ResetErrCode();
  EXPECT_EQ(parser.StartParsing(path.c_str(), date), 0);
  EXPECT_EQ(da32GetErrCode(), DA32_ERR_FILE_BASE + std::uint32_t{platform::FileException::hardIO});
}

}  // namespace
}  // namespace glintel::test
