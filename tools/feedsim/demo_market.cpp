// The built-in demo market.

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "feedsim/prices.h"
#include "feedsim/random.h"
#include "feedsim/scenario.h"
#include "feedsim/stock_pages.h"
#include "platform/clock.h"

namespace feedsim {

namespace {

// Made-up company names: a first part and a line of business.
constexpr std::array<const char*, 30> kFirstParts = {
    "東方", "華南", "金龍", "海通", "嘉華", "青山", "新世", "恆豐", "信和", "九龍",
    "港灣", "太平", "松柏", "瑞豐", "金峰", "昌盛", "富華", "中環", "大有", "順德",
    "寶利", "銀河", "興業", "利達", "天和", "明珠", "萬邦", "德信", "北嶺", "南洋",
};
// Each business is combined with each first part, 30 times 10, which gives 300 distinct names.
constexpr std::array<const char*, 10> kBusinesses = {
    "控股", "集團", "地產", "銀行", "電訊", "實業", "國際", "科技", "能源", "航運",
};
// Also the bound for picking a random stock in NewsPage, which works because the stocks are the
// first quotes added to the scenario.
constexpr int kStockCount = static_cast<int>(kFirstParts.size() * kBusinesses.size());

// Indexed from 0 for January, as tm_mon counts. This table, the futures codes and the Chinese
// months share that index and must stay in the same order.
constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Index futures of January to December.
constexpr std::array<const char*, 12> kFuturesCodes = {"HSKF", "HSKG", "HSKH", "HSKJ", "HSKK", "HSKM",
                                                       "HSKN", "HSKQ", "HSKU", "HSKV", "HSKX", "HSKZ"};
constexpr std::array<const char*, 12> kChineseMonths = {"一月", "二月", "三月", "四月", "五月", "六月",
                                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};

// A quote given by hand. Prices are whole numbers scaled by the decimals: 84712 with 4 decimals
// stands for 8.4712. Code, exchange and name are short of their final width here; DemoScenario
// pads them and converts the name to Big5.
struct Fixed {
  const char* code;
  const char* exchange;
  int kind;
  int decimals;
  std::int32_t previousClose;
  std::int32_t lot;
  const char* name;
};

constexpr std::array<Fixed, 15> kOthers = {{
    {"EUR", "", 9, 4, 84712, 1, "歐羅"},
    {"JPY", "", 9, 4, 52430, 1, "日圓"},
    {"GBP", "", 9, 4, 98810, 1, "英鎊"},
    {"AUD", "", 9, 4, 51320, 1, "澳元"},
    {"CAD", "", 9, 4, 57450, 1, "加元"},
    {"CHF", "", 9, 4, 88120, 1, "瑞士法郎"},
    {"NIXI", "WRLD", 2, 2, 3852140, 1, "日經指數"},
    {"INDI", "WRLD", 2, 2, 3921055, 1, "道瓊指數"},
    {"COMI", "WRLD", 2, 2, 1670233, 1, "納斯達克指數"},
    {"SPCI", "WRLD", 2, 2, 521418, 1, "標準普爾五百"},
    {"A000", "WRLD", 2, 2, 305066, 1, "上海綜合指數"},
    {"ZCPI", "WRLD", 2, 2, 180245, 1, "深圳綜合指數"},
    // History fixtures: an index whose prices in chart units come near 2^31,
    // a quote without history files and one whose files hold bad lines.
    {"LIMI", "WRLD", 2, 2, 213000000, 1, "上限指數"},
    {"NOHX", "HKSE", 3, 3, 12340, 1000, "無歷史"},
    {"BADH", "HKSE", 3, 3, 5670, 1000, "壞資料"},
}};

// Taiwan stocks: two decimals, lots of 1000, limits 10 % either way.
constexpr std::array<Fixed, 4> kTaiwanStocks = {{
    {"2330", "TWSE", 3, 2, 58500, 1000, "台灣晶圓"},
    {"2317", "TWSE", 3, 2, 10450, 1000, "鴻海精密"},
    {"2603", "TWSE", 3, 2, 4125, 1000, "長榮海運"},
    {"2884", "TWSE", 3, 2, 1890, 1000, "玉山金控"},
}};

// Formats one page row and brings it to the common row width. The values go through snprintf, so
// strings must be passed as c_str(), and text beyond 255 bytes is cut.
std::string Row(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return Padded(text, kRowWidth);
}

// Writes a scaled price with its decimal point, for values of 0 or more. With 3 decimals the unit
// is 1000, so 12340 becomes 12.340; the zero padding of the fraction keeps 5005 from turning into
// 5.5 instead of 5.005.
std::string Price(std::int32_t scaled, int decimals) {
  char text[32];
  std::int32_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  if (decimals == 0) {
    std::snprintf(text, sizeof text, "%d", scaled);
  } else {
    std::snprintf(text, sizeof text, "%d.%0*d", scaled / unit, decimals, scaled % unit);
  }
  return text;
}

// Builds one page of 20 rows: two of heading, then 18 of broker numbers. It takes 18 times 8, or
// 144, draws from the shared generator, so a change to the number of rows or cells alters whatever
// is drawn after it.
PageDef BrokerPage(const QuoteDef& stock, int number, Random& random) {
  PageDef page;
  char id[8];
  std::snprintf(id, sizeof id, "B%03d", number);
  page.id = id;
  page.group = "BRKR";
  page.pageKind = 1;
  page.rowsPerSegment = 20;
  page.name = Padded(stock.name + ToBig5("經紀"), 32);
  page.rows.push_back(Row(" %s  BROKER QUEUE                                   DEMO FEED", stock.code.c_str()));
  const std::int32_t tick = TickSize(stock, stock.previousClose);
  // The bid is the previous close itself and the ask lies one tick above it.
  page.rows.push_back(Row(" BID %-10s                              ASK %-10s",
                          Price(stock.previousClose, stock.decimals).c_str(),
                          Price(stock.previousClose + tick, stock.decimals).c_str()));
  for (int row = 2; row < page.rowsPerSegment; ++row) {
    // Bid levels on even rows, ask levels on odd ones.
    char level[16];
    // Levels count up in pairs of rows: row 2 gives +1, row 3 gives -1, row 4 gives +2, and row 19
    // ends at -9. The level takes 5 characters and the eight cells 5 each, 45 in all.
    std::snprintf(level, sizeof level, " %c%-3d", row % 2 == 0 ? '+' : '-', (row - 2) / 2 + 1);
    std::string line = level;
    for (int broker = 0; broker < 8; ++broker) {
      char cell[8];
      std::snprintf(cell, sizeof cell, " %04d", static_cast<int>(random.Between(1000, 9999)));
      line += cell;
    }
    page.rows.push_back(Padded(line, kRowWidth));
  }
  return page;
}

// Needs the stocks to be in the scenario already, since it picks among the first kStockCount
// quotes. The result is three segments of 24 rows, each with its own two heading rows.
PageDef NewsPage(const Scenario& scenario, Random& random) {
  static constexpr std::array<const char*, 8> kHeadlines = {
      "announces interim results",  "declares a special dividend", "plans a share placement",
      "resumes trading",            "wins a new contract",         "issues a profit warning",
      "appoints a new chairman",    "buys back shares",
  };
  PageDef page;
  page.id = "N001";
  page.group = "NEWS";
  page.pageKind = 3;
  page.rowsPerSegment = 24;
  page.name = Padded(ToBig5("市場新聞"), 32);
  for (int segment = 0; segment < 3; ++segment) {
    page.rows.push_back(Row(" MARKET NEWS                                             PAGE %d/3", segment + 1));
    page.rows.push_back(Padded("", kRowWidth));
    for (int row = 2; row < 24; ++row) {
      // Drawn in a statement of its own, before the headline, so the order of the two draws is
      // fixed; as arguments of one call it would be left to the compiler.
      const QuoteDef& stock = scenario.quotes[random.Below(kStockCount)];
      // The time comes from the row number: row 2 shows 09:14 and row 23 shows 14:41. Hours never
      // go back down the page, but minutes may, as row 8 shows 11:56 and row 9 shows 11:03.
      page.rows.push_back(Row(" %02d:%02d  %s %s", 9 + row / 4, (row * 7) % 60, stock.code.c_str(),
                              kHeadlines[random.Below(kHeadlines.size())]));
    }
  }
  return page;
}

// Expects month from 0 to 11 and the futures already among the quotes. The stated columns and row
// count from 0: the text before the month is exactly 15 characters long, so rewording it would
// move the month.
PageDef FuturesPage(const Scenario& scenario, int month) {
  PageDef page;
  page.id = "0785";
  page.group = "FUTR";
  page.pageKind = 2;
  page.rowsPerSegment = 24;
  page.name = Padded(ToBig5("恒指期貨"), 32);
  page.rows.push_back(Row(" INDEX FUTURES                                        DEMO FEED"));
  page.rows.push_back(Padded("", kRowWidth));
  // The contract month sits at columns 15 to 17 of row 2.
  page.rows.push_back(Row("Contract month %s  spot month", kMonths[static_cast<std::size_t>(month)]));
  page.rows.push_back(Padded("", kRowWidth));
  for (int i = 0; i < 12; ++i) {
    // Starts with the given month and wraps round the year: for month 10 the rows run NOV, DEC,
    // JAN and on to OCT.
    const QuoteDef* future = scenario.FindQuote(kFuturesCodes[static_cast<std::size_t>((month + i) % 12)]);
    // A contract that is not in the scenario just loses its row; the filling below still brings
    // the page to 24 rows.
    if (future == nullptr) continue;
    page.rows.push_back(Row(" %s  %s  prev %6d", future->code.c_str(), kMonths[static_cast<std::size_t>((month + i) % 12)],
                            future->previousClose));
  }
  while (page.rows.size() < 24) page.rows.push_back(Padded("", kRowWidth));
  return page;
}

}  // namespace

// Builds the whole scenario from one generator, so the order of the steps is part of the result: a
// draw added or removed shifts all later ones for the same seed. The pages come after the quotes
// because they read them. The futures page depends on the current month as well as on the seed.
Scenario DemoScenario(std::uint32_t seed) {
  Random random(seed);
  Scenario scenario;
  scenario.users = {{"DEMO", "demo", '0'}, {"GUEST", "guest", '0'}, {"EXPIRED", "demo", '3'}, {"BROKEN", "demo", '4'}};
  scenario.exchanges = {{"HKSE", Padded(ToBig5("香港聯合交易所"), 32)},
                        {"HKFE", Padded(ToBig5("香港期貨交易所"), 32)},
                        {"WRLD", Padded(ToBig5("環球指數"), 32)},
                        {"TWSE", Padded(ToBig5("臺灣證券交易所"), 32)}};
  scenario.pageGroups = {{"BRKR", Padded(ToBig5("經紀排位"), 32)},
                         {"NEWS", Padded(ToBig5("市場新聞"), 32)},
                         {"FUTR", Padded(ToBig5("期貨資料"), 32)}};

  static constexpr std::array<std::int32_t, 4> kLots = {500, 1000, 2000, 4000};
  for (int i = 0; i < kStockCount; ++i) {
    QuoteDef stock;
    char code[8];
    // The codes run from 0001 to 0300.
    std::snprintf(code, sizeof code, "%04d", i + 1);
    stock.code = code;
    stock.exchange = "HKSE";
    stock.kind = 3;
    stock.decimals = 3;
    // Log-uniform from about 0.30 to 400 dollars, on the price grid.
    const double dollars = 0.3 * std::exp(random.Unit() * std::log(400.0 / 0.3));
    // Thousandths match the 3 decimals set above. The stock is passed along, so its other fields
    // are filled in first.
    stock.previousClose = OnGrid(stock, static_cast<std::int32_t>(dollars * 1000.0));
    stock.lot = kLots[random.Below(kLots.size())];
    // The remainder picks the first part and the quotient the business, so no pair repeats: for i
    // of 31 both are 1, which gives 華南集團.
    stock.name = Padded(ToBig5(std::string(kFirstParts[static_cast<std::size_t>(i) % kFirstParts.size()]) +
                               kBusinesses[static_cast<std::size_t>(i) / kFirstParts.size()]),
                        32);
    scenario.quotes.push_back(stock);
  }

  // Two decimals, so the index lies between 16500.00 and 20500.00.
  const std::int32_t index = static_cast<std::int32_t>(random.Between(1650000, 2050000));
  scenario.quotes.push_back({"HSKI", "HKSE", 2, 2, index, 1, Padded(ToBig5("恒指"), 32)});
  for (std::size_t m = 0; m < kFuturesCodes.size(); ++m) {
    // Futures have no decimals, hence the division by 100: an index of 1834567 gives 18345, and
    // each contract then lies up to 80 points to either side.
    scenario.quotes.push_back({kFuturesCodes[m], "HKFE", 4, 0,
                               static_cast<std::int32_t>(index / 100 + random.Between(-80, 80)), 1,
                               Padded(ToBig5(std::string("恒指期貨") + kChineseMonths[m]), 32)});
  }
  for (const Fixed& other : kOthers) {
    scenario.quotes.push_back({Padded(other.code, 4), Padded(other.exchange, 4), other.kind, other.decimals,
                               other.previousClose, other.lot, Padded(ToBig5(other.name), 32)});
  }

  // Last, so that the quotes before them draw what they always drew.
  for (const Fixed& stock : kTaiwanStocks) {
    QuoteDef quote{Padded(stock.code, 4), Padded(stock.exchange, 4), stock.kind, stock.decimals,
                   stock.previousClose, stock.lot, Padded(ToBig5(stock.name), 32)};
    // Comes after the quote is complete, since the limits are set from the quote passed in.
    SetDailyLimits(quote, kPriceLimit);
    scenario.quotes.push_back(quote);
  }

  // Gives stock 0001 a long history of 7830 bars, at about 261 weekdays a year.
  scenario.quotes.front().historyDays = 30 * 261;  // 30 years of daily bars
  for (QuoteDef& quote : scenario.quotes) {
    if (quote.code == "NOHX") quote.historyDays = 0;
    if (quote.code == "BADH") quote.badHistory = true;
  }
  // The first 20 stocks get the pages B001 to B020.
  for (int i = 0; i < 20; ++i) scenario.pages.push_back(BrokerPage(scenario.quotes[static_cast<std::size_t>(i)], i + 1, random));
  scenario.pages.push_back(NewsPage(scenario, random));
  // Local time decides the month, so the page follows the calendar of the machine it runs on.
  const std::tm local = [] {
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::Now());
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
  }();
  scenario.pages.push_back(FuturesPage(scenario, local.tm_mon));
  // Shares the generator and comes last, so its draws cannot disturb the pages above.
  AddStockPages(scenario, random);
  return scenario;
}

}  // namespace feedsim
