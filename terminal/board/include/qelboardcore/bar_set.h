#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/file.h"

namespace qel {

// One chart bar: the trading day as seconds since 1970 of its local
// midnight, prices in bar price units, the volume divided by its set's divisor.
struct Stru_BarRec {
  std::int32_t date;
  std::int32_t open;
  std::int32_t high;
  std::int32_t low;
  std::int32_t close;
  std::int32_t volume;

  friend bool operator==(const Stru_BarRec&, const Stru_BarRec&) = default;
};
static_assert(sizeof(Stru_BarRec) == 24);

// "No value" in every series computed from bars; drawing and scaling skip it.
inline constexpr std::int32_t BAR_NO_VALUE = INT32_MIN;

// The largest price in file units whose bar units (ten times as much for a
// decimal price) still fit in 32 bits.
inline constexpr std::int32_t kMaxHistoryFilePrice = INT32_MAX / 10;

// One line of a history file as a bar in file units: six tokens apart by runs
// of blanks and commas, "YYYYMMDD", open, high, low, close in digits, volume in
// digits. Nothing when the line breaks a rule: fewer tokens, no such day, a
// day that 32-bit seconds cannot hold, a price that is not digits or is too
// large, a negative or non-digit volume, high or low not enclosing the others.
// Only decimal prices (price base 10) are read; other bases keep no line.
QZ_EXPORT std::optional<Stru_BarRec> ParseHistoryLine(std::string_view line, int priceBase);

// Exchange class 1 ("HKSE"), 2 ("TWSE", "OTCE") or 0 (any other exchange).
QZ_EXPORT int GetExchangeClass(std::string_view exchangeCode);
// The minimum price step at a price in file units; 1 without a table row.
QZ_EXPORT int GetTickStep(int filePrice, int exchangeClass);

// The bars of one history chart, in ascending date order, one per date.
class QZ_EXPORT CBarSet {
 public:
  CBarSet() = default;

  // Reads a history file from its start: 1 when at least one bar was kept,
  // else 0. A file exception passes to the caller and leaves the set empty.
  int Read(platform::CFile& file, int decimals, int priceBase);
  void Clear();

  // File units to bar units and back, by the set's decimals and price base.
  std::int32_t ToBarPrice(std::int32_t value) const;
  std::int32_t FromBarPrice(std::int32_t value) const;
  // The minimum price step at a bar price, in bar units.
  int GetTickSize(int exchangeClass, std::int32_t barPrice) const;
  // The price text of a bar price; `out` holds kPriceTextSize bytes.
  void FormatBarPrice(std::int32_t barPrice, char* out) const;

  int GetCount() const { return static_cast<int>(m_bars.size()); }
  const Stru_BarRec* GetBars() const { return m_bars.empty() ? nullptr : m_bars.data(); }
  const Stru_BarRec& operator[](int index) const { return m_bars[static_cast<std::size_t>(index)]; }
  int GetVolumeDivisor() const { return m_nVolumeDivisor; }
  int GetDecimals() const { return m_nDecimals; }
  int GetPriceBase() const { return m_nPriceBase; }
  // The symbol's price form, for conversions without a file.
  void SetPriceFormat(int decimals, int priceBase) {
    m_nDecimals = decimals;
    m_nPriceBase = priceBase;
  }

 private:
  std::vector<Stru_BarRec> m_bars;
  int m_nVolumeDivisor = 1;
  int m_nDecimals = 0;
  int m_nPriceBase = 10;
};

}  // namespace qel
