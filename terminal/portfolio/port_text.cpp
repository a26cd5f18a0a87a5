/*
 * Turns symbols, amounts, quantities and dates into the UTF-8 text that the portfolio's lists,
 * printout and status bar show. Values that cannot be shown give an empty string instead of an
 * error.
 */
#include "qelportfolio/port_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/text_codec.h"
#include "qelboardcore/pane_symbols.h"
#include "tessary/symbol_records.h"

namespace qel {

namespace {

// Expects digits only, without sign or point. A comma goes in where a multiple of three digits
// remains: "1234567" gets one before the 2 and one before the 5.
std::string Grouped(std::string_view digits) {
  std::string out;
  const std::size_t count = digits.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string SymbolText(const tagQZIQuoteSymbol* symbol) {
  if (!symbol) return {};
  std::string display;
  GetSymbolDisplayText(&display, symbol->code, TRUE);
  // The name is a fixed field that may lack a terminator, and its padding is trimmed while it is
  // still Big5.
  std::string_view name(symbol->name, strnlen(symbol->name, sizeof symbol->name));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return display + "(" + platform::TextCodec::Instance().ToUtf8(platform::kTextModeBig5, name) + ")";
}

std::string FormatMoney(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  decimals = decimals < 0 ? 0 : decimals > 12 ? 12 : decimals;
  // The largest double has 309 whole digits; with the point and 12 decimals that is 322
  // characters, so it fits.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return {};
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string out = Grouped(whole);
  if (point != std::string_view::npos) out += text.substr(point);
  // A magnitude that rounds to nothing shows no sign.
  const bool zero = out.find_first_not_of("0.,") == std::string::npos;
  // For example, -0.004 at two decimals becomes "0.00", while -1234.5 becomes "-1,234.50".
  return value < 0 && !zero ? "-" + out : out;
}

std::string FormatQuantity(std::int64_t value) {
  // Negating as unsigned keeps the lowest 64-bit value defined, whose magnitude no signed value
  // can hold.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  return (value < 0 ? "-" : "") + Grouped(digits);
}

std::string FormatDate(std::int32_t date) {
  if (date <= 0) return {};
  const std::time_t when = date;
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  char buffer[32];
  return std::strftime(buffer, sizeof buffer, "%Y/%m/%d", &local) ? std::string(buffer) : std::string();
}

// Keeps the template up to its first 'X', or all of it if there is none; a zero total leaves the
// label alone.
std::string StatusPaneText(const std::string& templ, double total) {
  std::string text = templ.substr(0, templ.find('X'));
  if (total != 0.0) text += FormatMoney(total, 2);
  return text;
}

}  // namespace qel
