#pragma once

// The feedsim program's command line: every option checked before anything
// starts, numbers read strictly, so that a mistyped value is refused with a
// message instead of becoming 0 or a wrapped port.

#include <optional>
#include <string>
#include <vector>

#include "feedsim/server.h"
#include "platform/export.h"

namespace feedsim {

struct CommandLine {
  ServerOptions server;
  std::string scenarioFile;
  std::string symbolFolder;  // --write-symbols: write the database there and exit
  std::string ftpFolder;     // --write-ftp: write what the FTP server holds there and exit
  std::string ftpHost;       // --ftp HOST:PORT: the FTP server "HP7" and "HP5" announce
  std::string symbolsDate;   // --symbols-date YYYYMMDD: the database date "HP5" announces
  std::vector<std::pair<std::string, std::string>> users;  // id, password
  std::vector<std::pair<Fault, std::string>> startFaults;
  bool quiet = false;
  bool help = false;
};

// The arguments after the program name; nullopt with a message naming the
// option and what it takes when one is unknown, lacks its value or has a
// value out of its range.
QZ_EXPORT std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                                      std::string* error);

// The options, one a line, as --help prints them.
QZ_EXPORT const char* CommandLineUsage();

}  // namespace feedsim
