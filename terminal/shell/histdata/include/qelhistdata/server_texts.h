#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace qel {

// The FTP server of a history or symbol announcement: the host with its port
// when it has one, and the folder below it.
struct FtpLocation {
  std::string server;  // "127.0.0.1" or "127.0.0.1:2121"
  std::string path;    // "hist", may be empty
};

// The text of an "HP7" announcement, "host[:port]/path" (an "ftp://" before it
// is allowed), for CHistDataManager::SetServer. Nothing for an empty host or
// one with characters no host name holds.
QZ_EXPORT std::optional<FtpLocation> ParseHistoryServerText(std::string_view text);

// An "HP5" announcement: "host[/path],YYYYMMDD"; without a comma the whole text
// is the date and the host is empty.
struct SymbolAnnouncement {
  std::string host;  // the server part only, port kept
  std::string date;  // as announced
};
QZ_EXPORT SymbolAnnouncement ParseSymbolAnnouncement(std::string_view text);

// Whether the announced database is later than the installed one: the
// announced date must be a calendar date YYYYMMDD; an installed date that is
// not one counts as older.
QZ_EXPORT bool IsLaterSymbolDate(std::string_view announced, std::string_view installed);
// The date to store after the swap: the announced one, or today's when it
// lies after today. Both YYYYMMDD.
QZ_EXPORT std::string SymbolDateToStore(std::string_view announced, std::string_view today);

}  // namespace qel
