// The feedsim program as a user starts it: its options, its exit codes and
// what it logs.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corlette/qzfm.h"
#include "feedsim/command_line.h"
#include "feedsim/market.h"
#include "feedsim/session.h"

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 if the program could not be started or did not exit by itself.
struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard error and standard output
};

// `input` goes to the program's standard input.
ProgramRun Feedsim(const std::string& arguments, const std::string& input = {}) {
  // The input is the format text of the shell's printf, which turns a backslash and n into a line
  // end; it must therefore hold no single quote and no percent sign. Standard error is joined to
  // standard output so that both land in one string, and the pipeline's status is that of feedsim,
  // its last command.
  const std::string command =
      "printf '" + input + "' | '" QZ_FEEDSIM_PROGRAM "' " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  // pclose returns a wait status, not the exit code itself; a program ended by a signal has no
  // exit code and gives -1.
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Gives each test a fresh folder under the system's temporary folder and removes it afterwards
// with all it holds.
class FeedsimSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "feedsim-program-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer; the
    // finished name is read from there.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
};

// Each case pairs an argument with the exact message expected for it. The values lie just outside
// what is taken, such as 4294967296, one more than the largest seed, or look like numbers without
// being so, such as "68O2" with a letter O.
TEST(FeedsimProgram, RefusesABadOptionByNameWithoutStarting) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--bogus", "unknown option \"--bogus\""},
      {"-x", "unknown option \"-x\""},
      {"--gateway-port abc", "--gateway-port takes a port from 1 to 65535, not \"abc\""},
      {"--gateway-port 70000", "--gateway-port takes a port from 1 to 65535, not \"70000\""},
      {"--feed-port 0", "--feed-port takes a port from 1 to 65535, not \"0\""},
      {"--feed-port 68O2", "--feed-port takes a port from 1 to 65535, not \"68O2\""},
      {"--seed -5", "--seed takes a whole number from 0 to 4294967295, not \"-5\""},
      {"--seed 4294967296", "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
      {"--rate abc", "--rate takes a number of 0 or more, not \"abc\""},
      {"--rate -1", "--rate takes a number of 0 or more, not \"-1\""},
      {"--frames-per-second inf", "--frames-per-second takes a number of 0 or more, not \"inf\""},
      {"--run-seconds 2s", "--run-seconds takes a number of 0 or more, not \"2s\""},
      {"--page-frames x", "--page-frames takes h, 4 or mixed, not \"x\""},
      {"--fault nosuch", "--fault: unknown fault \"nosuch\""},
      {"--user nopassword", "--user takes ID:PASSWORD"},
      {"--seed", "--seed needs a value"},
      {"--ftp 127.0.21.1", "--ftp takes HOST:PORT with a numeric address, not \"127.0.21.1\""},
      {"--ftp host:21", "--ftp takes HOST:PORT with a numeric address, not \"host:21\""},
      {"--ftp 127.0.21.1:0", "--ftp takes HOST:PORT with a numeric address, not \"127.0.21.1:0\""},
      {"--symbols-date 2024031", "--symbols-date takes a date YYYYMMDD, not \"2024031\""},
  };
  // The short run time stands before the option under test, so a program that wrongly accepted it
  // would soon end and fail the checks instead of running on.
  for (const Case& c : cases) {
    // A refusal comes before any port is bound: a run that started would
    // say where it serves.
    const ProgramRun run = Feedsim("127.0.62.1 --run-seconds 0.1 " + std::string(c.arguments));
    // A bad command line exits with 2, unlike the 1 of a symbol database that cannot be written.
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.output.find("feedsim: " + std::string(c.message)), std::string::npos)
        << c.arguments << "\n" << run.output;
    EXPECT_EQ(run.output.find("gateway on"), std::string::npos) << c.arguments;
  }
}

