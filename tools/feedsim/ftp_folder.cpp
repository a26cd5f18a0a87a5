/*
 * Fills a folder with gzip-packed symbol database files and with daily, weekly and monthly price
 * histories for a scenario's quotes. WriteFtpFolder drives the work: the database is first written
 * to a scratch folder and packed file by file, then each history is built as text, packed and
 * stored. The bars are made up by a walk back from the previous close. Weeks and months are folded
 * from the same daily bars, so the three files of a quote agree as long as seed and day are the
 * same.
 */
#include "feedsim/ftp_folder.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "feedsim/symbol_database.h"
#include "platform/msvc_random.h"

namespace feedsim {
namespace {
namespace fs = std::filesystem;

// Prices of the files stay where the terminal's chart units (ten times the
// file's) fit 32 bits.
constexpr std::int64_t kMaxFilePrice = INT32_MAX / 10;

struct Bar {
  int date = 0;  // YYYYMMDD
  std::int64_t open = 0, high = 0, low = 0, close = 0, volume = 0;
  int week = 0;   // days since 1970 of the week's Sunday
  int month = 0;  // YYYYMM
};

// Gives each code a walk of its own, so adding a quote to the scenario leaves the files of the
// others unchanged. The arithmetic is meant to wrap at 32 bits. With seed 0, the code AB gives 65
// * 31 + 66 = 2081.
std::uint32_t CodeSeed(const std::string& code, std::uint32_t seed) {
  std::uint32_t value = seed * 2654435761u;
  for (unsigned char c : code) value = value * 31 + c;
  return value;
}

std::vector<Bar> DailyBars(const QuoteDef& quote, std::uint32_t seed, std::time_t today) {
  // Trading days (Monday to Friday) before today, newest first.
  std::vector<Bar> bars;
  std::time_t day = today;
  while (static_cast<int>(bars.size()) < quote.historyDays) {
    // Stepping back before the first test keeps today out of the bars.
    day -= 24 * 3600;
    std::tm local{};
    localtime_r(&day, &local);
    if (local.tm_wday == 0 || local.tm_wday == 6) continue;
    Bar bar;
    // 5 March 2024 becomes 20240305, and dropping the last two digits gives the month 202403.
    bar.date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    bar.month = bar.date / 100;
    // Taking the weekday off gives every day of a week the same number. In UTC, Wednesday 7
    // January 1970 is day 6 minus 3 and Friday is day 8 minus 5, both 3, the Sunday.
    bar.week = static_cast<int>((day / (24 * 3600)) - local.tm_wday);
    bars.push_back(bar);
  }
  // A walk backwards from the previous close, so that the last bar meets it.
  platform::MsvcRandom random(CodeSeed(quote.code, seed));
  auto within = [](std::int64_t price) { return std::clamp<std::int64_t>(price, 1, kMaxFilePrice); };
  std::int64_t close = within(std::max<std::int64_t>(quote.previousClose, 100));
  for (Bar& bar : bars) {
    // A sixtieth of the close, but at least 1 so that low prices still move. For a close of 12000
    // the step is 200: the open lies up to 200 away, and the close of the day before up to 300
    // from that open.
    std::int64_t step = std::max<std::int64_t>(close / 60, 1);
    std::int64_t open = within(close + (random.Next() % 5 - 2) * step / 2);
    bar.open = open;
    bar.close = close;
    // Starting from the larger of open and close, and the low from the smaller, keeps both inside
    // the bar's range; the clamp cannot break this, as both are already clamped.
    bar.high = within(std::max(open, close) + (random.Next() % 3) * step / 2);
    bar.low = within(std::min(open, close) - (random.Next() % 3) * step / 2);
    bar.volume = static_cast<std::int64_t>(quote.lot) * (1 + random.Next() % 500);
    // From here close belongs to the day before, which is the next bar in this newest-first order.
    close = within(open + (random.Next() % 7 - 3) * step / 2);
  }
  // Group and the file lines need the oldest bar first.
  std::reverse(bars.begin(), bars.end());
  return bars;
}

// Folds neighbouring bars of one week or month into one, so the input must be in date order. The
// open stays that of the first day. A period cut off at either end of the history is kept as a
// shorter bar.
std::vector<Bar> Group(const std::vector<Bar>& daily, bool byMonth) {
  std::vector<Bar> grouped;
  for (const Bar& bar : daily) {
    bool same = !grouped.empty() && (byMonth ? grouped.back().month == bar.month : grouped.back().week == bar.week);
    if (!same) {
      grouped.push_back(bar);
      continue;
    }
    Bar& last = grouped.back();
    last.date = bar.date;  // dated by its last trading day
    last.high = std::max(last.high, bar.high);
    last.low = std::min(last.low, bar.low);
    last.close = bar.close;
    last.volume += bar.volume;
  }
  return grouped;
}

bool WriteFile(const fs::path& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a write that fails only then, on a full disk
  // for instance, is still noticed.
  out.close();
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::string Trimmed(const std::string& code) {
  std::size_t first = code.find_first_not_of(' ');
  // A code of blanks alone ends here; the subtraction below needs both positions to exist.
  if (first == std::string::npos) return {};
  return code.substr(first, code.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string GzipBytes(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer in place of its
  // own.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // With room for the worst case, a single deflate call can finish the stream.
  std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Even empty input packs to a header and a trailer, so an empty result means failure.
  return status == Z_STREAM_END ? out : std::string();
}

// Kind 1 gives weeks and kind 2 months; any other value leaves the daily bars. A quote marked
// badHistory gets the same fixed lines for every kind.
std::string HistoryText(const QuoteDef& quote, int kind, std::uint32_t seed, std::time_t today) {
  if (quote.badHistory)
    // Each line breaks one rule: a short date, no such day, a price with a
    // point, a volume in exponent form, a high below the close, five tokens.
    return "1999010,12345,12500,12200,12400,1500\n"
           "19990230,12345,12500,12200,12400,1500\n"
           "19990104,12.5,12500,12200,12400,1500\n"
           "19990105,12345,12500,12200,12400,1e6\n"
           "19990106,12345,12300,12200,12400,1500\n"
           "19990107,12345,12500,12200,12400\n";
  std::vector<Bar> bars = DailyBars(quote, seed, today);
  if (kind == 1) bars = Group(bars, false);
  if (kind == 2) bars = Group(bars, true);
  std::string text;
  for (const Bar& bar : bars)
    text += std::to_string(bar.date) + "," + std::to_string(bar.open) + "," + std::to_string(bar.high) + "," +
            std::to_string(bar.low) + "," + std::to_string(bar.close) + "," + std::to_string(bar.volume) + "\n";
  return text;
}

bool WriteFtpFolder(const Scenario& scenario, std::uint32_t seed, const std::string& folder, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  try {
    fs::path root(folder);
    fs::path database = root / "qelsymfile";
    fs::path history = root / "hist";
    fs::path unpacked = root / ".symbols";
    fs::create_directories(database);
    fs::create_directories(history);
    // Clears what an earlier run that stopped halfway may have left, which would otherwise be
    // packed along with the new files.
    fs::remove_all(unpacked);
    if (!WriteSymbolDatabase(scenario, unpacked.string(), error)) return false;
    bool wrote = false;
    for (const auto& entry : fs::directory_iterator(unpacked)) {
      std::string name = entry.path().filename().string();
      std::string extension = entry.path().extension().string();  // ".bdf" -> ".bd_"
      if (name.rfind("WqSymbol.", 0) != 0 || extension.size() != 4) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), {}};
      // The last letter of the extension gives way to an underscore: WqSymbol.bdf is stored as
      // WqSymbol.bd_.
      std::string packed = entry.path().stem().string() + extension.substr(0, 3) + "_";
      if (!WriteFile(database / packed, GzipBytes(bytes), error)) return false;
      wrote = true;
    }
    fs::remove_all(unpacked);
    if (!wrote) {
      *error = "the store wrote no WqSymbol files";
      return false;
    }
    // Read once, so that a run across midnight still ends all histories on the same day.
    std::time_t today = std::time(nullptr);
    for (const QuoteDef& quote : scenario.quotes) {
      std::string code = Trimmed(quote.code);
      // A slash or backslash in a code would point the file name at another folder, so such quotes
      // get no history.
      if (code.empty() || code.find_first_of("/\\") != std::string::npos || quote.historyDays <= 0) continue;
      for (int kind = 0; kind < 3; ++kind) {
        // The letters stand in the order of HistoryText's kinds: stock 0001 gets D0001.DAT,
        // W0001.DAT and M0001.DAT.
        std::string name = std::string(1, "DWM"[kind]) + code + ".DAT";
        if (!WriteFile(history / name, GzipBytes(HistoryText(quote, kind, seed, today)), error)) return false;
      }
    }
  } catch (const std::exception& failure) {
    *error = failure.what();
    return false;
  }
  return true;
}

}  // namespace feedsim
