/*
 * Turns the argument list into a CommandLine. Flags and the bare address are handled in the parse
 * loop itself; an option with a value is looked up in a table, whose entry converts the text and
 * stores it in the result. The converters share one contract: true on success, or false with a
 * message in *error that quotes the refused text. The first failure ends the parse without a
 * result, so a caller never gets a half-filled CommandLine.
 */
#include "feedsim/command_line.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "whole_number.h"

namespace feedsim {

namespace {

// Holds for the ID and the password separately. The message in User spells the number out, so
// change both together.
constexpr std::size_t kMaxUserField = 16;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Parses into a local, so port keeps its old value when the text is refused. Zero fits the type
// and therefore needs its own test.
bool Port(const std::string& option, const std::string& text, std::uint16_t& port, std::string* error) {
  std::uint16_t value = 0;
  if (!WholeNumber(text, value) || value == 0) {
    *error = option + " takes a port from 1 to 65535, not " + Quoted(text);
    return false;
  }
  port = value;
  return true;
}

// A loopback host and its port: the fixture need not run on port 21.
bool FtpHost(const std::string& option, const std::string& text, std::string& host, std::string* error) {
  std::size_t colon = text.rfind(':');
  std::uint16_t port = 0;
  bool good = colon != std::string::npos && colon > 0 && WholeNumber(text.substr(colon + 1), port) && port != 0 &&
              text.find_first_not_of("0123456789.") == colon;
  if (!good) {
    *error = option + " takes HOST:PORT with a numeric address, not " + Quoted(text);
    return false;
  }
  // The whole text is kept, port included; the parsed number serves only as a check.
  host = text;
  return true;
}

// Tests the form alone, eight digits with no separators; whether they name a day of the calendar
// is not looked at.
bool DateText(const std::string& option, const std::string& text, std::string& date, std::string* error) {
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) {
    *error = option + " takes a date YYYYMMDD, not " + Quoted(text);
    return false;
  }
  date = text;
  return true;
}

bool Seed(const std::string& option, const std::string& text, std::uint32_t& seed, std::string* error) {
  // Every value of the type is a valid seed, 0 included, so the number is parsed straight into its
  // target with no further range test.
  if (!WholeNumber(text, seed)) {
    *error = option + " takes a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint32_t>::max()) +
             ", not " + Quoted(text);
    return false;
  }
  return true;
}

// Rates and seconds: a finite number, 0 or more.
bool Amount(const std::string& option, const std::string& text, double& amount, std::string* error) {
  double value = 0;
  // The isfinite test cannot be folded into the comparison: a NaN is not less than 0 and would
  // pass it.
  if (!WholeNumber(text, value) || !std::isfinite(value) || value < 0) {
    *error = option + " takes a number of 0 or more, not " + Quoted(text);
    return false;
  }
  amount = value;
  return true;
}

bool User(const std::string& text, CommandLine& line, std::string* error) {
  // The first colon divides the text, so a password may contain colons and an ID may not: AB:c:d
  // gives the ID AB and the password c:d. Either side may be empty.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon > kMaxUserField || text.size() - colon - 1 > kMaxUserField) {
    *error = "--user takes ID:PASSWORD, each up to 16 characters, not " + Quoted(text);
    return false;
  }
  line.users.emplace_back(text.substr(0, colon), text.substr(colon + 1));
  return true;
}

bool PageFramesOf(const std::string& text, PageFrames& frames, std::string* error) {
  if (text == "h") {
    frames = PageFrames::kPacked;
  } else if (text == "4") {
    frames = PageFrames::kPlain;
  } else if (text != "mixed") {
    *error = "--page-frames takes h, 4 or mixed, not " + Quoted(text);
    return false;
  }
  return true;
}

bool StartFault(const std::string& text, CommandLine& line, std::string* error) {
  Fault fault;
  std::string argument;
  if (!ParseFault(text, &fault, &argument)) {
    *error = "--fault: unknown fault " + Quoted(text);
    return false;
  }
  // Faults add up in the order given, so the option can be repeated, as --user can.
  line.startFaults.emplace_back(fault, argument);
  return true;
}

// The options that take a value, and what each does with it.
struct ValueOption {
  const char* name;
  bool (*take)(const std::string& option, const std::string& value, CommandLine& line, std::string* error);
};

