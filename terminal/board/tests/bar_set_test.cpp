/*
 * Checks how history text becomes bars: which lines are kept, how they are sorted and scaled, and
 * how prices and tick sizes convert between file and bar units. Tests of content read from memory
 * files, while BarFileTest writes a real encrypted file for the reading and failure cases.
 * Expected dates come from LocalMidnight, which assumes a fixed offset of 8 hours, so the time
 * zone set by HongKongTime must be in force before any bar is parsed.
 */
#include "qelboardcore/bar_set.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "platform/memory_file.h"
#include "qelshellcore/crypto_file.h"
#include "qelshellcore/number_format.h"

namespace {
namespace fs = std::filesystem;
using qel::CBarSet;
using platform::File;
using platform::MemoryFile;
using qel::Stru_BarRec;

// Dates are local midnights: pin the zone to Hong Kong time (UTC+8, no DST).
class HongKongTime : public ::testing::Environment {
 public:
  // POSIX zone strings count hours west of Greenwich, so "HKT-8" means UTC+8. tzset makes the C
  // library take up the new value.
  void SetUp() override {
    ::setenv("TZ", "HKT-8", 1);
    ::tzset();
  }
};
// Registered during static initialisation so that SetUp runs before the first test. GoogleTest
// owns and deletes the object.
const auto* const g_zone = ::testing::AddGlobalTestEnvironment(new HongKongTime);

std::int32_t LocalMidnight(int year, int month, int day) {
  // 1970-01-01 00:00 UTC+8 is -8 hours; days since then, less the offset.
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  return static_cast<std::int32_t>(::timegm(&utc) - 8 * 3600);
}

MemoryFile FileOf(const std::string& text) { return MemoryFile(std::vector<std::uint8_t>(text.begin(), text.end())); }

TEST(HistoryLine, Table) {
  // Prices here are in file units: ParseHistoryLine doesn't scale them, whereas CBarSet::Read
  // does.
  const Stru_BarRec bar{LocalMidnight(1999, 1, 4), 12345, 12500, 12200, 12400, 1500000};
  struct Case {
    const char* line;
    bool kept;
  } cases[] = {
      {"19990104,12345,12500,12200,12400,1500000", true},
      {"19990104 12345 12500 12200 12400 1500000", true},
      {"19990104, 12345, 12500, 12200, 12400, 1500000", true},
      {" ,,19990104,,12345  12500,12200,12400,1500000,extra,tokens", true},
      {"1999014,12345,12500,12200,12400,1500000", false},      // a date of seven characters
      {"19990230,12345,12500,12200,12400,1500000", false},     // no such day
      {"19990104,12.5,12500,12200,12400,1500000", false},      // a non-digit in a price
      {"19990104,12345,12500,12200,12400,1e6", false},         // a volume not in digits
      {"19990104,12345,12500,12200,12400", false},             // five tokens
      {"19990104,12345,12500,12200,12600,1500000", false},     // high below close
      {"19990104,12345,12500,12400,12300,1500000", false},     // low above close
      {"19990104,0,12500,12200,12400,1500000", false},         // a zero price
      {"19990104,-12345,12500,12200,12400,1500000", false},
      {"19990104,1234512345,1234512345,1234512345,1234512345,1", false},  // 10 digits
      {"19990104,214748365,214748365,214748365,214748365,1", false},      // bar units overflow
      {"19990104,214748364,214748364,214748364,214748364,1", true},
      {"19990104,1,1,1,1,2147483648", false},                 // volume beyond 32 bits
      {"19690101,1,1,1,1,1", false},                          // before 1970
      {"20380120,1,1,1,1,1", false},                          // after 2038-01-19
      {"2000022a,1,1,1,1,1", false},
  };
  // The price limit comes from the tenfold bar units: 214748364 becomes 2147483640, which fits in
  // 32 bits, but 214748365 becomes 2147483650, which doesn't.
  for (const Case& c : cases) {
    std::optional<Stru_BarRec> parsed = qel::ParseHistoryLine(c.line, 10);
    EXPECT_EQ(parsed.has_value(), c.kept) << c.line;
  }
  EXPECT_EQ(qel::ParseHistoryLine("19990104,12345,12500,12200,12400,1500000", 10), bar);
  EXPECT_EQ(qel::ParseHistoryLine("19990104,5,5,5,5,0", 10), (Stru_BarRec{bar.date, 5, 5, 5, 5, 0}));  // V = 0
  EXPECT_EQ(qel::ParseHistoryLine("20000229,5,5,5,5,0", 10)->date, LocalMidnight(2000, 2, 29));
  EXPECT_FALSE(qel::ParseHistoryLine("19000229,5,5,5,5,0", 10));
  // Bases 8 and 32 turn down the very line that base 10 keeps.
  EXPECT_FALSE(qel::ParseHistoryLine("19990104,12345,12500,12200,12400,1500000", 8));
  EXPECT_FALSE(qel::ParseHistoryLine("19990104,12345,12500,12200,12400,1500000", 32));
}

TEST(BarSet, ReadsSortsAndDropsRepeatedDates) {
  // The days are out of order, one is repeated, and the line ends are mixed, so one read covers
  // sorting, dropping repeats and skipping unusable lines.
  MemoryFile file = FileOf(
      "19990105,100,120,90,110,10\r\n"
      "garbage line\n"
      "19990104,12345,12500,12200,12400,1500000\n"
      "19990105,200,220,190,210,20\n"
      "\n"
      "19990106,300,320,290,310,30");  // no line end at the end
  CBarSet set;
  ASSERT_EQ(set.Read(file, 3, 10), 1);
  ASSERT_EQ(set.GetCount(), 3);
  EXPECT_EQ(set.GetVolumeDivisor(), 1);
  // Read multiplies base 10 prices by ten, so 12345 is stored as 123450; volume is unchanged while
  // the divisor is 1.
  EXPECT_EQ(set[0], (Stru_BarRec{LocalMidnight(1999, 1, 4), 123450, 125000, 122000, 124000, 1500000}));
  EXPECT_EQ(set[1], (Stru_BarRec{LocalMidnight(1999, 1, 5), 1000, 1200, 900, 1100, 10}));  // the first line of the day
  EXPECT_EQ(set[2].date, LocalMidnight(1999, 1, 6));
  char text[qel::kPriceTextSize];
  set.FormatBarPrice(set[0].open, text);
  EXPECT_STREQ(text, "12.345");
}

// The divisor is the power of ten that brings the largest volume below 100000000. Quotients are
// rounded, so 1234567890 / 100 gives 12345679, but a volume above zero stays at least 1: 30 / 100
// gives 1, and only a true 0 stays 0.
TEST(BarSet, ScalesLargeVolumes) {
  struct Case {
    const char* file;
    int divisor;
    std::vector<std::int32_t> volumes;
  } cases[] = {
      {"19990104,1,1,1,1,1234567890\n19990105,1,1,1,1,30\n19990106,1,1,1,1,0\n19990107,1,1,1,1,149\n"
       "19990108,1,1,1,1,2147483647\n",
       100, {12345679, 1, 0, 1, 21474836}},
      {"19990104,1,1,1,1,99999999\n19990105,1,1,1,1,30\n", 1, {99999999, 30}},
      {"19990104,1,1,1,1,100000000\n19990105,1,1,1,1,5\n19990106,1,1,1,1,4\n", 10, {10000000, 1, 1}},
  };
  for (const Case& c : cases) {
    MemoryFile file = FileOf(c.file);
    CBarSet set;
    ASSERT_EQ(set.Read(file, 0, 10), 1);
    EXPECT_EQ(set.GetVolumeDivisor(), c.divisor);
    std::vector<std::int32_t> volumes;
    for (int i = 0; i < set.GetCount(); ++i) volumes.push_back(set[i].volume);
    EXPECT_EQ(volumes, c.volumes) << c.file;
  }
}

TEST(BarSet, NothingKeptReadsAsNoData) {
  const std::string good = "19990104,12345,12500,12200,12400,1500000\n";
  // The line is valid in base 10, so only the base can make the set empty here.
  for (int base : {8, 32}) {
    MemoryFile file = FileOf(good);
    CBarSet set;
    EXPECT_EQ(set.Read(file, 2, base), 0);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetBars(), nullptr);
  }
  MemoryFile empty = FileOf("");
  CBarSet set;
  EXPECT_EQ(set.Read(empty, 2, 10), 0);
}

