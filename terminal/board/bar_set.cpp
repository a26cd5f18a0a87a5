#include "qelboardcore/bar_set.h"

#include <algorithm>
#include <string>

#include "qelshellcore/number_format.h"

namespace qel {
namespace {

constexpr std::int64_t kMaxScaledVolume = 99999999;

int Power10(int decimals) {
  static constexpr int kScale[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  return decimals >= 0 && decimals <= 9 ? kScale[decimals] : 1;
}

// Reads the file in blocks and hands out its lines without the line end.
class LineReader {
 public:
  explicit LineReader(platform::CFile& file) : m_file(file) {}

  bool Next(std::string& line) {
    line.clear();
    for (;;) {
      if (m_next == m_size) {
        if (m_eof) return !line.empty();
        m_size = m_file.Read(m_buffer, sizeof m_buffer);
        m_next = 0;
        if (m_size == 0) {
          m_eof = true;
          return !line.empty();
        }
      }
      const char* start = m_buffer + m_next;
      const char* end = m_buffer + m_size;
      const char* newline = std::find(start, end, '\n');
      line.append(start, newline);
      m_next = static_cast<std::size_t>(newline - m_buffer);
      if (newline != end) {
        ++m_next;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  }

 private:
  platform::CFile& m_file;
  char m_buffer[4096];
  std::size_t m_size = 0;
  std::size_t m_next = 0;
  bool m_eof = false;
};

// Volumes fit the chart's 32 bits with room to add: divide by a power of ten
// until the largest is at most 99999999, rounding half up, and never turning
// a traded volume into 0.
int ScaleVolumes(std::vector<Stru_BarRec>& bars) {
  std::int64_t largest = 0;
  for (const Stru_BarRec& bar : bars) largest = std::max<std::int64_t>(largest, bar.volume);
  int divisor = 1;
  while (largest > kMaxScaledVolume) {
    largest /= 10;
    divisor *= 10;
  }
  if (divisor == 1) return 1;
  for (Stru_BarRec& bar : bars) {
    const std::int32_t volume = bar.volume;
    bar.volume = volume > INT32_MAX - divisor / 2 ? volume / divisor : (volume + divisor / 2) / divisor;
    if (volume != 0 && bar.volume == 0) bar.volume = 1;
  }
  return divisor;
}

}  // namespace

int CBarSet::Read(platform::CFile& file, int decimals, int priceBase) {
  Clear();
  m_nDecimals = decimals;
  m_nPriceBase = priceBase;

  // One pass into a scratch vector: the set changes only when the whole file
  // was read, so a failure leaves it empty rather than half read.
  std::vector<Stru_BarRec> bars;
  file.Seek(0, platform::CFile::begin);
  LineReader reader(file);
  std::string line;
  while (reader.Next(line))
    if (std::optional<Stru_BarRec> bar = ParseHistoryLine(line, priceBase)) bars.push_back(*bar);
  if (bars.empty()) return 0;

  // Of several lines of one date the first in the file stays.
  std::stable_sort(bars.begin(), bars.end(),
                   [](const Stru_BarRec& a, const Stru_BarRec& b) { return a.date < b.date; });
  bars.erase(std::unique(bars.begin(), bars.end(),
                         [](const Stru_BarRec& a, const Stru_BarRec& b) { return a.date == b.date; }),
             bars.end());

  const int divisor = ScaleVolumes(bars);
  for (Stru_BarRec& bar : bars) {
    bar.open = ToBarPrice(bar.open);
    bar.high = ToBarPrice(bar.high);
    bar.low = ToBarPrice(bar.low);
    bar.close = ToBarPrice(bar.close);
  }
  m_bars = std::move(bars);
  m_nVolumeDivisor = divisor;
  return 1;
}

void CBarSet::Clear() {
  m_bars.clear();
  m_bars.shrink_to_fit();
  m_nVolumeDivisor = 1;
}

std::int32_t CBarSet::ToBarPrice(std::int32_t value) const {
  switch (m_nPriceBase) {
    case 10: return static_cast<std::int32_t>(std::int64_t{value} * 10);
    case 0: return value;
    default: {
      const int f = Power10(m_nDecimals);
      return static_cast<std::int32_t>(std::int64_t{value / f} * m_nPriceBase + value % f);
    }
  }
}

std::int32_t CBarSet::FromBarPrice(std::int32_t value) const {
  switch (m_nPriceBase) {
    case 10: return value / 10;
    case 0: return value;
    default: {
      const int f = Power10(m_nDecimals);
      return static_cast<std::int32_t>(std::int64_t{value / m_nPriceBase} * f + value % m_nPriceBase);
    }
  }
}

int CBarSet::GetTickSize(int exchangeClass, std::int32_t barPrice) const {
  if (m_nPriceBase != 10 || (exchangeClass != 1 && exchangeClass != 2)) return 1;
  return ToBarPrice(GetTickStep(FromBarPrice(barPrice), exchangeClass));
}

void CBarSet::FormatBarPrice(std::int32_t barPrice, char* out) const {
  FormatPrice(FromBarPrice(barPrice), m_nPriceBase, m_nDecimals, out);
}

}  // namespace qel
