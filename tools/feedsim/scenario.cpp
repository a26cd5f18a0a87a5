/*
 * Reads a scenario from text, one keyword with its values a line, and offers lookups by code or
 * user id. ParseScenario stops at the first bad line and reports its number. Lines that refer to a
 * quote, page or template must follow its definition, because they are resolved at once. Codes are
 * stored padded to four bytes and display texts in Big5, so later code can use both as they stand.
 */
#include "feedsim/scenario.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/text_codec.h"
#include "whole_number.h"

namespace feedsim {

namespace {
constexpr std::size_t kMaxTemplateRegions = 32;
}  // namespace

namespace {

// Padding both sides makes "5" equal to "5   ". Anything beyond four bytes is ignored, so callers
// that must refuse long codes check the length first.
bool SameCode(std::string_view a, std::string_view b) { return Padded(a, 4) == Padded(b, 4); }

// Splits off up to `count` words at blanks and tabs and leaves the remainder in `rest`, without
// its leading blanks. With count 1, "page 0001 Main" gives "page" and "0001 Main". The words are
// views into `line` and live no longer than it. `line` is passed by value, so a caller may give
// the same view as input and as `rest`.
std::vector<std::string_view> Words(std::string_view line, std::size_t count, std::string_view* rest) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (words.size() < count) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  // After running out of words `at` is npos, which find_first_not_of takes as past the end; the
  // minimum gives the same empty remainder.
  at = line.find_first_not_of(" \t", std::min(at, line.size()));
  *rest = at == std::string_view::npos ? std::string_view{} : line.substr(at);
  return words;
}

bool IsCode(std::string_view code) { return !code.empty() && code.size() <= 4; }

}  // namespace

// Cuts as well as fills, so the result is always exactly `width` bytes; it counts bytes, not
// characters.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Tries the text as a whole first. Just when that fails is it coded piece by piece, with "?" for
// each piece that has no Big5 form.
std::string ToBig5(std::string_view utf8) {
  const platform::TextCodec& codec = platform::TextCodec::Instance();
  if (std::optional<std::string> big5 = codec.FromUtf8(platform::kTextModeBig5, utf8)) return *big5;
  // Character by character, so that only what Big5 lacks is lost.
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // A UTF-8 character is its first byte and the bytes of form 10xxxxxx behind it, so a
    // three-byte character reaches the codec in one piece.
    std::size_t end = at + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    const std::optional<std::string> one = codec.FromUtf8(platform::kTextModeBig5, utf8.substr(at, end - at));
    out += one ? *one : "?";
    at = end;
  }
  return out;
}

// The pointer leads into `quotes` and is valid until that vector changes. The first match wins.
const QuoteDef* Scenario::FindQuote(std::string_view code) const {
  for (const QuoteDef& quote : quotes) {
    if (SameCode(quote.code, code)) return &quote;
  }
  return nullptr;
}

const PageDef* Scenario::FindPage(std::string_view id) const {
  for (const PageDef& page : pages) {
    if (SameCode(page.id, id)) return &page;
  }
  return nullptr;
}

// Compares with the padded form that a login carries, so the caller must pass all 16 characters; a
// bare short id finds nobody.
const User* Scenario::FindUser(std::string_view paddedId) const {
  for (const User& user : users) {
    if (Padded(user.id, 16) == paddedId) return &user;
  }
  return nullptr;
}

