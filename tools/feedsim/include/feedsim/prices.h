#pragma once

// The price grid of the demo market: stocks move on the exchange's spread
// table, everything else by one unit of its last decimal.

#include <cstdint>

#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

// The price step at `price` (scaled).
QZ_EXPORT std::int32_t TickSize(const QuoteDef& quote, std::int32_t price);
// `price` rounded down onto the grid, at least one step.
QZ_EXPORT std::int32_t OnGrid(const QuoteDef& quote, std::int32_t price);

// `price` rounded up onto the grid.
QZ_EXPORT std::int32_t OnGridUp(const QuoteDef& quote, std::int32_t price);
// Price limits `fraction` of the previous close either way, inside it on
// the grid.
QZ_EXPORT void SetDailyLimits(QuoteDef& quote, double fraction);

// Prices stay within this fraction of the previous close either way.
inline constexpr double kPriceLimit = 0.10;

}  // namespace feedsim
