#pragma once

// What the service's FTP server holds, written into a folder that the FTP
// fixture (ftp_fixture.py) then serves: the symbol database packed as the
// terminal downloads it ("qelsymfile/WqSymbol.bd_" and ".id_") and a history
// file of every quote for each period ("hist/D0005.DAT", "W...", "M..."),
// gzip packed. The same seed gives the same files.

#include <cstdint>
#include <ctime>
#include <string>

#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

// The store must not be running in this process. False with a message.
QZ_EXPORT bool WriteFtpFolder(const Scenario& scenario, std::uint32_t seed, const std::string& folder,
                              std::string* error);

// The history text of one quote and period (0 daily, 1 weekly, 2 monthly):
// one bar a line, "YYYYMMDD,open,high,low,close,volume", oldest first, the
// last day the weekday before `today` (local).
QZ_EXPORT std::string HistoryText(const QuoteDef& quote, int kind, std::uint32_t seed, std::time_t today);

// The gzip member of `bytes`.
QZ_EXPORT std::string GzipBytes(const std::string& bytes);

}  // namespace feedsim
