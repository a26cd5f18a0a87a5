/*
 * Splits server announcements into host, folder and date, and compares symbol dates. Both parsers
 * trim blanks, drop a leading scheme and check the host, but they differ on a bad one: the history
 * parser returns nothing, while the symbol parser leaves the host empty and keeps the date. Dates
 * stay text throughout, as eight digits sort in calendar order.
 */
#include "qelhistdata/server_texts.h"

#include <algorithm>
#include <cctype>

namespace qel {
namespace {

constexpr std::string_view kScheme = "ftp://";

bool IsHostChar(char c) {
  // The cast matters because isalnum is undefined for negative char values.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_';
}

// A host name, with a port from 1 to 65535 when it has one.
bool IsServerName(std::string_view server) {
  if (server.empty() || !std::all_of(server.begin(), server.end(), IsHostChar)) return false;
  const std::size_t colon = server.find(':');
  if (colon == std::string_view::npos) return true;
  // A second colon lands in the port and fails the digit test, so "a:1:2" is refused.
  const std::string_view port = server.substr(colon + 1);
  // At most five digits keeps the number within 99999, which stoi can hold; the range check then
  // refuses 0 and 65536.
  if (colon == 0 || port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int number = std::stoi(std::string(port));
  return number >= 1 && number <= 65535;
}

bool IsCalendarDate(std::string_view date) {
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int year = std::stoi(std::string(date.substr(0, 4)));
  int month = std::stoi(std::string(date.substr(4, 2)));
  int day = std::stoi(std::string(date.substr(6, 2)));
  // February is given 29 days here, and the leap year rule below refuses the 29th in other years:
  // 2000 and 2024 have it, 2100 does not.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view WithoutScheme(std::string_view text) {
  if (text.size() >= kScheme.size() &&
      std::equal(kScheme.begin(), kScheme.end(), text.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
    text.remove_prefix(kScheme.size());
  return text;
}

}  // namespace

std::optional<FtpLocation> ParseHistoryServerText(std::string_view text) {
  text = WithoutScheme(Trim(text));
  std::size_t slash = text.find_first_of("/\\");
  // Without a slash the position is npos and the whole text is the host.
  std::string_view host = text.substr(0, slash);
  if (!IsServerName(host)) return std::nullopt;
  FtpLocation location;
  location.server = std::string(host);
  if (slash != std::string_view::npos) location.path = std::string(text.substr(slash + 1));
  return location;
}

SymbolAnnouncement ParseSymbolAnnouncement(std::string_view text) {
  SymbolAnnouncement announcement;
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    announcement.date = std::string(Trim(text));
    return announcement;
  }
  // The date is not checked here; IsLaterSymbolDate refuses a bad one.
  announcement.date = std::string(Trim(text.substr(comma + 1)));
  std::string_view host = WithoutScheme(Trim(text.substr(0, comma)));
  // Any folder is dropped: "host:2121/x" leaves "host:2121".
  host = host.substr(0, host.find_first_of("/\\"));
  if (IsServerName(host)) announcement.host = std::string(host);
  return announcement;
}

bool IsLaterSymbolDate(std::string_view announced, std::string_view installed) {
  if (!IsCalendarDate(announced)) return false;
  // Both dates have passed the check by the time they are compared, so text order is date order.
  // Equal dates are not later.
  return !IsCalendarDate(installed) || announced > installed;
}

// Gives the earlier of the two by text order, without checking them, so both must be eight-digit
// dates.
std::string SymbolDateToStore(std::string_view announced, std::string_view today) {
  return std::string(announced > today ? today : announced);
}

}  // namespace qel
