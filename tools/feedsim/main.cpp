// feedsim: plays the gateway locator and the feed on a loopback address.
// Commands on standard input inject faults and texts (docs/feedsim.md).

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "feedsim/command_line.h"
#include "feedsim/ftp_folder.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"

namespace {

// A handler may portably write just this type, and volatile makes the input loop read it afresh on
// each turn.
volatile std::sig_atomic_t g_interrupted = 0;

// Setting the flag is enough: the signal also ends a waiting poll with an error, so the loop goes
// round and sees it without waiting for input.
void OnSignal(int) { g_interrupted = 1; }

}  // namespace

// Returns 2 for a bad command line, 1 when loading, writing or starting fails, and 0 otherwise.
// Writing the FTP files or the symbol database ends the program before a server exists; the FTP
// files win when both are asked for.
int main(int argc, char** argv) {
  std::string error;
  std::optional<feedsim::CommandLine> command = feedsim::ParseCommandLine({argv + 1, argv + argc}, &error);
  if (!command) {
    std::fprintf(stderr, "feedsim: %s\n%s", error.c_str(), feedsim::CommandLineUsage());
    return 2;
  }
  if (command->help) {
    std::fputs(feedsim::CommandLineUsage(), stderr);
    return 0;
  }
  feedsim::ServerOptions& options = command->server;

  std::optional<feedsim::Scenario> scenario = command->scenarioFile.empty()
                                                   ? feedsim::DemoScenario(options.seed)
                                                   : feedsim::LoadScenario(command->scenarioFile, &error);
  if (!scenario) {
    std::fprintf(stderr, "feedsim: %s\n", error.c_str());
    return 1;
  }
  // Added behind the scenario's own users. FindUser takes the first match, so a user id the
  // scenario already has keeps the scenario's password.
  for (const auto& [id, password] : command->users) scenario->users.push_back({id, password, '0'});
  if (!command->ftpHost.empty()) {
    scenario->historyPath = command->ftpHost + "/hist";
    scenario->symbolHost = command->ftpHost;
  }
  if (!command->symbolsDate.empty()) scenario->symbolDate = command->symbolsDate;

  if (!command->ftpFolder.empty()) {
    if (!feedsim::WriteFtpFolder(*scenario, options.seed, command->ftpFolder, &error)) {
      std::fprintf(stderr, "feedsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "feedsim: FTP files written to %s\n", command->ftpFolder.c_str());
    return 0;
  }

  if (!command->symbolFolder.empty()) {
    if (!feedsim::WriteSymbolDatabase(*scenario, command->symbolFolder, &error)) {
      std::fprintf(stderr, "feedsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "feedsim: symbol database written to %s\n", command->symbolFolder.c_str());
    return 0;
  }

  // Must be set before the server is built, because the constructor takes its options by value.
  if (!command->quiet)
    options.log = [](const std::string& line) { std::fprintf(stderr, "feedsim: %s\n", line.c_str()); };
  const std::string address = options.address;
  feedsim::Server server(std::move(*scenario), options);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "feedsim: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [fault, argument] : command->startFaults) server.Inject(fault, argument);
  std::fprintf(stderr, "feedsim: gateway on %s:%u, feed on %s:%u\n", address.c_str(), options.gatewayPort,
               address.c_str(), options.feedPort);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string line;
  bool input = true;
  while (server.Running() && !g_interrupted) {
    // Waits 100 ms at most, so that the end of the run time is noticed even when nobody types.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (!input || ::poll(&in, 1, 100) <= 0) {
      // A closed input polls as ready at once, so the pause comes from Wait instead; otherwise the
      // loop would spin.
      if (!input) server.Wait(0.1);
      continue;
    }
    if (!std::getline(std::cin, line)) {
      input = false;  // standard input closed: run on until the time is up
      continue;
    }
    feedsim::Fault fault;
    std::string argument;
    if (line.empty()) continue;
    if (feedsim::ParseFault(line, &fault, &argument)) {
      // These texts are typed in UTF-8 and coded to Big5 here. A page-row text is left alone,
      // since ParsePageCommand codes it itself and would otherwise code it twice.
      const bool text = fault == feedsim::Fault::kTextC || fault == feedsim::Fault::kText ||
                        fault == feedsim::Fault::kLoginReply;
      server.Inject(fault, text ? feedsim::ToBig5(argument) : argument);
    } else {
      std::fprintf(stderr, "feedsim: unknown command %s\n", line.c_str());
    }
  }
  // Joins the server thread first, so the counts printed below are final.
  server.Stop();
  const feedsim::Counters& counters = server.GetCounters();
  std::fprintf(stderr, "feedsim: %llu frames sent, %llu requests, %llu logins\n",
               static_cast<unsigned long long>(counters.framesSent.load()),
               static_cast<unsigned long long>(counters.requests.load()),
               static_cast<unsigned long long>(counters.logins.load()));
  return 0;
}