// Builds the scenario line by line and returns nullopt at the first error, so a caller never gets
// a half-read one. Blank lines and lines whose first word starts with "#" are skipped but still
// counted.
std::optional<Scenario> ParseScenario(std::string_view text, std::string* error) {
  Scenario scenario;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) -> std::optional<Scenario> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    // Files with CR LF line ends are read too; a CR left here would become part of the last value.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = raw;
    std::string_view rest;
    const std::vector<std::string_view> head = Words(line, 1, &rest);
    if (head.empty() || head[0].front() == '#') continue;
    const std::string_view keyword = head[0];
    if (keyword == "user") {
      const auto w = Words(rest, 3, &rest);
      if (w.size() < 2 || w[0].size() > 16 || w[1].size() > 16) return fail("user ID PASSWORD [expired|error]");
      // '0' is the ordinary login result; the third word replaces it.
      User user{std::string(w[0]), std::string(w[1]), '0'};
      if (w.size() == 3) {
        if (w[2] == "expired") {
          user.result = '3';
        } else if (w[2] == "error") {
          user.result = '4';
        } else {
          return fail("unknown user state " + std::string(w[2]));
        }
      }
      scenario.users.push_back(user);
    } else if (keyword == "exchange" || keyword == "group") {
      const auto w = Words(rest, 1, &rest);
      if (w.size() != 1 || !IsCode(w[0])) return fail(std::string(keyword) + " CODE NAME");
      NamedCode named{Padded(w[0], 4), ToBig5(rest)};
      (keyword == "exchange" ? scenario.exchanges : scenario.pageGroups).push_back(named);
    } else if (keyword == "quote") {
      // The six fixed words come first, so that the name behind them may contain blanks. Each
      // number must be whole, and close and lot positive, since the price walk and the volumes
      // build on them.
      const auto w = Words(rest, 6, &rest);
      QuoteDef quote;
      if (w.size() != 6 || !IsCode(w[0]) || !IsCode(w[1]) || !WholeNumber(w[2], quote.kind) ||
          !WholeNumber(w[3], quote.decimals) || !WholeNumber(w[4], quote.previousClose) || !WholeNumber(w[5], quote.lot) ||
          quote.previousClose <= 0 || quote.lot <= 0 || quote.decimals < 0 || quote.decimals > 6 ||
          !((quote.kind >= 0 && quote.kind <= 5) || quote.kind == 9)) {
        return fail("quote CODE EXCHANGE KIND DECIMALS PREVCLOSE LOT NAME");
      }
      quote.code = Padded(w[0], 4);
      quote.exchange = Padded(w[1], 4);
      quote.name = ToBig5(rest);
      scenario.quotes.push_back(quote);
    } else if (keyword == "page") {
      const auto w = Words(rest, 4, &rest);
      PageDef page;
      if (w.size() != 4 || !IsCode(w[0]) || !IsCode(w[1]) || !WholeNumber(w[2], page.pageKind) ||
          !WholeNumber(w[3], page.rowsPerSegment) || page.pageKind < 1 || page.pageKind > 5 || page.pageKind == 4 ||
          page.rowsPerSegment < 1 ||
          page.rowsPerSegment > 207) {
        return fail("page ID GROUP KIND ROWS NAME");
      }
      // Kind 3 has 24 rows whatever the line says, though the number given must still be in range.
      // This must come before TotalRows below.
      if (page.pageKind == 3) page.rowsPerSegment = 24;
      page.id = Padded(w[0], 4);
      page.group = Padded(w[1], 4);
      page.name = ToBig5(rest);
      // Every row starts as blanks of full width, so a row the scenario never sets is still
      // complete.
      page.rows.assign(static_cast<std::size_t>(page.TotalRows()), std::string(kRowWidth, ' '));
      scenario.pages.push_back(page);
    } else if (keyword == "row") {
      const auto w = Words(rest, 2, &rest);
      int row = -1;
      PageDef* page = nullptr;
      // Runs through to the last match, so with a repeated id the page defined latest gets the
      // row.
      for (PageDef& candidate : scenario.pages) {
        if (w.size() == 2 && SameCode(candidate.id, w[0])) page = &candidate;
      }
      // A page is found just when there are two words, so testing it first makes w[1] valid.
      if (!page || !WholeNumber(w[1], row) || row < 0 || row >= page->TotalRows()) {
        return fail("row ID N TEXT, after the page and within its rows");
      }
      page->rows[static_cast<std::size_t>(row)] = Padded(ToBig5(rest), kRowWidth);
    } else if (keyword == "template") {
      // Asks for one word more than 32 regions need. With 33 regions it gets 130 words, hence 129
      // numbers, which is no multiple of 4 and is refused.
      const auto w = Words(rest, 1 + 4 * kMaxTemplateRegions + 1, &rest);
      TemplateDef pageTemplate;
      const std::size_t numbers = w.empty() ? 0 : w.size() - 1;
      if (w.empty() || !IsCode(w[0]) || numbers % 4 != 0 || numbers / 4 > kMaxTemplateRegions || !rest.empty())
        return fail("template ID TOP LEFT BOTTOM RIGHT ..., at most 32 regions");
      pageTemplate.id = Padded(w[0], 4);
      pageTemplate.name = Padded(pageTemplate.id, 32);
      for (std::size_t i = 1; i < w.size(); i += 4) {
        std::array<int, 4> region{};
        for (std::size_t k = 0; k < 4; ++k)
          if (!WholeNumber(w[i + k], region[k])) return fail("a region is four whole numbers");
        pageTemplate.regions.push_back(region);
      }
      scenario.templates.push_back(pageTemplate);
    } else if (keyword == "page-template") {
      const auto w = Words(rest, 2, &rest);
      PageDef* page = nullptr;
      for (PageDef& candidate : scenario.pages) {
        if (w.size() == 2 && SameCode(candidate.id, w[0])) page = &candidate;
      }
      // The word count is tested before the search, because the lambda reads w[1].
      const bool known = w.size() == 2 && std::any_of(scenario.templates.begin(), scenario.templates.end(),
                                                      [&](const TemplateDef& t) { return SameCode(t.id, w[1]); });
      if (!page || !known) return fail("page-template PAGE TEMPLATE, after both");
      page->templateId = Padded(w[1], 4);
    } else if (keyword == "ticks" || keyword == "limits") {
      // Both keywords change a quote already defined. `quote` stays null when the line has no
      // words or names an unknown code, so one test covers both.
      const bool ticks = keyword == "ticks";
      const auto w = Words(rest, ticks ? 2 : 3, &rest);
      QuoteDef* quote = nullptr;
      for (QuoteDef& candidate : scenario.quotes) {
        if (!w.empty() && SameCode(candidate.code, w[0])) quote = &candidate;
      }
      if (ticks) {
        int count = -1;
        if (!quote || w.size() != 2 || !rest.empty() || !WholeNumber(w[1], count) || count < 0 || count > kMaxHistoryTicks)
          return fail("ticks CODE N, after the quote, N from 0 to " + std::to_string(kMaxHistoryTicks));
        quote->tickCount = count;
      } else {
        std::int32_t upper = 0, lower = 0;
        if (!quote || w.size() != 3 || !rest.empty() || !WholeNumber(w[1], upper) || !WholeNumber(w[2], lower) ||
            lower <= 0 || upper < lower)
          return fail("limits CODE UPPER LOWER, after the quote, 0 < LOWER <= UPPER");
        quote->upperLimit = upper;
        quote->lowerLimit = lower;
      }
    } else if (keyword == "history") {
      // Takes the whole remainder, so the path may contain blanks.
      scenario.historyPath = std::string(rest);
    } else if (keyword == "symbols") {
      const auto w = Words(rest, 2, &rest);
      if (w.size() != 2 || w[1].size() != 8) return fail("symbols HOST YYYYMMDD");
      scenario.symbolHost = std::string(w[0]);
      scenario.symbolDate = std::string(w[1]);
    } else {
      return fail("unknown keyword " + std::string(keyword));
    }
  }
  // A scenario needs someone who can log in and something to show; this is checked last because
  // lines may come in many orders.
  if (scenario.users.empty()) return fail("no user");
  if (scenario.quotes.empty() && scenario.pages.empty()) return fail("no quote and no page");
  return scenario;
}

// Read in binary, so line ends arrive unchanged and ParseScenario handles them. An empty file
// opens without trouble and is then refused there for having no user.
std::optional<Scenario> LoadScenario(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseScenario(text.str(), error);
}

}  // namespace feedsim