// The lowest and highest values that must still be taken, port 1 and port 65535 among them.
// Numbers may be written with an exponent: "1e1" seconds are 10.
TEST(FeedsimProgram, TakesNumbersAtTheEdgesOfTheirRanges) {
  std::string error;
  const std::optional<feedsim::CommandLine> line = feedsim::ParseCommandLine(
      {"127.0.0.9", "--gateway-port", "1", "--feed-port", "65535", "--seed", "4294967295", "--rate", "0.5",
       "--frames-per-second", "0", "--run-seconds", "1e1", "--page-frames", "h", "--fault", "burst 10", "--quiet"},
      &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->server.address, "127.0.0.9");
  EXPECT_EQ(line->server.gatewayPort, 1);
  EXPECT_EQ(line->server.feedPort, 65535);
  EXPECT_EQ(line->server.seed, 4294967295u);
  EXPECT_EQ(line->server.updatesPerQuote, 0.5);
  EXPECT_EQ(line->server.framesPerSecond, 0.0);
  EXPECT_EQ(line->server.runSeconds, 10.0);
  EXPECT_EQ(line->server.session.pageFrames, feedsim::PageFrames::kPacked);
  // The fault's name and its argument arrive as one word, "burst 10", and are stored apart.
  ASSERT_EQ(line->startFaults.size(), 1u);
  EXPECT_EQ(line->startFaults[0].first, feedsim::Fault::kBurst);
  EXPECT_EQ(line->startFaults[0].second, "10");
  EXPECT_TRUE(line->quiet);
}

TEST(FeedsimProgram, LogsTypedCommandsByName) {
  // The doubled backslashes leave a backslash and n for the shell's printf, so the program reads
  // seven lines. The half second gives it time to read them before it ends by itself with exit
  // code 0.
  const ProgramRun run = Feedsim("127.0.62.2 --run-seconds 0.5", "garbage\\npause\\nburst 5\\nhpc Hello\\ntext HP7x/y\\nlogin-reply HPb\\nnosuch\\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Commands that carry free text are logged with its length only: "Hello" is 5 bytes and "HPb" is
  // 3. The others are logged in full.
  for (const char* line : {"feedsim: command garbage\n", "feedsim: command pause\n", "feedsim: command burst 5\n",
                           "feedsim: command hpc (5 bytes of text)\n", "feedsim: command text (6 bytes of text)\n",
                           "feedsim: command login-reply (3 bytes of text)\n", "feedsim: unknown command nosuch\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
}

TEST_F(FeedsimSymbols, SymbolDatabaseFailuresSayWhyAndWhere) {
  // A plain file stands where a folder is needed, so making a folder below it must fail with "Not
  // a directory".
  std::ofstream(m_folder / "plain") << "a file, not a folder";
  const std::string target = (m_folder / "plain" / "SymData").string();
  const ProgramRun run = Feedsim("--write-symbols '" + target + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("feedsim: cannot make the folder " + target + ": Not a directory"), std::string::npos)
      << run.output;

  // The same option with a usable path must succeed, which shows that the failure above came from
  // the path.
  const std::string good = (m_folder / "SymData").string();
  EXPECT_EQ(Feedsim("--write-symbols '" + good + "'").exitCode, 0);
  EXPECT_TRUE(fs::exists(fs::path(good) / "WqSymbol.idx"));
}

// The login's request as the log shows it: the user id, never the password.
TEST(FeedsimLog, ShowsNoPasswordOfALogin) {
  feedsim::Scenario scenario;
  scenario.users = {{"DEMO", "Sesame42", '0'}};
  scenario.quotes = {{"0005", "HKSE", 3, 3, 65300, 400, "name"}};
  feedsim::Market market(scenario, 3, 1709256900);
  feedsim::Counters counters;
  // The session's callback writes into this list by reference, so the list is declared first and
  // outlives the session.
  std::vector<std::string> log;
  feedsim::Session session(market, {}, 9, counters, [&log](const std::string& line) { log.push_back(line); });
  for (const std::string& text : {std::string("HPa0210DEMO            Sesame42        "),  // accepted
                                  std::string("HPa0210DEMO            Sesame42")}) {      // too short to be one
    // The frame adds at most 7 bytes to the text; the vector is cut to the length the call
    // returns.
    std::vector<std::uint8_t> frame(text.size() + 7);
    frame.resize(static_cast<std::size_t>(qzfmPrepareOutputFrame(
        2, static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()), frame.data())));
    session.OnBytes(frame);
  }
  // Only the first text is a login; the second lacks the last eight blanks of its 16-character
  // password.
  ASSERT_EQ(counters.logins, 1u);
  ASSERT_GE(log.size(), 2u);
  // The password is replaced both in the accepted request and in the one that was not understood.
  EXPECT_EQ(log[0], "request: HPa0210DEMO            (password)");
  EXPECT_EQ(log[1], "not a request: HPa0210DEMO            (password)");
  for (const std::string& line : log) EXPECT_EQ(line.find("Sesame"), std::string::npos) << line;
}

}  // namespace
