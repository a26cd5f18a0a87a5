/*
 * Looks up a price step in two stages: an exchange code gives a class, and the class picks the
 * table whose row covers the price.
 */
#include <cstdint>
#include <span>

#include "qelboardcore/bar_set.h"

namespace qel {
namespace {

struct TickRow {
  std::int32_t from;   // inclusive, file units
  std::int32_t below;  // exclusive
  std::int32_t step;
};

// The last row of each table gives step 1, not a larger step.
constexpr TickRow kClass1[] = {
    {0, 500, 5},           {500, 2000, 10},        {2000, 5000, 25},       {5000, 30000, 50},
    {30000, 50000, 100},   {50000, 100000, 250},   {100000, 200000, 500},  {200000, 2500000, 1000},
    {2500000, 2147483647, 1},
};
constexpr TickRow kClass2[] = {
    {0, 1500, 5},           {1500, 5000, 10},       {5000, 15000, 50},
    {15000, 100000, 100},   {100000, 300000, 500},  {300000, 2147483647, 1},
};

}  // namespace

// Only the first four characters count, so a longer code that starts with HKSE still gives 1.
int GetExchangeClass(std::string_view exchangeCode) {
  std::string_view code = exchangeCode.substr(0, 4);
  if (code == "HKSE") return 1;
  if (code == "TWSE" || code == "OTCE") return 2;
  return 0;
}

// Under class 1 a price of 499 gives 5 and 500 gives 10, since a row's upper bound is exclusive. A
// negative price or a class without a table matches no row and gives 1.
int GetTickStep(int filePrice, int exchangeClass) {
  std::span<const TickRow> table;
  if (exchangeClass == 1) table = kClass1;
  if (exchangeClass == 2) table = kClass2;
  for (const TickRow& row : table)
    if (filePrice >= row.from && filePrice < row.below) return row.step;
  return 1;
}

}  // namespace qel
