/*
 * Supplies the default indicator settings and forces edited ones into the accepted ranges.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "qelboardcore/page_data.h"

namespace qel {

namespace {

using Entries = std::array<std::int32_t, 14>;

Entries ToEntries(const TAParam& param) {
  Entries entries;
  // TAParam must be exactly 14 packed 32-bit integers: Validate addresses its fields by index and
  // copies them back by size.
  std::memcpy(entries.data(), &param, sizeof param);
  return entries;
}

}  // namespace

TAParam DefaultTAParam() {
  return TAParam{{10, 20, 50}, {10, 20, 50}, {9, 18}, 9, 12, 26, 9, {kIndicatorRsi, kIndicatorVolume}};
}

void TAParam::Validate() {
  Entries entries = ToEntries(*this);
  // Moving averages and RSI: 0 switches a line off.
  for (int i = 0; i < 8; ++i) entries[i] = entries[i] >= 250 ? 250 : (entries[i] < 1 ? 0 : entries[i]);
  // RSI can't be left without a line.
  if (entries[6] == 0 && entries[7] == 0) entries[6] = 9;
  // KD and MACD need a period.
  for (int i = 8; i < 12; ++i) entries[i] = entries[i] >= 250 ? 250 : (entries[i] < 2 ? 1 : entries[i]);
  for (int i = 12; i < 14; ++i)
    if (entries[i] < kIndicatorNone || entries[i] > kIndicatorMacd) entries[i] = kIndicatorNone;
  // Two equal indicators keep only the first.
  if (entries[12] == entries[13]) entries[13] = kIndicatorNone;
  std::memcpy(this, entries.data(), sizeof *this);
}

}  // namespace qel
