// feedsim: plays the gateway locator and the feed on a loopback address.
// Commands on standard input inject faults and texts (docs/feedsim.md).

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnSignal(int) { g_interrupted = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: feedsim [options] [address]\n"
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
               "  --quiet               do not log requests\n");
}

bool Next(int argc, char** argv, int& i, std::string& value) {
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  feedsim::ServerOptions options;
  std::string scenarioFile, symbolFolder, value;
  std::vector<std::string> users, startFaults;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool ok = true;
    if (arg == "--feed-address") {
      ok = Next(argc, argv, i, options.feedAddress);
    } else if (arg == "--gateway-port" && (ok = Next(argc, argv, i, value))) {
      options.gatewayPort = static_cast<std::uint16_t>(std::atoi(value.c_str()));
    } else if (arg == "--feed-port" && (ok = Next(argc, argv, i, value))) {
      options.feedPort = static_cast<std::uint16_t>(std::atoi(value.c_str()));
    } else if (arg == "--seed" && (ok = Next(argc, argv, i, value))) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (arg == "--scenario") {
      ok = Next(argc, argv, i, scenarioFile);
    } else if (arg == "--user" && (ok = Next(argc, argv, i, value))) {
      users.push_back(value);
    } else if (arg == "--rate" && (ok = Next(argc, argv, i, value))) {
      options.updatesPerQuote = std::atof(value.c_str());
    } else if (arg == "--frames-per-second" && (ok = Next(argc, argv, i, value))) {
      options.framesPerSecond = std::atof(value.c_str());
    } else if (arg == "--full-speed") {
      options.fullSpeed = true;
    } else if (arg == "--substitution") {
      options.session.substitution = true;
    } else if (arg == "--page-frames" && (ok = Next(argc, argv, i, value))) {
      if (value == "h") {
        options.session.pageFrames = feedsim::PageFrames::kPacked;
      } else if (value == "4") {
        options.session.pageFrames = feedsim::PageFrames::kPlain;
      } else {
        ok = value == "mixed";
      }
    } else if (arg == "--fault") {
      ok = Next(argc, argv, i, value);
      startFaults.push_back(value);
    } else if (arg == "--run-seconds" && (ok = Next(argc, argv, i, value))) {
      options.runSeconds = std::atof(value.c_str());
    } else if (arg == "--write-symbols") {
      ok = Next(argc, argv, i, symbolFolder);
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-') {
      options.address = arg;
    } else {
      ok = false;
    }
    if (!ok) {
      Usage();
      return 2;
    }
  }

  std::string error;
  std::optional<feedsim::Scenario> scenario =
      scenarioFile.empty() ? feedsim::DemoScenario(options.seed) : feedsim::LoadScenario(scenarioFile, &error);
  if (!scenario) {
    std::fprintf(stderr, "feedsim: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& user : users) {
    const std::size_t colon = user.find(':');
    if (colon == std::string::npos || colon > 16 || user.size() - colon - 1 > 16) {
      std::fprintf(stderr, "feedsim: --user wants ID:PASSWORD, each up to 16 characters\n");
      return 2;
    }
    scenario->users.push_back({user.substr(0, colon), user.substr(colon + 1), '0'});
  }

  if (!symbolFolder.empty()) {
    if (!feedsim::WriteSymbolDatabase(*scenario, symbolFolder, &error)) {
      std::fprintf(stderr, "feedsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "feedsim: symbol database written to %s\n", symbolFolder.c_str());
    return 0;
  }

  if (!quiet) options.log = [](const std::string& line) { std::fprintf(stderr, "feedsim: %s\n", line.c_str()); };
  const std::string address = options.address;
  feedsim::Server server(std::move(*scenario), options);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "feedsim: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& word : startFaults) {
    feedsim::Fault fault;
    std::string argument;
    if (!feedsim::ParseFault(word, &fault, &argument)) {
      std::fprintf(stderr, "feedsim: unknown fault %s\n", word.c_str());
      return 2;
    }
    server.Inject(fault, argument);
  }
  std::fprintf(stderr, "feedsim: gateway on %s:%u, feed on %s:%u\n", address.c_str(), options.gatewayPort,
               address.c_str(), options.feedPort);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string line;
  bool input = true;
  while (server.Running() && !g_interrupted) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (!input || ::poll(&in, 1, 100) <= 0) {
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
      server.Inject(fault, fault == feedsim::Fault::kTextC ? feedsim::ToBig5(argument) : argument);
    } else {
      std::fprintf(stderr, "feedsim: unknown command %s\n", line.c_str());
    }
  }
  server.Stop();
  const feedsim::Counters& counters = server.GetCounters();
  std::fprintf(stderr, "feedsim: %llu frames sent, %llu requests, %llu logins\n",
               static_cast<unsigned long long>(counters.framesSent.load()),
               static_cast<unsigned long long>(counters.requests.load()),
               static_cast<unsigned long long>(counters.logins.load()));
  return 0;
}
