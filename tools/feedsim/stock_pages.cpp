/*
 * Builds the quotes pages and broker pages of a scenario, and works out which cells of a stock
 * page a market update changes. AddStockPages draws the stock pages first, gathers in a set the
 * broker numbers printed in their bid and ask blocks, and then makes one page for each number in
 * that set. StockPageChange looks a page up by its quote's code and formats with the same price
 * helpers that drew the page, so a change lands exactly on the cells it replaces. The drawing
 * functions share one Random, so a draw added or moved alters what later draws give.
 */
#include "feedsim/stock_pages.h"

#include <cstdio>
#include <set>

namespace feedsim {

namespace {

std::string Line(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return Padded(text, kRowWidth);
}

// Puts the decimal point into a scaled integer, right-aligned so that the text is kStockPriceWidth
// wide whatever the decimals. With 3 decimals, 65300 is divided by 1000 into "65" and "300",
// giving "65.300". Zero decimals need their own format, which has no point.
std::string Price(const QuoteDef& quote, std::int32_t scaled) {
  std::int32_t unit = 1;
  for (int i = 0; i < quote.decimals; ++i) unit *= 10;
  char text[32];
  if (quote.decimals == 0)
    std::snprintf(text, sizeof text, "%*d", kStockPriceWidth, scaled);
  else
    std::snprintf(text, sizeof text, "%*d.%0*d", kStockPriceWidth - 1 - quote.decimals, scaled / unit, quote.decimals,
                  scaled % unit);
  return text;
}

std::string HighLow(const QuoteDef& quote, std::int32_t high, std::int32_t low) {
  return Line(" High %s   Low %s", Price(quote, high).c_str(), Price(quote, low).c_str());
}

// Brokers whose numbers lead to distinct pages (the first three digits).
int BrokerNumber(int index) { return 1000 + (index % 9) * 1000 + (index / 9) * 10 + 4; }

// Drops the last digit and keeps the three before it: 9024 / 10 is 902, so the id is "902A".
std::string BrokerPageId(int number) {
  char id[16];
  std::snprintf(id, sizeof id, "%03dA", number / 10 % 1000);
  return id;
}

PageDef StockPage(const QuoteDef& stock, int index, const Scenario& scenario, Random& random,
                  std::set<int>& brokers) {
  PageDef page;
  page.id = stock.code;
  page.extId = stock.code + ".HK";
  page.group = kStockPageGroup;
  page.pageKind = 3;
  page.rowsPerSegment = 24;
  page.templateId = kStockPageTemplate;
  page.name = stock.name;
  // Segment 0: the quotes page.
  std::vector<std::string> rows(24, Padded("", kRowWidth));
  rows[0] = Padded(" " + stock.code + "  " + stock.name.substr(0, 20) + "    QUOTES PAGE", kRowWidth);
  rows[2] = Line(" %-9s  %s", "", "Prev close");
  // Nothing has traded yet, so the last price starts as the previous close. " Last " is six
  // characters long, which puts the price at column 6; kStockPriceColumn has to agree with that.
  rows[kStockPriceRow] = Line(" Last %s  %s", Price(stock, stock.previousClose).c_str(),
                              Price(stock, stock.previousClose).c_str());
  rows[kStockHighLowRow] = HighLow(stock, stock.previousClose, stock.previousClose);
  rows[6] = Line("%-40s%-21s%s", " Volume 0", "BID BROKERS", "ASK BROKERS");
  for (int row = 7; row < 17; ++row) {
    std::string bid, ask;
    // Four numbers of four digits and three blanks make 19 characters, so the bids fill columns 40
    // to 58 and the asks 61 to 79, under the headings of row 6.
    for (int k = 0; k < 4; ++k) {
      const int b = BrokerNumber(static_cast<int>(random.Below(27)));
      const int a = BrokerNumber(static_cast<int>(random.Below(27)));
      brokers.insert(b);
      brokers.insert(a);
      bid += (k ? " " : "") + std::to_string(b);
      ask += (k ? " " : "") + std::to_string(a);
    }
    rows[static_cast<std::size_t>(row)].replace(40, bid.size(), bid);
    rows[static_cast<std::size_t>(row)].replace(61, ask.size(), ask);
  }
  rows[20] = Line(" RELATED STOCKS");
  std::string related[2];
  for (int k = 0; k < 12; ++k) {
    // Steps of 7 from the next stock, wrapping at kStockPageCount: the stock at index 0 starts
    // with the quotes at 1, 8 and 15. Six codes go on each of the two rows.
    const auto& other = scenario.quotes[static_cast<std::size_t>((index + 1 + k * 7) % kStockPageCount)];
    related[k / 6] += other.code + "  ";
  }
  rows[21] = Padded(" " + related[0], kRowWidth);
  rows[22] = Padded(" " + related[1], kRowWidth);
  // Segment 1: the broker trace.
  rows.push_back(Line(" %s  BROKER TRACE", stock.code.c_str()));
  for (int row = 1; row < 24; ++row) {
    // This number is not added to brokers, so the trace alone does not cause a broker page to be
    // made.
    const int broker = BrokerNumber(static_cast<int>(random.Below(27)));
    rows.push_back(Line(" %02d:%02d  %04d  %s  %6d", 9 + row / 4, (row * 11) % 60, broker,
                        random.Chance(0.5) ? "BUY " : "SELL", 500 * (1 + static_cast<int>(random.Below(40)))));
  }
  // Segment 2: the fundamentals.
  rows.push_back(Line(" %s  FUNDAMENTAL", stock.code.c_str()));
  rows.push_back(Line(" P/E %5.1f   Yield %4.1f%%   Lot %d", 5 + random.Unit() * 25, random.Unit() * 8, stock.lot));
  while (rows.size() < 72) rows.push_back(Padded("", kRowWidth));
  // Three segments of 24 rows are 72 rows; row r of segment s sits at s * 24 + r.
  page.rows = std::move(rows);
  return page;
}

PageDef BrokerPage(int number, const Scenario& scenario, Random& random) {
  PageDef page;
  page.id = BrokerPageId(number);
  page.extId = page.id;
  page.group = kBrokerPageGroup;
  page.pageKind = 5;
  page.rowsPerSegment = 24;
  page.name = Padded(ToBig5("經紀") + " " + std::to_string(number), 32);
  page.rows.push_back(Line(" BROKER %04d", number));
  page.rows.push_back(Padded("", kRowWidth));
  page.rows.push_back(Line(" STOCKS"));
  for (int row = 3; row < 24; ++row) {
    std::string line;
    // Only rows 3 to 7 list stocks, eight codes each; the rest of the segment stays blank.
    if (row < 8)
      for (int k = 0; k < 8; ++k)
        line += " " + scenario.quotes[random.Below(kStockPageCount)].code;
    page.rows.push_back(Padded(line, kRowWidth));
  }
  return page;
}

}  // namespace

// The scenario's quotes must be in place before this is called, because the pages are made from
// them.
void AddStockPages(Scenario& scenario, Random& random) {
  scenario.pageGroups.push_back({kStockPageGroup, Padded(ToBig5("港股報價"), 32)});
  scenario.pageGroups.push_back({kBrokerPageGroup, Padded(ToBig5("經紀號碼"), 32)});
  TemplateDef pageTemplate;
  pageTemplate.id = kStockPageTemplate;
  pageTemplate.name = Padded("Quotes page", 32);
  // {top, left, bottom, right}: the title, the price, high and low, the
  // broker blocks, the related stocks; one reaching past column 79 and one
  // below the last row, which the terminal cuts; small ones to pass 19.
  pageTemplate.regions = {{0, 0, 0, 79},    {3, 1, 3, 5},     {3, 6, 3, 16},   {5, 1, 5, 40},  {6, 40, 6, 79},
                          {7, 40, 16, 59},  {7, 61, 16, 79},  {20, 0, 20, 79}, {21, 0, 22, 79}, {2, 70, 2, 95},
                          {30, 0, 40, 79}};
  // Eleven regions are listed above, so this adds eleven more on row 18, at columns 0 to 2, 4 to 6
  // and so on up to 40 to 42.
  for (int i = 0; pageTemplate.regions.size() < 22; ++i) pageTemplate.regions.push_back({18, i * 4, 18, i * 4 + 2});
  scenario.templates.push_back(pageTemplate);
  std::set<int> brokers;
  for (int i = 0; i < kStockPageCount && i < static_cast<int>(scenario.quotes.size()); ++i)
    scenario.pages.push_back(StockPage(scenario.quotes[static_cast<std::size_t>(i)], i, scenario, random, brokers));
  // The set yields each number once and in ascending order, however often it was drawn.
  for (int number : brokers) scenario.pages.push_back(BrokerPage(number, scenario, random));
}

std::optional<PageText> StockPageChange(const Scenario& scenario, const Update& update, const QuoteState& state) {
  if (update.kind != UpdateKind::kTrade && update.kind != UpdateKind::kHighLow) return std::nullopt;
  if (update.quote >= scenario.quotes.size()) return std::nullopt;
  const QuoteDef& quote = scenario.quotes[update.quote];
  const PageDef* page = scenario.FindPage(quote.code);
  // A page of another group may carry a quote's code, but only the stock group has the price and
  // high-low rows.
  if (!page || page->group != kStockPageGroup) return std::nullopt;
  if (update.kind == UpdateKind::kTrade) return PageText{page->id, kStockPriceRow, kStockPriceColumn, Price(quote, state.last)};
  // High and low replace their row from column 0, padding included, while a trade rewrites just
  // the price cells.
  return PageText{page->id, kStockHighLowRow, 0, HighLow(quote, state.high, state.low)};
}

}  // namespace feedsim