// Gives each test its own temporary directory, removed afterwards with everything in it.
class BarFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "qel-bars-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Write(const std::string& text) const {
    const std::string path = m_dir + "/D0005.DAT";
    qel::SECCryptoFile out(path, "QelHistory", File::modeCreate | File::modeWrite);
    out.Write(text.data(), text.size());
    return path;
  }

  std::string m_dir;
};

TEST_F(BarFileTest, FailedReadLeavesTheSetEmpty) {
  // Builds 560 lines of 27 characters, 15120 bytes, so that reading takes more than one block. The
  // repeats collapse to 28 bars.
  std::string text;
  for (int day = 1; day <= 28; ++day) {
    const std::string date = "199902" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    for (int repeat = 0; repeat < 20; ++repeat) text += date + ",100,120,90,110,10\n";
  }
  ASSERT_GT(text.size(), 8192u);
  const std::string path = Write(text);
  CBarSet set;
  {
    qel::SECCryptoFile in(path, "QelHistory", File::modeRead | File::shareDenyWrite);
    ASSERT_EQ(set.Read(in, 2, 10), 1);
    ASSERT_EQ(set.GetCount(), 28);
  }

  platform::FaultyFileSystem faulty;
  // Must be in place before the file is opened, so that its reads go through the faulty system.
  // Locals are destroyed in reverse order, so the file also closes before the system is restored.
  platform::ScopedFileSystem scope(faulty);
  qel::SECCryptoFile in(path, "QelHistory", File::modeRead | File::shareDenyWrite);
  faulty.FailRead(2);  // the second block of the file
  EXPECT_THROW(set.Read(in, 2, 10), platform::FileException);
  EXPECT_EQ(faulty.Reads(), 2);
  // The set held 28 bars from the first read, so 0 shows that a failed read drops the old contents
  // as well as the new.
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetVolumeDivisor(), 1);
}

