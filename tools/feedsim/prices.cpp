#include "feedsim/prices.h"

#include <algorithm>
#include <array>

namespace feedsim {

namespace {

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

}  // namespace

std::int32_t TickSize(const QuoteDef& quote, std::int32_t price) {
  if (quote.kind != 3 || quote.decimals != 3) return 1;
  for (const Band& band : kSpreadTable) {
    if (price < band.below) return band.step;
  }
  return kSpreadTable.back().step;
}

std::int32_t OnGrid(const QuoteDef& quote, std::int32_t price) {
  const std::int32_t step = TickSize(quote, std::max(price, 1));
  return std::max(step, price / step * step);
}

}  // namespace feedsim