// A new option that takes a value needs a row here and a line in CommandLineUsage; the parse loop
// stays as it is. The lambdas capture nothing, which lets them turn into plain function pointers.
constexpr ValueOption kValueOptions[] = {
    {"--feed-address",
     [](const std::string&, const std::string& value, CommandLine& line, std::string*) {
       // Stored as typed; neither this address nor the folder and file names below are checked
       // during the parse.
       line.server.feedAddress = value;
       return true;
     }},
    {"--gateway-port",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Port(option, value, line.server.gatewayPort, error);
     }},
    {"--feed-port",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Port(option, value, line.server.feedPort, error);
     }},
    {"--seed",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Seed(option, value, line.server.seed, error);
     }},
    {"--scenario",
     [](const std::string&, const std::string& value, CommandLine& line, std::string*) {
       line.scenarioFile = value;
       return true;
     }},
    {"--user",
     [](const std::string&, const std::string& value, CommandLine& line, std::string* error) {
       return User(value, line, error);
     }},
    {"--rate",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Amount(option, value, line.server.updatesPerQuote, error);
     }},
    {"--frames-per-second",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Amount(option, value, line.server.framesPerSecond, error);
     }},
    {"--page-frames",
     [](const std::string&, const std::string& value, CommandLine& line, std::string* error) {
       return PageFramesOf(value, line.server.session.pageFrames, error);
     }},
    {"--fault",
     [](const std::string&, const std::string& value, CommandLine& line, std::string* error) {
       return StartFault(value, line, error);
     }},
    {"--run-seconds",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return Amount(option, value, line.server.runSeconds, error);
     }},
    {"--write-symbols",
     [](const std::string&, const std::string& value, CommandLine& line, std::string*) {
       line.symbolFolder = value;
       return true;
     }},
    {"--write-ftp",
     [](const std::string&, const std::string& value, CommandLine& line, std::string*) {
       line.ftpFolder = value;
       return true;
     }},
    {"--ftp",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return FtpHost(option, value, line.ftpHost, error);
     }},
    {"--symbols-date",
     [](const std::string& option, const std::string& value, CommandLine& line, std::string* error) {
       return DateText(option, value, line.symbolsDate, error);
     }},
};

}  // namespace

// The error pointer may be null. It is then aimed at a local string, so that the converters can
// write a message without testing the pointer.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--full-speed") {
      line.server.fullSpeed = true;
    } else if (option == "--substitution") {
      line.server.session.substitution = true;
    } else if (option == "--quiet") {
      line.quiet = true;
    } else if (option == "--help" || option == "-h") {
      // Parsing goes on after a help flag, so a bad option further along still makes the whole
      // call fail.
      line.help = true;
    } else if (!option.empty() && option[0] != '-') {
      // Any word without a leading dash that is not taken as an option's value lands here, and the
      // last one wins. An empty argument does not: it falls through to the lookup and is reported
      // as unknown.
      line.server.address = option;
    } else {
      const ValueOption* known = nullptr;
      // Names must match in full, so neither a shortened name nor the form --seed=5 is found.
      for (const ValueOption& candidate : kValueOptions)
        if (option == candidate.name) known = &candidate;
      if (!known) {
        *error = "unknown option " + Quoted(option);
        return std::nullopt;
      }
      // Only the presence of a next argument is tested, not its look: --scenario --quiet takes
      // --quiet as the file name.
      if (i + 1 >= arguments.size()) {
        *error = option + " needs a value";
        return std::nullopt;
      }
      // The increment consumes the value. With --gateway-port at index 0, the text at index 1 goes
      // to the converter and the loop resumes at index 2.
      if (!known->take(option, arguments[++i], line, error)) return std::nullopt;
    }
  }
  return line;
}

// The defaults are written out as text and not read from the fields, so a changed default has to
// be changed here as well.
const char* CommandLineUsage() {
  return "usage: feedsim [options] [address]\n"
         "  address               loopback address to serve on (default 127.0.0.1)\n"
         "  --feed-address A      address the gateway announces (default: the served one)\n"
         "  --gateway-port N      (default 6801)\n"
         "  --feed-port N         (default 6802)\n"
         "  --seed N              seed of the market and the frames (default 1)\n"
         "  --scenario FILE       play this scenario instead of the demo market\n"
         "  --user ID:PASSWORD    a further user who may log in\n"
         "  --rate R              live updates a second per subscribed quote (default 2)\n"
         "  --frames-per-second R live stream at this rate over all subscribed quotes\n"
         "  --full-speed          live stream as fast as the terminal takes it\n"
         "  --substitution        send \"D\" frames after the time frame\n"
         "  --page-frames h|4|mixed  how page rows travel (default mixed)\n"
         "  --fault WORD          a fault from the start (silence, wrong-id, address-0, early-close)\n"
         "  --run-seconds S       stop after S seconds\n"
         "  --write-symbols DIR   write the scenario's symbol database into DIR and exit\n"
         "  --write-ftp DIR       write the FTP server's files (database, history) into DIR and exit\n"
         "  --ftp HOST:PORT       the FTP server that \"HP7\" and \"HP5\" announce\n"
         "  --symbols-date DATE   the database date \"HP5\" announces (YYYYMMDD)\n"
         "  --quiet               do not log requests\n";
}

}  // namespace feedsim