TEST_F(BarFileTest, ReadsThroughTheEncryptingFile) {
  const std::string path =
      Write("19990104,12345,12500,12200,12400,1500000\n19990105,12400,12600,12300,12500,900000\n");
  qel::SECCryptoFile in(path, "QelHistory", File::modeRead | File::shareDenyWrite);
  in.Seek(10, platform::CFile::begin);  // Read starts from the beginning whatever the position
  CBarSet set;
  EXPECT_EQ(set.Read(in, 3, 10), 1);
  EXPECT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set[1].close, 125000);
}

// Each row is checked in both directions. Base 10 multiplies by ten and base 0 changes nothing. In
// base 32 with 2 decimals the last two digits count thirty-seconds: 12316 is 123 * 32 + 16 = 3952.
// The base 8 rows are whole numbers, 1234 * 8 = 9872.
TEST(BarSet, PriceConversions) {
  struct Case {
    int decimals, base;
    std::int32_t file, bar;
  } cases[] = {
      {3, 10, 12345, 123450},  {3, 10, -12345, -123450}, {2, 0, 777, 777},       {2, 0, -777, -777},
      {2, 32, 12316, 3952},    {2, 32, -12316, -3952},  {0, 8, 1234, 9872},     {12, 8, 1234, 9872},
  };
  for (const Case& c : cases) {
    CBarSet set;
    set.SetPriceFormat(c.decimals, c.base);
    EXPECT_EQ(set.ToBarPrice(c.file), c.bar) << c.file << " base " << c.base;
    EXPECT_EQ(set.FromBarPrice(c.bar), c.file) << c.bar << " base " << c.base;
  }
  CBarSet set;
  set.SetPriceFormat(2, 10);
  EXPECT_EQ(set.FromBarPrice(-19), -1);  // truncates toward zero
  EXPECT_EQ(set.FromBarPrice(19), 1);
}

// Pairs such as 499 and 500 pin the band edges: a limit belongs to the higher band. Negative
// prices, prices past the table and other classes give a step of 1.
TEST(BarSet, TickSizes) {
  struct Case {
    int exchangeClass, filePrice, step;
  } cases[] = {
      {1, 0, 5},        {1, 499, 5},       {1, 500, 10},      {1, 4999, 25},    {1, 199999, 500},
      {1, 200000, 1000}, {1, 2499999, 1000}, {1, 2500000, 1}, {1, -1, 1},       {2, 1499, 5},
      {2, 1500, 10},    {2, 14999, 50},    {2, 299999, 500},  {2, 300000, 1},   {0, 499, 1},
      {0, 200000, 1},   {3, 499, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qel::GetTickStep(c.filePrice, c.exchangeClass), c.step) << c.exchangeClass << ": " << c.filePrice;
    CBarSet set;
    set.SetPriceFormat(2, 10);
    const bool tabled = c.exchangeClass == 1 || c.exchangeClass == 2;
    // GetTickSize works in bar units, so steps for classes 1 and 2 are multiplied by ten, even the
    // fallback step of 1. Other classes get a plain 1.
    EXPECT_EQ(set.GetTickSize(c.exchangeClass, c.filePrice * 10), tabled ? c.step * 10 : 1);
  }
  CBarSet fraction;
  fraction.SetPriceFormat(2, 32);
  // In base 32 the table isn't used; the same bar price in base 10 would give 50.
  EXPECT_EQ(fraction.GetTickSize(1, 4990), 1);
  EXPECT_EQ(qel::GetExchangeClass("HKSE"), 1);
  EXPECT_EQ(qel::GetExchangeClass("TWSE"), 2);
  EXPECT_EQ(qel::GetExchangeClass("OTCE"), 2);
  EXPECT_EQ(qel::GetExchangeClass("NYSE"), 0);
  // ClampToInt in the indicator code depends on this being the lowest 32-bit value.
  EXPECT_EQ(qel::BAR_NO_VALUE, -2147483647 - 1);
}

}  // namespace
