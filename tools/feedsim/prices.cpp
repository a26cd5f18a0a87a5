/*
 * Keeps prices on the grid an exchange allows. TickSize finds the step for a price, and the other
 * functions round with it. Only kind 3 quotes have steps other than 1.
 */
#include "feedsim/prices.h"

#include <algorithm>
#include <array>

namespace feedsim {

namespace {

// A band holds for prices strictly under `below`. The tables must ascend, because the first match
// wins: 10000 is past the third spread band and gets step 20, 9999 gets 10.
struct Band {
  std::int32_t below;  // in thousandths of a dollar
  std::int32_t step;
};
constexpr std::array<Band, 11> kSpreadTable = {{
    {250, 1},
    {500, 5},
    {10000, 10},
    {20000, 20},
    {100000, 50},
    {200000, 100},
    {500000, 200},
    {1000000, 500},
    {2000000, 1000},
    {5000000, 2000},
    {INT32_MAX, 5000},
}};
// Taiwan's steps, in hundredths of a dollar.
constexpr std::array<Band, 6> kTaiwanSteps = {{
    {1000, 1},
    {5000, 5},
    {10000, 10},
    {50000, 50},
    {100000, 100},
    {INT32_MAX, 500},
}};

}  // namespace

std::int32_t TickSize(const QuoteDef& quote, std::int32_t price) {
  if (quote.kind == 3 && quote.decimals == 2 && quote.exchange == "TWSE") {
    for (const Band& band : kTaiwanSteps) {
      if (price < band.below) return band.step;
    }
  }
  if (quote.kind != 3 || quote.decimals != 3) return 1;
  for (const Band& band : kSpreadTable) {
    if (price < band.below) return band.step;
  }
  return kSpreadTable.back().step;
}

// Rounds down, but never below one step, so the result is positive even for zero or negative
// input.
std::int32_t OnGrid(const QuoteDef& quote, std::int32_t price) {
  const std::int32_t step = TickSize(quote, std::max(price, 1));
  return std::max(step, price / step * step);
}

// Rounds up. 10010 with step 20 goes down to 10000 and then up to 10020.
std::int32_t OnGridUp(const QuoteDef& quote, std::int32_t price) {
  const std::int32_t down = OnGrid(quote, price);
  return down >= price ? down : down + TickSize(quote, down);
}

// Rounds both limits inwards, so neither exceeds the fraction.
void SetDailyLimits(QuoteDef& quote, double fraction) {
  const auto move = static_cast<std::int32_t>(static_cast<double>(quote.previousClose) * fraction);
  quote.upperLimit = OnGrid(quote, quote.previousClose + move);
  quote.lowerLimit = OnGridUp(quote, std::max(1, quote.previousClose - move));
}

}  // namespace feedsim
