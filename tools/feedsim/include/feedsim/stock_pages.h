#pragma once

// The quotes pages of the first stocks: page kind 3 in group "HKSE", the
// stock's code as id, coloured by one template. Segment 0 is the quotes
// page with its bid and ask broker blocks and related stock numbers, 1 the
// broker trace, 2 the fundamentals. Every broker number of the blocks has a
// page of kind 5 in group "HKBK" listing stock numbers. While a stock's page
// is subscribed its price and its high and low row follow the trades.

#include <cstdint>
#include <optional>
#include <string>

#include "feedsim/market.h"
#include "feedsim/random.h"
#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

inline constexpr int kStockPageCount = 20;
inline constexpr char kStockPageGroup[] = "HKSE";
inline constexpr char kBrokerPageGroup[] = "HKBK";
inline constexpr char kStockPageTemplate[] = "TP01";
// Where the live values stand on segment 0.
inline constexpr int kStockPriceRow = 3;
inline constexpr int kStockPriceColumn = 6;
inline constexpr int kStockPriceWidth = 9;
inline constexpr int kStockHighLowRow = 5;

// Adds the stock pages of the scenario's first stocks, their broker pages,
// the template and the two page groups.
QZ_EXPORT void AddStockPages(Scenario& scenario, Random& random);

// A live change of a subscribed stock page: the page, its frame row, the
// column and the text to write there.
struct PageText {
  std::string id;
  int row = 0;
  int column = 0;
  std::string text;
};
// What a trade or a new high or low writes on the stock's page; nothing for
// other updates and quotes without a page.
QZ_EXPORT std::optional<PageText> StockPageChange(const Scenario& scenario, const Update& update,
                                                  const QuoteState& state);

}  // namespace feedsim
