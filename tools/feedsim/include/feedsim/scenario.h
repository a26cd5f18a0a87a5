#pragma once

// The market a simulator plays: who may log in, the symbols it knows, the
// pages it serves and the texts it announces. Names are Big5, page rows 80
// characters each.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace feedsim {

struct User {
  std::string id;        // compared blank-padded to 16 characters
  std::string password;  // likewise
  char result = '0';     // the login result for the right password: '0', '3' expired, '4' host error
};

struct NamedCode {
  std::string code;  // 4 characters
  std::string name;  // Big5
};

struct QuoteDef {
  std::string code;      // 4 characters
  std::string exchange;  // 4 characters; the contributor for rates
  int kind = 3;          // 0 to 5 or 9
  int decimals = 3;
  std::int32_t previousClose = 0;  // scaled
  std::int32_t lot = 1000;         // trade sizes come in lots
  std::string name;                // Big5
  // Its history files: trading days of daily bars (0: none on the server);
  // with `badHistory` files of lines that break the format's rules.
  int historyDays = 400;
  bool badHistory = false;
  // The day's price limits, values 34 (upper) and 35 (lower) of the live
  // record; 0: none, and prices stay within 10 % of the previous close.
  std::int32_t upperLimit = 0;
  std::int32_t lowerLimit = 0;
  // Ticks before the start; below 0: a random number of them.
  int tickCount = -1;
};

// Ticks a quote may hold before the start, or after "retick".
inline constexpr int kMaxHistoryTicks = 100000;

inline constexpr int kRowWidth = 80;

struct PageDef {
  std::string id;     // 4 characters
  std::string extId;  // up to 10 characters; the id when empty
  std::string group;  // 4 characters
  std::string templateId;  // 4 characters, or empty for none
  int pageKind = 2;   // 1, 2, 3 (three segments of 24 rows) or 5 (a broker's stocks)
  int rowsPerSegment = 24;
  std::string name;               // Big5
  std::vector<std::string> rows;  // every row of the page, 80 characters each

  int TotalRows() const { return pageKind == 3 ? 3 * 24 : rowsPerSegment; }
};

// A page template: regions {top, left, bottom, right} that colour a page.
struct TemplateDef {
  std::string id;    // 4 characters
  std::string name;  // Big5
  std::vector<std::array<int, 4>> regions;
};

struct QZ_EXPORT Scenario {
  std::vector<User> users;
  std::vector<NamedCode> exchanges;
  std::vector<NamedCode> pageGroups;
  std::vector<QuoteDef> quotes;
  std::vector<PageDef> pages;
  std::vector<TemplateDef> templates;
  std::string historyPath;  // "HP7": host, a slash, the FTP folder
  std::string symbolHost;   // "HP5": host with an optional path
  std::string symbolDate;   // "HP5": YYYYMMDD; empty means today

  const QuoteDef* FindQuote(std::string_view code) const;
  const PageDef* FindPage(std::string_view id) const;
  const User* FindUser(std::string_view paddedId) const;
};

// The demo market: some three hundred Hong Kong stocks, the local index and
// its futures, currency rates and world indices, broker queue pages, a news
// page of three segments and the futures page "0785". The same seed gives
// the same market.
QZ_EXPORT Scenario DemoScenario(std::uint32_t seed);

// A scenario file (docs/feedsim.md); names in UTF-8. nullopt with a message
// naming the line for anything it cannot read.
QZ_EXPORT std::optional<Scenario> LoadScenario(const std::string& path, std::string* error);
QZ_EXPORT std::optional<Scenario> ParseScenario(std::string_view text, std::string* error);

// UTF-8 to Big5 (with the Hong Kong characters) through the text codec;
// characters it lacks become "?".
QZ_EXPORT std::string ToBig5(std::string_view utf8);

// `text` cut or blank-padded to `width`.
QZ_EXPORT std::string Padded(std::string_view text, std::size_t width);

}  // namespace feedsim
